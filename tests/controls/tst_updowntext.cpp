// UpDownText: the text check that keeps the box on the spinner's number, the bounds, the
// Change rule and the layout formula in twips.
#include "controls/UpDownText.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using orvo::controls::ControlError;
using orvo::controls::UpDownText;

namespace {

// A spinner as the options window has it: shown, with its bounds and start value.
struct HostUpdowntext {
    // The window is the spinner's parent and deletes it, so the plain pointer is good only as long
    // as the fixture lives.
    QWidget window;
    UpDownText* spin;
    HostUpdowntext(int min, int max, int value) {
        spin = new UpDownText(&window);
        // The properties go in before window.show(), because bounds read while the control is
        // hidden reach the spinner only when it is shown (see storedProperties).
        spin->ReadProperties(
            {{QStringLiteral("Min"), min}, {QStringLiteral("Max"), max}, {QStringLiteral("Value"), value}});
        spin->setGeometry(0, 0, 80, 21);
        window.resize(100, 40);
        window.show();
        window.activateWindow();
    }
    QLineEdit* box() const { return spin->Text1(); }
};

}  // namespace

class TestUpDownText : public QObject {
    Q_OBJECT
private slots:
    void newControl();
    void typing_data();
    void typing();
    void pasted_data();
    void pasted();
    void valueOutsideBounds();
    void boundChanges();
    void arrows();
    void errors();
    void layout_data();
    void layout();
    void storedProperties();
};

void TestUpDownText::newControl() {
    UpDownText u;
    QCOMPARE(u.Text1()->text(), QStringLiteral("0"));
    QCOMPARE(u.Min(), 0);
    QCOMPARE(u.Max(), 100);
    QCOMPARE(u.Value(), qint16(0));
}

void TestUpDownText::typing_data() {
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("typed");  // typed at the end of the box, or over all of it
    QTest::addColumn<bool>("clearFirst");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("changes");

    // The box first takes the key and then corrects itself, and both texts count: 20 becomes 20a
    // and then 20 again, so Change comes twice. 205 is above Max 100 and goes the same way, while
    // 25 is in range and stands after one Change.
    QTest::newRow("letter after 20") << 1 << 100 << 20 << "a" << false << "20" << 2;
    QTest::newRow("digit to 205") << 1 << 100 << 20 << "5" << false << "20" << 2;
    QTest::newRow("digit to 25") << 1 << 100 << 2 << "5" << false << "25" << 1;
    // Rows with clearFirst carry 0 as a filler in the last column, since typing() does not compare
    // the count for them.
    QTest::newRow("007") << 0 << 100 << 0 << "007" << true << "7" << 0;
    QTest::newRow("blank after") << 0 << 100 << 4 << " " << false << "4" << 2;
    // A minus sign alone is no number: the box falls back to the spinner's number at once.
    QTest::newRow("minus typed") << -10 << 10 << 0 << "-5" << true << "5" << 0;
}

void TestUpDownText::pasted_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    QTest::newRow("half down to even") << "2.5"
                                       << "2";
    QTest::newRow("half up to even") << "3.5"
                                     << "4";
    QTest::newRow("blanks around") << "  7 "
                                   << "7";
    QTest::newRow("negative") << "-5"
                              << "-5";
    // A number below Min is not pulled to the bound: -11 with Min -10 brings back the 3 that was
    // in the box before.
    QTest::newRow("below") << "-11"
                           << "3";
    QTest::newRow("not 16 bit") << "70000"
                                << "3";
    QTest::newRow("words") << "ten"
                           << "3";
}

void TestUpDownText::pasted() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    HostUpdowntext h(-10, 10, 3);
    QSignalSpy change(h.spin, &UpDownText::Change);
    h.box()->setText(text);
    QCOMPARE(h.box()->text(), shown);
    // One Change comes from the text set above and one more when the box rewrites it: "-5" stays
    // and gives 1, "2.5" turns into "2" and gives 2.
    QCOMPARE(change.size(), text == shown ? 1 : 2);
}

void TestUpDownText::typing() {
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, start);
    QFETCH(QString, typed);
    QFETCH(bool, clearFirst);
    QFETCH(QString, shown);
    QFETCH(int, changes);

    HostUpdowntext h(min, max, start);
    QCOMPARE(h.box()->text(), QString::number(start));
    if (clearFirst) {
        // Replace the number by selecting it and typing over it.
        h.box()->selectAll();
    } else {
        h.box()->end(false);
    }
    // The spy is made after the fixture, so a Change sent while the start value was loaded is not
    // counted.
    QSignalSpy change(h.spin, &UpDownText::Change);
    QTest::keyClicks(h.box(), typed);
    QCOMPARE(h.box()->text(), shown);
    QCOMPARE(h.spin->Value(), qint16(shown.toInt()));
    if (!clearFirst)
        QCOMPARE(change.size(), changes);
}

void TestUpDownText::valueOutsideBounds() {
    HostUpdowntext h(0, 100, 30);
    QSignalSpy change(h.spin, &UpDownText::Change);
    h.spin->setValue(150);
    QCOMPARE(h.box()->text(), QStringLiteral("30"));
    QCOMPARE(h.spin->Value(), qint16(30));
    // The stored property and the live value part here: the refused 150 is kept as stored, while
    // Value() and the box stay at 30.
    QCOMPARE(h.spin->storedValue(), 150);
    QCOMPARE(change.size(), 0);  // the text did not change
    h.spin->setValue(55);
    QCOMPARE(h.box()->text(), QStringLiteral("55"));
    QCOMPARE(change.size(), 1);

    // Deleting every digit puts the number back at once.
    h.box()->selectAll();
    QTest::keyClick(h.box(), Qt::Key_Backspace);
    QCOMPARE(h.box()->text(), QStringLiteral("55"));
}

void TestUpDownText::boundChanges() {
    HostUpdowntext h(0, 100, 20);
    QSignalSpy change(h.spin, &UpDownText::Change);
    // Unlike a refused setValue, a bound that passes the number moves it: 20 goes down to the new
    // Max of 10, in the box and in the stored value alike.
    h.spin->setMax(10);
    QCOMPARE(h.box()->text(), QStringLiteral("10"));
    QCOMPARE(h.spin->Max(), 10);
    QCOMPARE(h.spin->storedMax(), 10);
    QCOMPARE(h.spin->storedValue(), 10);
    QVERIFY(change.size() >= 1);

    h.spin->setMin(5);
    h.spin->setValue(3);
    QCOMPARE(h.box()->text(), QStringLiteral("10"));
    // Max goes up before Min does, so that the new Min of 50 does not lie above the old Max of 10.
    h.spin->setMax(100);
    h.spin->setMin(50);  // above the number: the position goes to the nearer bound
    QCOMPARE(h.box()->text(), QStringLiteral("50"));
    QCOMPARE(h.spin->Min(), 50);
    QCOMPARE(h.spin->storedValue(), 50);
}

void TestUpDownText::arrows() {
    HostUpdowntext h(0, 3, 1);
    QSignalSpy change(h.spin, &UpDownText::Change);
    QToolButton* up = h.spin->UpDown1()->upButton();
    QToolButton* down = h.spin->UpDown1()->downButton();
    // `changes` is the running total since the spy was made. A click at a bound leaves both text
    // and total alone, as the third click up at Max 3 shows.
    const struct {
        QToolButton* button;
        QString shown;
        int changes;
    } steps[] = {{up, QStringLiteral("2"), 1},   {up, QStringLiteral("3"), 2},
                 {up, QStringLiteral("3"), 2},   {down, QStringLiteral("2"), 3},
                 {down, QStringLiteral("1"), 4}, {down, QStringLiteral("0"), 5},
                 {down, QStringLiteral("0"), 5}};
    for (const auto& s : steps) {
        QTest::mouseClick(s.button, Qt::LeftButton);
        QCOMPARE(h.box()->text(), s.shown);
        QCOMPARE(change.size(), s.changes);
    }
}

void TestUpDownText::errors() {
    HostUpdowntext h(0, 100, 5);
    // 40000 does not fit a signed 16-bit number (at most 32767), the type Value() returns; the
    // call throws and leaves the old bound in place.
    QVERIFY_THROWS_EXCEPTION(ControlError, h.spin->setMax(40000));
    QCOMPARE(h.spin->Max(), 100);
    QVERIFY_THROWS_EXCEPTION(ControlError, h.spin->setMin(-40000));
    QCOMPARE(h.spin->Min(), 0);
}

// The expected rectangles are in twips, 15 to a pixel. For 80 x 21 pixels the text box starts at
// 24, is 1200 - 255 - 48 = 897 wide and 315 - 48 = 267 high, and the spinner takes 255 from x =
// 897. The font size in both rows is the box height / 20 - 5: 267 / 20 - 5 = 8.35 and 552 / 20 - 5
// = 22.6.
void TestUpDownText::layout_data() {
    QTest::addColumn<int>("widthPx");
    QTest::addColumn<int>("heightPx");
    QTest::addColumn<QRect>("text");
    QTest::addColumn<QRect>("spinner");
    QTest::addColumn<qreal>("points");

    // 80 x 21 pixels = 1200 x 315 twips.
    QTest::newRow("315 high") << 80 << 21 << QRect(24, 0, 1200 - 255 - 48, 267) << QRect(897, 0, 255, 267)
                              << 8.35;
    QTest::newRow("taller") << 100 << 40 << QRect(24, 0, 1500 - 255 - 48, 552) << QRect(1197, 0, 255, 552)
                            << 22.6;
}

void TestUpDownText::layout() {
    QFETCH(int, widthPx);
    QFETCH(int, heightPx);
    QFETCH(QRect, text);
    QFETCH(QRect, spinner);
    QFETCH(qreal, points);

    UpDownText u;
    u.resize(widthPx, heightPx);
    // Qt holds back the resize event of a hidden widget until it is shown, so the geometry is read
    // after show().
    u.show();
    QCOMPARE(u.textGeometry(), text);
    QCOMPARE(u.spinnerGeometry(), spinner);
    QCOMPARE(u.fontPointSize(), points);
    QCOMPARE(u.Text1()->font().pointSizeF(), points);
    // The real box is placed in whole pixels: 897 / 15 = 59.8 is rounded to 60.
    QCOMPARE(u.Text1()->geometry().width(), qRound(text.width() / 15.0));
}

void TestUpDownText::storedProperties() {
    UpDownText u;
    QCOMPARE(u.WriteProperties(),
             (QVariantMap{
                 {QStringLiteral("Min"), 0}, {QStringLiteral("Max"), 100}, {QStringLiteral("Value"), 0}}));
    u.ReadProperties({{QStringLiteral("Max"), 20}});
    QCOMPARE(u.Max(), 100);  // before it is shown, the spinner keeps its own bound
    u.show();
    QCOMPARE(u.Max(), 20);
    QCOMPARE(u.WriteProperties().value(QStringLiteral("Max")).toInt(), 20);
}

ORVO_TEST_MAIN(TestUpDownText)
#include "tst_updowntext.moc"
