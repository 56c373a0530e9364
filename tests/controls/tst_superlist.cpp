// SuperList through its real widgets: the layout numbers in twips, element keys, values and
// combo keys, the editor events, locking and appearance, and a demo host that drives every kind
// of element with key and mouse events.
#include "controls/OleColor.h"
#include "controls/Rtf.h"
#include "controls/SuperList.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using orvo::controls::ControlError;
using orvo::controls::DateEditor;
using orvo::controls::ImageCombo;
using orvo::controls::OleColor;
using orvo::controls::Rtf;
using orvo::controls::RtfEdit;
using orvo::controls::SuperList;
using orvo::ui::Messages;

namespace {

// Tests the list control as a host program meets it: a Host window holds one SuperList, elements
// are appended, and results are read back as twip geometry, values, signal counts and recorded
// messages. An element has a position in the list and a separate index among the editors of its
// kind, so the same widget is reached through editorAt(position) or through sText, sCombo and the
// like. Showing the list switches the Edit event off, so it has to be enabled after the show. The
// message record and the short date format are static and outlive a single test.
int kindOf(QChar c) {
    switch (c.unicode()) {
        case 'T':
            return SuperList::kelText;
        case 'C':
            return SuperList::kelcombotext;
        case 'L':
            return SuperList::kelcombo;
        case 'D':
            return SuperList::kelDate;
        case 'R':
            return SuperList::kelRtf;
        default:
            return 7;  // a kind outside the five
    }
}

// A host window with one list, as the entry forms have it.
struct Host {
    // The window is a member and the list is its child, so both are destroyed with the Host at the
    // end of a test or of a loop pass.
    QWidget window;
    SuperList* list;
    // The window is 40 pixels larger each way and the list starts at 10, 10, so the list has
    // exactly the size asked for. The default 366 pixels are 366 * 15 = 5490 twips, the width from
    // which the layout numbers below are worked out.
    explicit Host(int width = 366, int height = 400) {
        window.resize(width + 40, height + 40);
        list = new SuperList(&window);
        list->setGeometry(10, 10, width, height);
    }
    // Waits until the window is active, because focus changes, and the drop-downs that open on
    // focus, depend on it. The Edit event is off afterwards, whatever the test had set before.
    void show() {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    // Takes one letter per element and numbers captions and keys from 0 in each call, so TL gives
    // k0 and k1. A second call on a filled list would offer k0 again and be refused as a
    // duplicate; clearFromAnEvent therefore clears in between.
    void appendKinds(const QString& kinds) {
        for (int i = 0; i < kinds.size(); ++i)
            list->append(QStringLiteral("字段%1").arg(i), QStringLiteral("k%1").arg(i), kindOf(kinds.at(i)));
    }
};

// Reads the field background from the widget's palette, so the colour tests compare the colour
// that was set and not painted pixels.
QColor baseOf(QWidget* w) {
    return w->palette().color(QPalette::Base);
}

}  // namespace

// Qt Test calls init before each test and before each data row. The _data slots are not tests
// themselves: they fill the table for the slot named without the suffix.
class TestSuperList : public QObject {
    Q_OBJECT
private slots:
    // duplicateKeys compares exact numbers of recorded messages, so those of an earlier row must
    // be gone before the next one begins.
    void init() { Messages::reset(); }

    void layoutNumbers_data();
    void layoutNumbers();
    void editorWidth_data();
    void editorWidth();
    void elementModel();
    void duplicateKeys_data();
    void duplicateKeys();
    void maxLengthAndTips_data();
    void maxLengthAndTips();
    void editorDefaults();
    void changeAndEdit();
    void showSwitchesEditEventsOff();
    void editableComboLengthRule();
    void overlongComboDefault();
    void lockedDropDownLetters();
    void mouseEvents_data();
    void mouseEvents();
    void comboKeys_data();
    void comboKeys();
    void comboItemsAndDefaults();
    void valueAccessByKeyAndCaption();
    void dateValues();
    void emptyDateWithoutCheckBox_data();
    void emptyDateWithoutCheckBox();
    void rtfValues();
    void errorsReachTheHost();
    void lockingStates();
    void colours();
    void clearKeepsSettings();
    void clearFromAnEvent();
    void tallContentScrolls();
    void focusBehaviour();
    void typingIntoAnOpenList();
    void tabTakesTheHighlightedItem_data();
    void tabTakesTheHighlightedItem();
    void aClickAfterAPickReachesTheWindow();
    void dateElementIsOneTabStop_data();
    void dateElementIsOneTabStop();
    void storedSettings();
    void demoHostWithRealInput();
};

// ---------------------------------------------------------------- layout

void TestSuperList::layoutNumbers_data() {
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<int>("blank");
    QTest::addColumn<int>("rtfHeight");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("activeHeight");

    // An element takes its own height plus the blank height. A text is 276 high, so with 100 blank
    // the step is 376: position 3 starts at 3 * 376 = 1128, and the active height is 4 * 376 plus
    // a margin of 20 above and below, 1544.
    QTest::newRow("texts with gap") << "TTTT" << 100 << 900 << 20 << 3 << 1128 << 4 * 376 + 40;
    // A rich text takes rtfHeight in place of 276, so the last element starts at 376 + 900 + 100 =
    // 1376.
    QTest::newRow("rich text at 1") << "TRT" << 100 << 900 << 20 << 2 << 1376 << 376 + 1000 + 376 + 40;
    // The drop-down list counts like a text: 752 lie before the rich text, then 600 + 100 for it
    // and 2 * 150 for the margins make 1752.
    QTest::newRow("entry form settings") << "TLR" << 100 << 600 << 150 << 2 << 752 << 1752;
    QTest::newRow("combos and dates count 276") << "CLDT" << 0 << 900 << 20 << 3 << 828 << 1104 + 40;
    // The X has no editor but uses up its 376 all the same, so the text after it starts at 2 * 376
    // = 752 and its caption overlaps nothing.
    QTest::newRow("unknown kind still moves") << "TXT" << 100 << 900 << 20 << 2 << 752 << 3 * 376 + 40;
    QTest::newRow("tall rich text") << "RT" << 100 << 2000 << 20 << 1 << 2100 << 2100 + 376 + 40;
}

void TestSuperList::layoutNumbers() {
    QFETCH(QString, kinds);
    QFETCH(int, blank);
    QFETCH(int, rtfHeight);
    QFETCH(int, margin);
    QFETCH(int, position);
    QFETCH(int, top);
    QFETCH(int, activeHeight);

    Host h;
    // The settings go in before the elements, so this covers append using them and not a later new
    // layout.
    h.list->setBlankHeight(blank);
    h.list->setRtfHeight(rtfHeight);
    h.list->setMargin(margin);
    h.appendKinds(kinds);
    // Tops count from the start of the content, without the margin, and a caption shares the top
    // of its editor. The editor's left is the margin plus the default caption width of 800.
    QCOMPARE(h.list->getElementTop(position), top);
    QCOMPARE(h.list->labelGeometry(position).top(), top);
    QCOMPARE(h.list->labelGeometry(position).left(), 0);
    if (QWidget* e = h.list->editorAt(position)) {
        QCOMPARE(h.list->editorGeometry(position).top(), top);
        QCOMPARE(h.list->editorGeometry(position).left(), margin + 800);
        // Rounded to the nearest pixel and not cut off: 1128 / 15 = 75.2 gives 75, but 1376 / 15 =
        // 91.7 gives 92.
        QCOMPARE(e->geometry().top(), qRound(top / 15.0));  // a twip is 1/15 pixel on screen
    }
    QCOMPARE(h.list->getActiveHeight(), activeHeight);
    // The active height is what a host needs to show the whole list. The content height leaves out
    // the upper and lower margin, which lie outside the scroll area.
    QCOMPARE(h.list->contentHeight(), activeHeight - 2 * margin);
    QCOMPARE(h.list->scrollAreaGeometry(),
             QRect(margin, margin, 366 * 15 - 2 * margin, 400 * 15 - 2 * margin));
}

void TestSuperList::editorWidth_data() {
    QTest::addColumn<int>("heightPx");
    QTest::addColumn<bool>("scroll");
    QTest::addColumn<int>("elements");
    QTest::addColumn<int>("width");

    // 5490 twips less 800 for the caption and 60 more leave 4630. Room for a vertical scroll bar
    // takes another 200 and gives 4430.
    QTest::newRow("content fits") << 400 << true << 3 << 4630;
    // 100 pixels are 1500 twips, and the two margins leave 1460. Ten texts of 276 need 2760, so
    // with scrolling on the editors must make room for the bar.
    QTest::newRow("content taller, scroll bar") << 100 << true << 10 << 4430;
    // The content is just as tall here, but without scrolling no bar appears and the editors keep
    // the full width.
    QTest::newRow("content taller, no scroll") << 100 << false << 10 << 4630;
    // Without elements the content height is 0, so no room is kept for a bar even in this low
    // control with scrolling on.
    QTest::newRow("no elements") << 100 << true << 0 << 4630;
}

void TestSuperList::editorWidth() {
    QFETCH(int, heightPx);
    QFETCH(bool, scroll);
    QFETCH(int, elements);
    QFETCH(int, width);

    Host h(366, heightPx);  // 5490 twips wide
    QCOMPARE(h.list->widthTwips(), 5490);
    h.list->setScroll(scroll);
    h.appendKinds(QString(elements, QLatin1Char('T')));
    QCOMPARE(h.list->getEditorWidth(), width);
    // In the low control the content outgrows the area at the sixth text, 6 * 276 = 1656 against
    // 1460. Editors made before that have to be narrowed as well, so the loop looks at all of
    // them.
    for (int i = 0; i < elements; ++i)
        QCOMPARE(h.list->editorGeometry(i).width(), width);
    QCOMPARE(h.list->scrollArea()->verticalScrollBarPolicy(),
             scroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);

    // Scroll switched later lays the editors out again.
    if (elements > 0) {
        // Flipping the setting makes the narrow row wide and the wide row with tall content
        // narrow. Content that fits stays at 4630 either way.
        h.list->setScroll(!scroll);
        const bool tall = h.list->contentHeight() > h.list->scrollAreaGeometry().height();
        QCOMPARE(h.list->editorGeometry(0).width(), (!scroll && tall) ? 4430 : 4630);
    }
}

void TestSuperList::elementModel() {
    Host h;
    // Texts stand at positions 0, 3, 4 and 5, so position 5 is the fourth text and has text index
    // 3. There is one label per element, so labels go by the position itself.
    h.appendKinds(QStringLiteral("TCDTTT"));
    SuperList* l = h.list;
    QCOMPARE(l->elementCount(), 6);
    QCOMPARE(l->editorNameList().at(5), QStringLiteral("sText"));
    QCOMPARE(l->editorIndexList().at(5), 3);
    QCOMPARE(l->editorAt(5), static_cast<QWidget*>(l->sText(3)));
    QCOMPARE(l->labelAt(5), l->sLabel(5));
    QCOMPARE(l->editorAt(0), static_cast<QWidget*>(l->sText(0)));  // the hidden first member serves element 0
    QCOMPARE(l->editorAt(1), static_cast<QWidget*>(l->sComboText(0)));
    QCOMPARE(l->textCount(), 4);
    QCOMPARE(l->comboTextCount(), 1);
    QCOMPARE(l->dateCount(), 1);
    QCOMPARE(l->comboCount(), 0);
    // sCombo(0) can be asked for although the list has no drop-down list: the first member of the
    // kind exists hidden, and comboCount counts elements, not widgets.
    QCOMPARE(l->sCombo(0)->isVisible(), false);
    QCOMPARE(l->captionList().size(), 6);

    // A kind outside the five: caption, no editor.
    l->append(QStringLiteral("备注"), QStringLiteral("odd"), 7);
    QCOMPARE(l->elementCount(), 7);
    QCOMPARE(l->editorNameList().at(6), QString());
    QCOMPARE(l->editorIndexList().at(6), -1);
    QVERIFY(!l->editorAt(6));
    QCOMPARE(l->labelAt(6)->text(), QStringLiteral("备注"));
    QCOMPARE(l->labelAt(6)->toolTip(), QStringLiteral("备注"));
    QCOMPARE(l->getValueByKey(QStringLiteral("odd")), QString());
}

void TestSuperList::duplicateKeys_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("accepted");

    // Keys are compared without case, to match the lookups, which find cstName under CSTNAME as
    // well.
    QTest::newRow("same key other case")
        << QStringList{QStringLiteral("cstName")} << QStringLiteral("CSTNAME") << false;
    QTest::newRow("same key") << QStringList{QStringLiteral("a"), QStringLiteral("b")} << QStringLiteral("b")
                              << false;
    // The empty key is exempt from the check: two elements without a key are there already and a
    // third is accepted.
    QTest::newRow("empty keys") << QStringList{QString(), QString()} << QString() << true;
    QTest::newRow("other key") << QStringList{QStringLiteral("cstName")} << QStringLiteral("cstNo") << true;
    // Blanks are not trimmed, so a key with a leading blank is a different key.
    QTest::newRow("blank differs") << QStringList{QStringLiteral("a")} << QStringLiteral(" a") << true;
    QTest::newRow("first element") << QStringList{} << QStringLiteral("a") << true;
}

void TestSuperList::duplicateKeys() {
    QFETCH(QStringList, existing);
    QFETCH(QString, key);
    QFETCH(bool, accepted);

    Host h;
    for (const QString& k : existing)
        h.list->append(QStringLiteral("c"), k);
    const int before = h.list->elementCount();
    h.list->append(QStringLiteral("new"), key);
    QCOMPARE(h.list->elementCount(), before + (accepted ? 1 : 0));
    QCOMPARE(h.list->scrollAreaBusy(), !accepted);
    if (accepted) {
        QVERIFY(Messages::shown().isEmpty());
        return;
    }
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, QStringLiteral("该键值已存在!"));
    QCOMPARE(Messages::shown().first().icon, orvo::ui::Icon::Information);
    // keyList must not grow with a refused key, or its entries would no longer line up with the
    // element positions.
    QCOMPARE(h.list->keyList().size(), before);
    // The busy state stays on until the next append that succeeds.
    h.list->append(QStringLiteral("next"), QStringLiteral("fresh"));
    QCOMPARE(h.list->scrollAreaBusy(), false);
}

void TestSuperList::maxLengthAndTips_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("limit");  // -1: the editable combo, which keeps the limit in its tip only
    QTest::addColumn<QString>("tip");

    // The kinds are written as numbers: 0 builds a text box and 1 an editable combo. 32767 is
    // QLineEdit's own default limit, which stands when no maximum is given.
    QTest::newRow("text, none") << 0 << 0 << 32767 << QString();
    QTest::newRow("text, 20") << 0 << 20 << 20 << QStringLiteral("输入最大长度:20");
    // A text shows a negative maximum in its tip but keeps the default limit. The editable combo
    // treats a negative maximum like none and gets no tip.
    QTest::newRow("text, negative") << 0 << -3 << 32767 << QStringLiteral("输入最大长度:-3");
    QTest::newRow("combo, none") << 1 << 0 << -1 << QString();
    QTest::newRow("combo, negative") << 1 << -1 << -1 << QString();
    QTest::newRow("combo, 12") << 1 << 12 << -1 << QStringLiteral("输入最大长度:12");
}

void TestSuperList::maxLengthAndTips() {
    QFETCH(int, kind);
    QFETCH(int, maxLength);
    QFETCH(int, limit);
    QFETCH(QString, tip);

    Host h;
    h.list->append(QStringLiteral("名称"), QStringLiteral("n"), kind, QString(), qint16(maxLength));
    QWidget* e = h.list->editorAt(0);
    QCOMPARE(e->toolTip(), tip);
    // A line edit enforces its limit itself. For the combo the limit is read back through
    // getComboMaxLength, where a negative maximum counts as 0.
    if (auto* t = qobject_cast<QLineEdit*>(e))
        QCOMPARE(t->maxLength(), limit);
    else
        QCOMPARE(SuperList::getComboMaxLength(qobject_cast<ImageCombo*>(e)), qMax(0, maxLength));
}

void TestSuperList::editorDefaults() {
    Host h;
    SuperList* l = h.list;
    // The password switch and the permission for an empty date are the last two arguments whatever
    // the kind. They are also set on a date and on a text, where they must change nothing.
    l->append(QStringLiteral("密码"), QStringLiteral("pwd"), SuperList::kelText, QStringLiteral("secret"), 0,
              false, false, 1, true);
    l->append(QStringLiteral("日期"), QStringLiteral("d1"), SuperList::kelDate, QString(), 0, false, false, 1,
              true);
    l->append(QStringLiteral("日期2"), QStringLiteral("d2"), SuperList::kelDate, QStringLiteral("2025-03-04"),
              0, false, false, 1, false, true);
    // A default that is no date does not make the append fail: the editor falls back to today, as
    // it does without a default.
    l->append(QStringLiteral("非日期"), QStringLiteral("d3"), SuperList::kelDate,
              QStringLiteral("not a date"));
    l->append(QStringLiteral("文本"), QStringLiteral("t"), SuperList::kelText, QStringLiteral("x"), 0, false,
              false, 3, false, true);
    l->append(QStringLiteral("可编辑"), QStringLiteral("ce"), SuperList::kelcombotext);
    // An editable combo takes its default as a real item and chooses it, so it has one item at
    // index 0. The drop-down list appended next just shows its default text and has no item for
    // it.
    l->append(QStringLiteral("可编辑2"), QStringLiteral("cd"), SuperList::kelcombotext,
              QStringLiteral("默认"));
    l->append(QStringLiteral("列表"), QStringLiteral("ld"), SuperList::kelcombo, QStringLiteral("显示"));
    l->append(QStringLiteral("富文本"), QStringLiteral("r"), SuperList::kelRtf, QStringLiteral("说明"));

    // Indexes count within a kind, so the password is text 0, and the element with key t, appended
    // fifth, is text 1.
    auto* pwd = l->sText(0);
    QCOMPARE(pwd->echoMode(), QLineEdit::Password);
    QCOMPARE(pwd->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, pwd), int('*'));
    // The mask affects the display alone: the value comes back in plain characters.
    QCOMPARE(l->getValueByKey(QStringLiteral("pwd")), QStringLiteral("secret"));
    QCOMPARE(l->sText(1)->echoMode(), QLineEdit::Normal);  // AllowDateEmpty on a text changes nothing

    QCOMPARE(l->sDate(0)->date(), QDate::currentDate());
    QVERIFY(!l->sDate(0)->checkBoxShown());  // a password switch on a date changes nothing
    QCOMPARE(l->sDate(1)->date(), QDate(2025, 3, 4));
    QVERIFY(l->sDate(1)->checkBoxShown());
    QCOMPARE(l->sDate(2)->date(), QDate::currentDate());

    QCOMPARE(l->sComboText(0)->count(), 0);
    QCOMPARE(l->getValueByKey(QStringLiteral("ce")), QString());
    QCOMPARE(l->sComboText(1)->count(), 1);
    QCOMPARE(l->sComboText(1)->currentIndex(), 0);
    {
        // The default item of an editable combo is chosen with one change.
        QSignalSpy change(l, &SuperList::Change);
        l->append(QStringLiteral("可编辑3"), QStringLiteral("cf"), SuperList::kelcombotext,
                  QStringLiteral("一"));
        QCOMPARE(change.size(), 1);
    }
    QCOMPARE(l->getValueByKey(QStringLiteral("cd")), QStringLiteral("默认"));
    QCOMPARE(l->sCombo(0)->count(), 0);
    QCOMPARE(l->getValueByKey(QStringLiteral("ld")), QStringLiteral("显示"));
    // The default went in as plain text but the value comes back as markup, so it is converted
    // before the comparison.
    QCOMPARE(Rtf::toPlainText(l->getValueByKey(QStringLiteral("r"))), QStringLiteral("说明"));
    // The default rich text height is 900 twips, which is 60 pixels.
    QCOMPARE(l->sRtf(0)->height(), qRound(900 / 15.0));
}

// ---------------------------------------------------------------- events

void TestSuperList::changeAndEdit() {
    Host h;
    h.list->append(QStringLiteral("名称"), QStringLiteral("n"));
    h.list->append(QStringLiteral("类别"), QStringLiteral("c"), SuperList::kelcombo);
    h.list->AddListItem(QStringLiteral("c"), QStringLiteral("1"), QStringLiteral("甲"));
    h.list->append(QStringLiteral("日期"), QStringLiteral("d"), SuperList::kelDate);
    // Shown before the spies are attached, so events from building and showing the form are not
    // counted. It also means that Edit is off for the first key.
    h.show();
    QSignalSpy change(h.list, &SuperList::Change);
    QSignalSpy edit(h.list, &SuperList::Edit);
    QList<QVariant> order;
    connect(h.list, &SuperList::Change, this, [&] { order << QStringLiteral("Change"); });
    connect(h.list, &SuperList::Edit, this, [&] { order << QStringLiteral("Edit"); });

    QTest::keyClick(h.list->sText(0), Qt::Key_A);
    QCOMPARE(change.size(), 1);
    QCOMPARE(edit.size(), 0);

    h.list->setEditEventEnabled(true);
    QTest::keyClick(h.list->sText(0), Qt::Key_B);
    QCOMPARE(change.size(), 2);
    QCOMPARE(edit.size(), 1);
    // The first key gave a lone Change, so the order is compared from the second entry on: a
    // Change comes before its Edit.
    QCOMPARE(order.mid(1), (QList<QVariant>{QStringLiteral("Change"), QStringLiteral("Edit")}));

    // Changes made by program raise the events too.
    h.list->setValueByKey(QStringLiteral("n"), QStringLiteral("程序"));
    h.list->setComboKeyByKey(QStringLiteral("c"), 1);
    h.list->setValueByKey(QStringLiteral("d"), QStringLiteral("2020-01-02"));
    // Two keys and three writes make five changes. Edit missed the first key and stands at four.
    QCOMPARE(change.size(), 5);
    QCOMPARE(edit.size(), 4);

    // Reading a combo key chooses an item quietly.
    const qsizetype before = change.size();
    h.list->setValueByCaption(QStringLiteral("类别"), QStringLiteral("其他"));
    h.list->setValueByCaption(QStringLiteral("类别"), QStringLiteral("甲"));
    // The text shown is that of the item 甲, yet setting it by caption chooses no item.
    // getComboKeyByKey then finds the item by its text, and the change count must stay where it
    // was.
    QCOMPARE(h.list->sCombo(0)->currentIndex(), -1);
    QCOMPARE(change.size(), before + 2);
    QCOMPARE(h.list->getComboKeyByKey(QStringLiteral("c")), QVariant(QStringLiteral("1")));
    QCOMPARE(change.size(), before + 2);

    // Every conversion in the hidden box raises Change.
    change.clear();
    // The same markup goes in twice, because the second call leaves the hidden box with the same
    // text and still has to raise Change. A host listening to Change hears these although no
    // element was edited.
    h.list->RtfToText(QStringLiteral("{\\rtf1 a}"));
    h.list->RtfToText(QStringLiteral("{\\rtf1 a}"));
    QCOMPARE(change.size(), 2);
}

void TestSuperList::showSwitchesEditEventsOff() {
    Host h;
    h.list->append(QStringLiteral("名称"), QStringLiteral("n"));
    // This setting does not last: the show that follows switches it off, so a host has to enable
    // Edit once its form is visible.
    h.list->setEditEventEnabled(true);
    h.show();
    QVERIFY(!h.list->EditEventEnabled());
    QSignalSpy edit(h.list, &SuperList::Edit);
    QTest::keyClick(h.list->sText(0), Qt::Key_A);
    QCOMPARE(edit.size(), 0);
    h.list->setEditEventEnabled(true);
    // Hiding and showing again counts as a show too, so the setting is lost here as well and not
    // just the first time.
    h.list->hide();
    h.list->show();
    QVERIFY(!h.list->EditEventEnabled());
}

void TestSuperList::editableComboLengthRule() {
    Host h;
    // abcde fills the limit of 5 exactly, so one more character is enough to bring the rule into
    // play.
    h.list->append(QStringLiteral("型号"), QStringLiteral("m"), SuperList::kelcombotext, QString(), 5);
    h.list->setValueByKey(QStringLiteral("m"), QStringLiteral("abcde"));
    h.show();
    ImageCombo* c = h.list->sComboText(0);
    QLineEdit* le = c->lineEdit();
    QSignalSpy change(h.list, &SuperList::Change);
    h.list->setEditEventEnabled(true);
    QSignalSpy edit(h.list, &SuperList::Edit);

    // A character typed at the end of a full box goes through and is cut away again: the host
    // sees one change, for the cut text.
    le->setCursorPosition(5);
    QTest::keyClick(le, Qt::Key_X);
    QCOMPARE(c->currentText(), QStringLiteral("abcde"));
    QCOMPARE(change.size(), 1);
    QCOMPARE(edit.size(), 1);

    // In the middle the new character stays and the last one goes: abcde becomes abXcde and is cut
    // to abXcd. The cut raises no second Change or Edit.
    le->setCursorPosition(2);
    QTest::keyClick(le, 'X');
    QCOMPARE(c->currentText(), QStringLiteral("abXcd"));
    QCOMPARE(change.size(), 2);
    QCOMPARE(edit.size(), 2);

    // Choosing an item raises the events once; typing over it leaves no item chosen.
    h.list->AddListItem(QStringLiteral("m"), QStringLiteral("1"), QStringLiteral("6063"));
    h.list->AddListItem(QStringLiteral("m"), QStringLiteral("2"), QStringLiteral("6061"));
    change.clear();
    h.list->setComboKeyByKey(QStringLiteral("m"), 1);
    QCOMPARE(change.size(), 1);
    QCOMPARE(h.list->getComboKeyByKey(QStringLiteral("m")), QVariant(QStringLiteral("1")));
    le->setCursorPosition(4);
    // 6063 becomes 606, which no item has, so the choice is dropped and the key reads as Empty.
    // The 1 typed afterwards makes 6061, the text of the second item, and its key 2 is then found
    // by text.
    QTest::keyClick(le, Qt::Key_Backspace);
    QCOMPARE(le->text(), QStringLiteral("606"));
    QCOMPARE(le->cursorPosition(), 3);
    QCOMPARE(change.size(), 2);
    QCOMPARE(c->currentIndex(), -1);
    QCOMPARE(h.list->getComboKeyByKey(QStringLiteral("m")), QVariant());
    QTest::keyClick(le, Qt::Key_1);
    QCOMPARE(h.list->getComboKeyByKey(QStringLiteral("m")), QVariant(QStringLiteral("2")));

    // Setting a longer text by program is cut as well.
    h.list->setValueByKey(QStringLiteral("m"), QStringLiteral("123456789"));
    QCOMPARE(h.list->getValueByKey(QStringLiteral("m")), QStringLiteral("12345"));
}

void TestSuperList::overlongComboDefault() {
    Host h;
    // append does not cut a default: all seven characters stay although the limit is 5.
    h.list->append(QStringLiteral("型号"), QStringLiteral("m"), SuperList::kelcombotext,
                   QStringLiteral("abcdefg"), 5);
    h.show();
    QLineEdit* le = h.list->sComboText(0)->lineEdit();
    QCOMPARE(le->text(), QStringLiteral("abcdefg"));
    le->setCursorPosition(7);
    // Together these two keys leave the seven characters as they were. Had either one cut the text
    // to 5, it could not be whole again afterwards.
    QTest::keyClick(le, Qt::Key_Z);
    QTest::keyClick(le, Qt::Key_Backspace);
    QCOMPARE(le->text(), QStringLiteral("abcdefg"));
    le->setCursorPosition(0);
    QTest::keyClick(le, Qt::Key_Delete);  // Delete is no typed character: the text shortens and is cut
    QCOMPARE(le->text(), QStringLiteral("bcdef"));
    // Writing by caption applies the limit, unlike the default given to append.
    h.list->setValueByCaption(QStringLiteral("型号"), QStringLiteral("abcdefg"));
    QCOMPARE(le->text(), QStringLiteral("abcde"));
}

void TestSuperList::lockedDropDownLetters() {
    Host h;
    // This element is locked through append, which leaves its drop-down list enabled but locked.
    // setLocked on the whole list disables the drop-down lists instead, as lockingStates shows.
    h.list->append(QStringLiteral("经手人"), QStringLiteral("p"), SuperList::kelcombo, QString(), 0, true);
    h.list->append(QStringLiteral("客户"), QStringLiteral("q"), SuperList::kelcombo);
    for (const QString& key : {QStringLiteral("p"), QStringLiteral("q")}) {
        h.list->AddListItem(key, QStringLiteral("1"), QStringLiteral("Z|张三"));
        h.list->AddListItem(key, QStringLiteral("2"), QStringLiteral("L|李四"));
        h.list->AddListItem(key, QStringLiteral("3"), QStringLiteral("Z|赵六"));
    }
    h.show();
    ImageCombo* locked = h.list->sCombo(0);
    QVERIFY(locked->isEnabled());
    QVERIFY(locked->isLocked());

    // The steps build on each other. Z takes the first item starting with Z, and a second Z stays
    // there instead of going on to the third item. L moves to index 1; Q matches nothing and Down
    // is ignored, so both leave 1.
    const struct {
        Qt::Key key;
        int index;
    } steps[] = {{Qt::Key_Z, 0}, {Qt::Key_Z, 0}, {Qt::Key_L, 1}, {Qt::Key_Q, 1}, {Qt::Key_Down, 1}};
    for (const auto& s : steps) {
        QTest::keyClick(locked, s.key);
        QCOMPARE(locked->currentIndex(), s.index);
    }
    // The choice made by letter is a real one: key and value follow it although the element is
    // locked.
    QCOMPARE(h.list->getComboKeyByKey(QStringLiteral("p")), QVariant(QStringLiteral("2")));
    QCOMPARE(h.list->getValueByKey(QStringLiteral("p")), QStringLiteral("L|李四"));

    // Tab still leaves the locked list.
    locked->setFocus();
    QTRY_VERIFY(locked->hasFocus());
    QTest::keyClick(locked, Qt::Key_Tab);
    QTRY_VERIFY(!locked->hasFocus());

    // The unlocked list does not take part in this selection: a letter no item starts with
    // leaves it as it is.
    ImageCombo* open = h.list->sCombo(1);
    // Its index is -1 because nothing was chosen before, so the letter must leave it without a
    // choice.
    QTest::keyClick(open, Qt::Key_Q);
    QCOMPARE(open->currentIndex(), -1);
}

void TestSuperList::mouseEvents_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("vbButton");
    QTest::addColumn<bool>("raised");

    // The button numbers are bits: 1 for left, 2 for right and 4 for middle.
    QTest::newRow("right on caption") << "label" << Qt::RightButton << 2 << true;
    QTest::newRow("left on caption") << "label" << Qt::LeftButton << 1 << true;
    QTest::newRow("right on empty area") << "surface" << Qt::RightButton << 2 << true;
    QTest::newRow("on the control's margin") << "control" << Qt::MiddleButton << 4 << true;
    // An editor keeps its mouse events to itself, so the host hears nothing of a click on a text
    // box.
    QTest::newRow("right on text box") << "editor" << Qt::RightButton << 2 << false;
}

void TestSuperList::mouseEvents() {
    QFETCH(QString, target);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, vbButton);
    QFETCH(bool, raised);

    Host h;
    // 150 twips are 10 pixels, which gives the control a bare edge for the point 3, 4 to hit. The
    // default of 20 twips would be little more than one pixel.
    h.list->setMargin(150);
    h.appendKinds(QStringLiteral("TT"));
    h.show();
    QWidget* w = nullptr;
    // The point is relative to the widget pressed and is replaced for two of the targets. Two
    // texts end at 552 twips, about 37 pixels, so 200 pixels down lies on the empty part of the
    // content.
    QPoint at(2, 3);
    if (target == QLatin1String("label"))
        w = h.list->labelAt(1);
    else if (target == QLatin1String("surface"))
        w = h.list->scrollArea()->widget(), at = QPoint(5, 200);
    else if (target == QLatin1String("control"))
        w = h.list, at = QPoint(3, 4);
    else
        w = h.list->editorAt(1);
    QSignalSpy down(h.list, &SuperList::MouseDown);
    QSignalSpy up(h.list, &SuperList::MouseUp);
    QTest::mousePress(w, button, Qt::ShiftModifier, at);
    QTest::mouseRelease(w, button, Qt::ShiftModifier, at);
    if (target == QLatin1String("editor"))
        QTest::qWait(0);  // let a context menu request pass
    QCOMPARE(down.size(), raised ? 1 : 0);
    QCOMPARE(up.size(), raised ? 1 : 0);
    if (!raised)
        return;
    QCOMPARE(down.first().at(0).toInt(), vbButton);
    QCOMPARE(down.first().at(1).toInt(), 1);  // Shift
    // Positions are twips within the widget that was pressed: 2, 3 on the caption is reported as
    // 30, 45 and not as a place in the whole list.
    QCOMPARE(down.first().at(2).toFloat(), float(at.x() * 15));
    QCOMPARE(down.first().at(3).toFloat(), float(at.y() * 15));
    QCOMPARE(up.first().at(0).toInt(), vbButton);
}

// ---------------------------------------------------------------- values

void TestSuperList::comboKeys_data() {
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QVariant>("read");

    // A key may come as number or text: 2 and 3.0 find the items with keys 2 and 3, and reading
    // gives text back whatever went in.
    QTest::newRow("number") << QVariant(2) << QStringLiteral("二号") << QVariant(QStringLiteral("2"));
    QTest::newRow("text") << QVariant(QStringLiteral("2")) << QStringLiteral("二号")
                          << QVariant(QStringLiteral("2"));
    QTest::newRow("double") << QVariant(3.0) << QStringLiteral("三号") << QVariant(QStringLiteral("3"));
    QTest::newRow("unknown") << QVariant(7) << QString() << QVariant();
    // Item keys respect case, unlike element keys. A does not find the item with key a, so nothing
    // is shown and the key reads as Empty.
    QTest::newRow("other case") << QVariant(QStringLiteral("A")) << QString() << QVariant();
}

void TestSuperList::comboKeys() {
    QFETCH(QVariant, key);
    QFETCH(QString, shown);
    QFETCH(QVariant, read);

    // Both combo kinds have to follow the same key rules. A new Host for each kind keeps their
    // items apart.
    for (int kind : {int(SuperList::kelcombo), int(SuperList::kelcombotext)}) {
        Host h;
        h.list->append(QStringLiteral("模具"), QStringLiteral("model"), kind);
        // The element key is given in capitals here and still reaches the element called model.
        h.list->AddListItem(QStringLiteral("MODEL"), QStringLiteral("1"), QStringLiteral("一号"));
        h.list->AddListItem(QStringLiteral("model"), QStringLiteral("2"), QStringLiteral("二号"));
        h.list->AddListItem(QStringLiteral("model"), QStringLiteral("3"), QStringLiteral("三号"));
        h.list->AddListItem(QStringLiteral("model"), QStringLiteral("a"), QStringLiteral("小写"));
        QCOMPARE(h.list->getComboKeyByKey(QStringLiteral("model")), QVariant());
        h.list->setComboKeyByKey(QStringLiteral("model"), key);
        QCOMPARE(h.list->getValueByKey(QStringLiteral("model")), shown);
        QCOMPARE(h.list->getComboKeyByKey(QStringLiteral("model")), read);
        // sCombo(0) holds the items when the element is a drop-down list. For an editable combo it
        // is the unused first member without items, which shows that the items went to the other
        // kind of widget.
        QCOMPARE(h.list->sCombo(0)->itemKey(1).isEmpty(), kind != SuperList::kelcombo);
    }
}

void TestSuperList::comboItemsAndDefaults() {
    Host h;
    SuperList* l = h.list;
    l->append(QStringLiteral("区域"), QStringLiteral("area"), SuperList::kelcombo, QStringLiteral("beta"), 0,
              false, true);
    l->AddListItem(QStringLiteral("area"), QStringLiteral("4"), QStringLiteral("Alpha"), 0, false,
                   SuperList::Folder_Open);
    l->AddListItem(QStringLiteral("area"), QStringLiteral("5"), QStringLiteral("Beta"), 2);
    l->AddListItem(QStringLiteral("area"), QString(), QStringLiteral("无键"));
    ImageCombo* c = l->sCombo(0);
    QCOMPARE(c->count(), 3);
    // The widget keeps the key 4 as key4, and getComboKeyByKey gives it back without the prefix.
    // Code that reads itemKey directly has to allow for this.
    QCOMPARE(c->itemKey(0), QStringLiteral("key4"));
    // Folder_Open is image 2; an item added without an image argument gets image 1.
    QCOMPARE(c->itemImage(0), 2);
    QCOMPARE(c->itemImage(1), 1);
    QCOMPARE(c->itemIndentation(1), 2);
    QVERIFY(!c->itemIcon(0).isNull());
    QCOMPARE(c->currentIndex(), -1);
    // The default text equals an item's text ignoring case: reading the key chooses it.
    QCOMPARE(l->getComboKeyByKey(QStringLiteral("area")), QVariant(QStringLiteral("5")));
    QCOMPARE(c->currentIndex(), 1);

    // An item without key gives the empty text, not Empty.
    l->setValueByKey(QStringLiteral("area"), QStringLiteral("无键"));
    QCOMPARE(l->getComboKeyByKey(QStringLiteral("area")), QVariant(QString(QLatin1String(""))));

    // A taken key is refused; IsDefault chooses the first item with the text.
    l->AddListItem(QStringLiteral("area"), QStringLiteral("4"), QStringLiteral("Alpha again"), 0, true);
    QCOMPARE(c->count(), 3);
    QCOMPARE(l->getValueByKey(QStringLiteral("area")), QStringLiteral("Alpha again"));
    QCOMPARE(l->getComboKeyByKey(QStringLiteral("area")), QVariant());
    // Texts may repeat while keys may not. Key 6 adds a second Alpha, and the default picks the
    // first one at index 0, which has key 4.
    l->AddListItem(QStringLiteral("area"), QStringLiteral("6"), QStringLiteral("Alpha"), 0, true);
    QCOMPARE(c->count(), 4);
    QCOMPARE(c->currentIndex(), 0);

    // A text no item has is shown; another case chooses nothing until the key is read.
    l->setValueByKey(QStringLiteral("area"), QStringLiteral("别处"));
    QCOMPARE(l->getValueByKey(QStringLiteral("area")), QStringLiteral("别处"));
    QCOMPARE(l->getComboKeyByKey(QStringLiteral("area")), QVariant());
    // With two items called Alpha the search ignoring case stops at the first as well, so the key
    // is 4 and not 6.
    l->setValueByKey(QStringLiteral("area"), QStringLiteral("ALPHA"));
    QCOMPARE(c->currentIndex(), -1);
    QCOMPARE(l->getComboKeyByKey(QStringLiteral("area")), QVariant(QStringLiteral("4")));

    // By caption only the shown text is set.
    l->setValueByCaption(QStringLiteral("区域"), QStringLiteral("Beta"));
    QCOMPARE(c->currentIndex(), -1);
    QCOMPARE(l->getValueByCaption(QStringLiteral("区域")), QVariant(QStringLiteral("Beta")));

    // Items for a text element are ignored.
    l->append(QStringLiteral("名称"), QStringLiteral("n"));
    // With the default switch set, the item's text would end up in the text box if the element's
    // kind were not checked.
    l->AddListItem(QStringLiteral("n"), QStringLiteral("1"), QStringLiteral("x"), 0, true);
    QCOMPARE(l->getValueByKey(QStringLiteral("n")), QString());
}

void TestSuperList::valueAccessByKeyAndCaption() {
    Host h;
    SuperList* l = h.list;
    QCOMPARE(l->getValueByCaption(QStringLiteral("x")), QVariant());  // no elements: Empty
    l->append(QStringLiteral("客户名称"), QStringLiteral("cstName"));
    l->append(QStringLiteral("无键一"));
    l->append(QStringLiteral("无键二"), QString());
    // The list is locked before the fourth append, so that editor is under the list's lock and its
    // own.
    l->setLocked(true);
    l->append(QStringLiteral("锁定"), QStringLiteral("locked"), SuperList::kelText, QString(), 0, true);

    l->setValueByKey(QStringLiteral("CSTNAME"), QStringLiteral("华东铝业"));
    QCOMPARE(l->getValueByKey(QStringLiteral("cstname")), QStringLiteral("华东铝业"));
    // Lookups ignore case but not blanks: the leading blank makes this an unknown key, which reads
    // as the empty text and raises no error.
    QCOMPARE(l->getValueByKey(QStringLiteral(" cstName")), QString());
    QCOMPARE(l->getValueByKey(QStringLiteral("   ")), QString());
    QCOMPARE(l->getValueByCaption(QStringLiteral("客户名称")), QVariant(QStringLiteral("华东铝业")));
    // An unknown caption in a filled list gives the empty text, while the list without elements
    // above gave Empty. A host that tells the two apart depends on this.
    QCOMPARE(l->getValueByCaption(QStringLiteral("没有")), QVariant(QString(QLatin1String(""))));

    // An empty key writes to the first element without a key.
    l->setValueByKey(QString(), QStringLiteral("第一"));
    QCOMPARE(l->getValueByCaption(QStringLiteral("无键一")), QVariant(QStringLiteral("第一")));
    QCOMPARE(l->getValueByCaption(QStringLiteral("无键二")), QVariant(QString(QLatin1String(""))));
    QCOMPARE(l->getValueByKey(QString()), QString());  // the reader does not look for a blank key
    // A blank caption is passed over without an error. The number written next is stored as the
    // text 12.
    l->setValueByCaption(QStringLiteral("  "), QStringLiteral("x"));
    l->setValueByCaption(QStringLiteral("无键二"), 12);
    QCOMPARE(l->getValueByCaption(QStringLiteral("无键二")), QVariant(QStringLiteral("12")));

    // Values go into locked editors: the locks stop only the user.
    l->setValueByKey(QStringLiteral("locked"), QStringLiteral("只读"));
    QCOMPARE(l->getValueByKey(QStringLiteral("locked")), QStringLiteral("只读"));
    QVERIFY(l->sText(3)->isReadOnly());
}

void TestSuperList::dateValues() {
    Host h;
    SuperList* l = h.list;
    l->append(QStringLiteral("日期"), QStringLiteral("d"), SuperList::kelDate, QStringLiteral("2024-02-29"));
    l->append(QStringLiteral("可空"), QStringLiteral("e"), SuperList::kelDate, QString(), 0, false, false, 1,
              false, true);
    QCOMPARE(l->getValueByKey(QStringLiteral("d")), QStringLiteral("2024-02-29"));

    // The writes run in order on one editor. The first three hold no usable date and must leave
    // the old one, without an error. Slashes and single digits are accepted, a time of day is
    // dropped, and a QDate works as well as text.
    const struct {
        QVariant value;
        QString expected;
    } writes[] = {
        {QString(), QStringLiteral("2024-02-29")},
        {QStringLiteral("31 things"), QStringLiteral("2024-02-29")},
        {QStringLiteral("2023-13-01"), QStringLiteral("2024-02-29")},
        {QStringLiteral("2023/7/8"), QStringLiteral("2023-07-08")},
        {QStringLiteral("2023-07-09 08:30:00"), QStringLiteral("2023-07-09")},
        {QDate(2021, 1, 5), QStringLiteral("2021-01-05")},
    };
    for (const auto& w : writes) {
        l->setValueByKey(QStringLiteral("d"), w.value);
        QCOMPARE(l->getValueByKey(QStringLiteral("d")), w.expected);
    }
    // By caption the value is a QDate; by key it is text in the short date format.
    QCOMPARE(l->getValueByCaption(QStringLiteral("日期")), QVariant(QDate(2021, 1, 5)));

    // The short date format is one setting of the library.
    SuperList::setShortDateFormat(QStringLiteral("yyyy/MM/dd"));
    QCOMPARE(l->getValueByKey(QStringLiteral("d")), QStringLiteral("2021/01/05"));
    l->setValueByKey(QStringLiteral("d"), QStringLiteral("2022/03/04"));
    QCOMPARE(l->getValueByKey(QStringLiteral("d")), QStringLiteral("2022/03/04"));
    SuperList::setShortDateFormat(QStringLiteral("yyyy-MM-dd"));

    // An empty date: check box cleared.
    DateEditor* e = l->sDate(1);
    e->checkBox()->setChecked(false);
    QCOMPARE(l->getValueByKey(QStringLiteral("e")), QString());
    // By key an empty date is the empty text. By caption it is a null value that is still valid,
    // which sets it apart from Empty, an invalid one.
    const QVariant null = l->getValueByCaption(QStringLiteral("可空"));
    QVERIFY(null.isValid());
    QVERIFY(null.isNull());
    // Writing a date ends the empty state by itself; the check box needs no separate call.
    l->setValueByKey(QStringLiteral("e"), QStringLiteral("2020-10-10"));
    QCOMPARE(l->getValueByKey(QStringLiteral("e")), QStringLiteral("2020-10-10"));
    // NULL (a stored record without a date) empties a date with or without its check box; the
    // empty text still leaves a date as it is.
    l->setValueByKey(QStringLiteral("e"), QVariant());
    QCOMPARE(l->getValueByKey(QStringLiteral("e")), QString());
    l->setValueByKey(QStringLiteral("d"), QVariant());
    QCOMPARE(l->getValueByKey(QStringLiteral("d")), QString());
    QVERIFY(l->getValueByCaption(QStringLiteral("日期")).isNull());
    // The date is empty already, and the empty text keeps it so instead of filling in today.
    l->setValueByKey(QStringLiteral("d"), QString());
    QCOMPARE(l->getValueByKey(QStringLiteral("d")), QString());
    l->setValueByKey(QStringLiteral("d"), QStringLiteral("2022-03-05"));
    QCOMPARE(l->getValueByKey(QStringLiteral("d")), QStringLiteral("2022-03-05"));
}

// A date without its check box handed NULL shows nothing and stays without a date while the user
// passes through it; the first key or click that enters a date starts from today.
void TestSuperList::emptyDateWithoutCheckBox_data() {
    QTest::addColumn<QString>("entry");  // what the user does in the empty box
    QTest::addColumn<bool>("entered");
    QTest::newRow("Tab through") << "tab" << false;
    QTest::newRow("arrow key") << "up" << true;
    QTest::newRow("click") << "click" << true;
}
void TestSuperList::emptyDateWithoutCheckBox() {
    QFETCH(QString, entry);
    QFETCH(bool, entered);
    Host h;
    SuperList* l = h.list;
    l->append(QStringLiteral("单号"), QStringLiteral("no"));
    l->append(QStringLiteral("日期"), QStringLiteral("date"), SuperList::kelDate,
              QStringLiteral("2026-03-01"));
    l->append(QStringLiteral("备注"), QStringLiteral("memo"));
    h.show();
    // The NULL goes in after the show, so the box has to give up a date it already displays.
    l->setValueByKey(QStringLiteral("date"), QVariant());
    QDateEdit* date = l->sDate(0)->dateEdit();
    // Trimmed, because an empty box may hold blanks instead of no text.
    QCOMPARE(date->text().trimmed(), QString());
    // Edit has been off since the show. It must be on here, to prove that passing through the
    // empty box is no edit while entering a date is one.
    l->setEditEventEnabled(true);
    QSignalSpy edits(l, &SuperList::Edit);
    if (entry == QLatin1String("tab")) {
        l->sText(0)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The focus is awaited on the date box and again on the text after it, so the box was
        // really entered and left before the value is read.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(date));
        QTest::keyClick(date, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(l->sText(1)));
    } else if (entry == QLatin1String("up")) {
        date->setFocus();
        QTest::keyClick(date, Qt::Key_Up);
    } else {
        QTest::mouseClick(date, Qt::LeftButton, {}, date->rect().center());
    }
    const QString value = l->getValueByKey(QStringLiteral("date"));
    QCOMPARE(!value.isEmpty(), entered);
    QCOMPARE(!edits.isEmpty(), entered);
    if (entered) {  // a day near today, as the box shows it
        QCOMPARE(date->text(), value);
        // The test leaves open which part of the date is stepped. A step of one year moves at most
        // 366 days, so the bound covers day, month and year.
        QVERIFY2(qAbs(SuperList::textToDate(value).daysTo(QDate::currentDate())) <= 366, qPrintable(value));
    }
}

void TestSuperList::rtfValues() {
    Host h;
    h.list->append(QStringLiteral("备注"), QStringLiteral("memo"), SuperList::kelRtf);
    // The line break is CRLF, the form in which the reader gives line breaks back.
    const QString markup = Rtf::fromPlainText(QStringLiteral("模具已修复\r\nRepaired"));
    h.list->setValueByKey(QStringLiteral("memo"), markup);
    // The box returns markup of its own making, which need not equal what was written, so the
    // plain text is compared.
    const QString stored = h.list->getValueByKey(QStringLiteral("memo"));
    QVERIFY(Rtf::isRtf(stored));
    QCOMPARE(h.list->RtfToText(stored), QStringLiteral("模具已修复\r\nRepaired"));
    // Writing replaces the whole content.
    h.list->setValueByKey(QStringLiteral("memo"), Rtf::fromPlainText(QStringLiteral("新")));
    QCOMPARE(h.list->RtfToText(h.list->getValueByKey(QStringLiteral("memo"))), QStringLiteral("新"));
    QCOMPARE(h.list->richTextBox1()->plainText(), QStringLiteral("新"));  // the box keeps the last text
}

void TestSuperList::errorsReachTheHost() {
    Host h;
    SuperList* l = h.list;
    l->append(QStringLiteral("名称"), QStringLiteral("n"), SuperList::kelText, QStringLiteral("保留"));
    // Kind 9 has no editor, so this element fails wherever a call needs one.
    l->append(QStringLiteral("无编辑器"), QStringLiteral("x"), 9);
    l->append(QStringLiteral("类别"), QStringLiteral("c"), SuperList::kelcombo);

    // A key no element has is never an error.
    l->setComboKeyByKey(QStringLiteral("none"), 1);
    l->setFocusByKey(QStringLiteral("none"));

    // Not a combo: refused without touching the text.
    QVERIFY_THROWS_EXCEPTION(ControlError, l->setComboKeyByKey(QStringLiteral("n"), 1));
    QCOMPARE(l->getValueByKey(QStringLiteral("n")), QStringLiteral("保留"));
    QVERIFY_THROWS_EXCEPTION(ControlError, l->setComboKeyByKey(QStringLiteral("x"), 1));
    // The host form is not shown yet.
    QVERIFY_THROWS_EXCEPTION(ControlError, l->setFocusByKey(QStringLiteral("n")));
    h.show();
    l->setFocusByKey(QStringLiteral("n"));
    // With the form visible two failures remain: an element without an editor and, once the list
    // is locked, a disabled drop-down list that cannot take the focus.
    QVERIFY_THROWS_EXCEPTION(ControlError, l->setFocusByKey(QStringLiteral("x")));
    l->setLocked(true);
    QVERIFY_THROWS_EXCEPTION(ControlError, l->setFocusByKey(QStringLiteral("c")));

    try {
        // The value is kept although the call fails: CaptionAlign reads 5 afterwards while the
        // captions stay left-aligned. setRtfHeight below differs, as its refused value leaves the
        // old 900 in place.
        l->setCaptionAlign(5);
        QFAIL("no error");
    } catch (const ControlError& e) {
        QCOMPARE(e.number(), 380);
    }
    QCOMPARE(l->CaptionAlign(), 5);
    QCOMPARE(l->labelAt(0)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QVERIFY_THROWS_EXCEPTION(ControlError, l->setRtfHeight(-1));
    QCOMPARE(l->rtfHeight(), 900);

    // The members that swallow their failures never throw.
    l->setValueByKey(QStringLiteral("x"), QStringLiteral("v"));
    l->AddListItem(QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("v"), 0, true);
    QCOMPARE(l->getComboKeyByKey(QStringLiteral("n")), QVariant());
    QCOMPARE(l->getValueByCaption(QStringLiteral("无编辑器")), QVariant(QString(QLatin1String(""))));
}

// ---------------------------------------------------------------- appearance and locking

void TestSuperList::lockingStates() {
    Host h;
    SuperList* l = h.list;
    // One element of each kind at positions 0 to 4; the two appended after them have a lock of
    // their own.
    h.appendKinds(QStringLiteral("TCLDR"));
    l->append(QStringLiteral("自锁"), QStringLiteral("own"), SuperList::kelText, QString(), 0, true);
    l->append(QStringLiteral("自锁日期"), QStringLiteral("ownd"), SuperList::kelDate, QString(), 0, true);
    h.show();

    // Text and rich text are locked by making them read-only, the other kinds by disabling them,
    // so the check depends on the editor's type.
    const auto editable = [&](int i) {
        QWidget* e = l->editorAt(i);
        if (auto* t = qobject_cast<QLineEdit*>(e))
            return !t->isReadOnly() && t->isEnabled();
        if (auto* r = qobject_cast<RtfEdit*>(e))
            return !r->isReadOnly() && r->isEnabled();
        return e->isEnabled();
    };
    // Two rounds: unlocking must free the first five without lifting the own lock of the last two,
    // and must still do so after the next lock.
    for (bool locked : {true, false, true, false}) {
        l->setLocked(locked);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(editable(i), !locked);
        QVERIFY(l->sText(1)->isReadOnly());
        QVERIFY(l->sText(1)->isEnabled());  // read-only, not greyed: the text can be copied
        // An element-locked date is disabled, unlike a text, which stays enabled and read-only.
        QVERIFY(!l->sDate(1)->isEnabled());
    }

    // Locked before append: new elements come read-only or disabled.
    Host g;
    g.list->setLocked(true);
    g.appendKinds(QStringLiteral("TCLDR"));
    for (int i = 0; i < 5; ++i) {
        QWidget* e = g.list->editorAt(i);
        if (auto* t = qobject_cast<QLineEdit*>(e))
            QVERIFY(t->isReadOnly());
        else if (auto* r = qobject_cast<RtfEdit*>(e))
            QVERIFY(r->isReadOnly());
        else
            QVERIFY(!e->isEnabled());
    }
}

void TestSuperList::colours() {
    Host h;
    SuperList* l = h.list;
    l->append(QStringLiteral("锁定"), QStringLiteral("t"), SuperList::kelText, QString(), 0, true);
    l->append(QStringLiteral("类别"), QStringLiteral("c"), SuperList::kelcombo);
    l->append(QStringLiteral("备注"), QStringLiteral("r"), SuperList::kelRtf);
    h.show();
    // The grey marks the element's own lock. A new element background passes it by, so the user
    // can still see which field is locked.
    QCOMPARE(baseOf(l->sText(0)), QColor(0xE0, 0xE0, 0xE0));

    l->setElementBackColor(0xFFFFFFu);
    QCOMPARE(baseOf(l->sCombo(0)), QColor(Qt::white));
    QCOMPARE(baseOf(l->sText(0)), QColor(0xE0, 0xE0, 0xE0));
    // The low byte is red, so 0x00FFFF has full red and green and no blue.
    l->setElementBackColor(0x00FFFFu);  // &H00BBGGRR: yellow
    QCOMPARE(baseOf(l->sRtf(0)), QColor(255, 255, 0));

    const QColor captionBefore = l->labelAt(0)->palette().color(QPalette::WindowText);
    l->setForeColor(0xFFu);
    // sComboText(0) belongs to no element here. The hidden first member has to take the colour
    // too, because the first editable combo appended later will use it.
    for (QWidget* w : {static_cast<QWidget*>(l->sText(0)), static_cast<QWidget*>(l->sCombo(0)),
                       static_cast<QWidget*>(l->sRtf(0)), static_cast<QWidget*>(l->sComboText(0))})
        QCOMPARE(w->palette().color(QPalette::Text), QColor(255, 0, 0));
    // ForeColor applies to the editors; the captions keep their own colour.
    QCOMPARE(l->labelAt(0)->palette().color(QPalette::WindowText), captionBefore);

    l->setCaptionAlign(1);
    QCOMPARE(l->labelAt(1)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(l->sLabel(0)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    l->setAppearance(0);
    QCOMPARE(l->scrollArea()->frameShape(), QFrame::NoFrame);
    l->setAppearance(1);
    QCOMPARE(l->scrollArea()->frameShape(), QFrame::StyledPanel);
    l->setBackColor(0x00FF00u);
    QCOMPARE(l->BackColor(), 0x00FF00u);
    QCOMPARE(l->palette().color(QPalette::Window), QColor(0, 255, 0));
}

void TestSuperList::clearKeepsSettings() {
    Host h;
    SuperList* l = h.list;
    l->setMargin(150);
    l->setBlankHeight(100);
    l->setCaptionWidth(900);
    h.appendKinds(QStringLiteral("TCLDRT"));
    l->setValueByKey(QStringLiteral("k0"), QStringLiteral("旧"));
    l->setLocked(true);
    // Clear drops elements and values but keeps margin, blank height, caption width and lock. The
    // rest of the test checks that on a newly appended element.
    l->Clear();
    QCOMPARE(l->elementCount(), 0);
    // An empty list still has one empty entry in keyList, so its size is not the element count in
    // this state.
    QCOMPARE(l->keyList(), QStringList{QString()});
    QCOMPARE(l->textCount(), 0);
    QCOMPARE(l->contentHeight(), 0);
    // Without content the two margins remain: 2 * 150 = 300.
    QCOMPARE(l->getActiveHeight(), 300);
    QVERIFY(!l->sText(0)->isVisible());
    // One text box and one label survive Clear. They are the first members that the next elements
    // use again, so these sizes do not fall to 0.
    QCOMPARE(l->sTextSize(), 1);
    QCOMPARE(l->sLabelSize(), 1);

    l->append(QStringLiteral("新"), QStringLiteral("k0"));
    QCOMPARE(l->editorAt(0), static_cast<QWidget*>(l->sText(0)));
    QCOMPARE(l->getValueByKey(QStringLiteral("k0")), QString());  // the first member starts empty
    // The left is the margin of 150 plus the caption width of 900. The height is the bare 276, as
    // the blank height lies below the editor.
    QCOMPARE(l->editorGeometry(0), QRect(150 + 900, 0, l->getEditorWidth(), 276));
    QVERIFY(l->sText(0)->isReadOnly());
    QCOMPARE(l->Margin(), 150);
    // Position 1 is one past the last element and gives the place where the next would go, 276 +
    // 100.
    QCOMPARE(l->getElementTop(1), 376);
}

// A host that rebuilds its list from inside an event of that list.
void TestSuperList::clearFromAnEvent() {
    Host h;
    h.appendKinds(QStringLiteral("TTCR"));
    h.show();
    // Rebuilding the list might raise Change again. The counter lets the first event alone
    // rebuild, or the handler could keep calling itself.
    int rebuilt = 0;
    connect(h.list, &SuperList::Change, this, [&] {
        if (rebuilt++)
            return;
        h.list->Clear();
        h.appendKinds(QStringLiteral("LT"));
    });
    // The key goes to the second text, a box that Clear gives up while its own key event is still
    // being handled. The control has to get through the rest of that event on the rebuilt list.
    QTest::keyClick(h.list->sText(1), Qt::Key_A);
    // Carries out deletions that would otherwise wait for the event loop, so the checks below see
    // the list after its old editors are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(h.list->elementCount(), 2);
    QCOMPARE(h.list->editorNameList(), (QStringList{QStringLiteral("sCombo"), QStringLiteral("sText")}));
    // The new text uses the surviving first member, so the count of text boxes stays at 1.
    QCOMPARE(h.list->sTextSize(), 1);
    h.list->setValueByKey(QStringLiteral("k1"), QStringLiteral("ok"));
    QCOMPARE(h.list->getValueByKey(QStringLiteral("k1")), QStringLiteral("ok"));
}

void TestSuperList::tallContentScrolls() {
    // Ten texts need 2760 twips, which is 184 pixels, in a control 100 pixels high, so a bar has
    // to appear.
    Host h(366, 100);
    h.list->setScroll(true);
    h.appendKinds(QStringLiteral("TTTTTTTTTT"));
    h.show();
    QScrollBar* bar = h.list->scrollArea()->verticalScrollBar();
    QTRY_VERIFY(bar->isVisible());
    QVERIFY(bar->maximum() > 0);
    // An element added while scrolled lines up with the others in the content.
    bar->setValue(bar->maximum());
    h.list->append(QStringLiteral("后加"), QStringLiteral("late"));
    // y is relative to the content, so the eleventh text belongs at 2760 / 15 = 184 however far
    // the view is scrolled.
    QCOMPARE(h.list->editorAt(10)->y(), qRound(h.list->getElementTop(10) / 15.0));
    h.list->setScroll(false);
    QTRY_VERIFY(!bar->isVisible());
}

void TestSuperList::focusBehaviour() {
    Host h;
    SuperList* l = h.list;
    l->append(QStringLiteral("名称"), QStringLiteral("n"), SuperList::kelText, QStringLiteral("全部选中"));
    l->append(QStringLiteral("型号"), QStringLiteral("m"), SuperList::kelcombotext, QStringLiteral("6063"));
    l->append(QStringLiteral("规格"), QStringLiteral("s"), SuperList::kelText);
    l->append(QStringLiteral("类别"), QStringLiteral("c"), SuperList::kelcombo);
    l->AddListItem(QStringLiteral("c"), QStringLiteral("1"), QStringLiteral("甲"));
    h.show();

    l->sText(1)->setFocus();  // the window gave its first field the focus when it came up
    // The key in capitals finds n, and the whole text is selected, so that typing replaces it.
    l->setFocusByKey(QStringLiteral("N"));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(l->sText(0)));
    QCOMPARE(l->sText(0)->selectedText(), QStringLiteral("全部选中"));

    l->setFocusByKey(QStringLiteral("m"));
    ImageCombo* combo = l->sComboText(0);
    // Focus on an editable combo opens its list and still selects the text in the field. The list
    // is closed by hand afterwards, because an open list has the keyboard.
    QTRY_VERIFY(combo->view()->isVisible());
    QCOMPARE(combo->lineEdit()->selectedText(), QStringLiteral("6063"));
    combo->hidePopup();
    QTRY_VERIFY(!combo->view()->isVisible());

    // Tab follows the element order, not the order the editors were made in.
    l->sText(0)->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(l->sText(0)));
    QTest::keyClick(l->sText(0), Qt::Key_Tab);
    QTRY_VERIFY(combo->view()->isVisible());  // the drop-down opened on focus and has the keyboard
    combo->hidePopup();
    QTRY_VERIFY(combo->hasFocus());
    QVERIFY(!combo->view()->isVisible());  // coming back from the drop-down opens nothing
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(l->sText(1)));
    QTest::keyClick(l->sText(1), Qt::Key_Tab);
    QTRY_VERIFY(l->sCombo(0)->view()->isVisible());  // a drop-down list opens on focus
    l->sCombo(0)->hidePopup();
}

// A key as the user presses it: to the open list when there is one, else to the focus widget.
static void press(int key, const QString& text = {}) {
    QWidget* popup = QApplication::activePopupWidget();
    // The target is fixed before the press, so the release goes to the same widget even if the
    // press closed the list or moved the focus.
    QWidget* target =
        popup ? (popup->focusWidget() ? popup->focusWidget() : popup) : QApplication::focusWidget();
    // The text travels apart from the key code, so a character such as 乙 can be sent without a key
    // of its own.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

// Tab into an editable combo opens its list; what the user types then goes into the field (an
// input method's text too), and Tab moves on, from an open drop-down list as well.
void TestSuperList::typingIntoAnOpenList() {
    Host h;
    SuperList* l = h.list;
    l->append(QStringLiteral("名称"), QStringLiteral("n"));
    l->append(QStringLiteral("单位"), QStringLiteral("m"), SuperList::kelcombotext);
    l->AddListItem(QStringLiteral("m"), QStringLiteral("1"), QStringLiteral("一车间"));
    l->append(QStringLiteral("类别"), QStringLiteral("c"), SuperList::kelcombo);
    l->AddListItem(QStringLiteral("c"), QStringLiteral("1"), QStringLiteral("甲"));
    l->append(QStringLiteral("规格"), QStringLiteral("s"));
    h.show();
    l->sText(0)->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(l->sText(0)));
    press(Qt::Key_Tab);
    QTRY_VERIFY(l->sComboText(0)->view()->isVisible());
    // An input method commits its text in one event without key codes. It is sent to the widget
    // that has the focus inside the open list, and has to end up in the combo's field.
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("外协厂"));
    QApplication::sendEvent(QApplication::activePopupWidget()->focusWidget(), &typed);
    press(Qt::Key_A, QStringLiteral("A"));
    QCOMPARE(l->getValueByKey(QStringLiteral("m")), QStringLiteral("外协厂A"));
    QVERIFY(!QApplication::activePopupWidget());
    // This Tab leaves the editable combo with its list closed. The next one is pressed while the
    // drop-down list of c is open, and has to close that list as well as move on.
    press(Qt::Key_Tab);
    QTRY_VERIFY(l->sCombo(0)->view()->isVisible());
    press(Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(l->sText(1)));
    QVERIFY(!QApplication::activePopupWidget());
    // The typed text is not replaced by the item 一车间, and the drop-down list passed with Tab has
    // taken no value.
    QCOMPARE(l->getValueByKey(QStringLiteral("m")), QStringLiteral("外协厂A"));
    QCOMPARE(l->getValueByKey(QStringLiteral("c")), QString());
}

// Tab on an open list takes the item the user highlighted, as Return does, and moves on; a list
// left as it opened takes nothing.
void TestSuperList::tabTakesTheHighlightedItem_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");  // into the open list: a search, or arrow keys
    QTest::addColumn<QString>("value");
    // The items are 甲, 乙 and 丙. One Down leads to 乙, so the first item is current when the list
    // opens; the rows without a key show that it is not taken for that reason alone.
    QTest::newRow("list, typed") << int(SuperList::kelcombo) << "乙"
                                 << "乙";
    QTest::newRow("list, arrow keys") << int(SuperList::kelcombo) << "Down"
                                      << "乙";
    QTest::newRow("list, nothing") << int(SuperList::kelcombo) << ""
                                   << "";
    // No row types text into the editable combo's list, since text typed there goes into the field
    // and searches nothing.
    QTest::newRow("typed list, arrow keys") << int(SuperList::kelcombotext) << "Down"
                                            << "乙";
    QTest::newRow("typed list, nothing") << int(SuperList::kelcombotext) << ""
                                         << "";
}
void TestSuperList::tabTakesTheHighlightedItem() {
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QString, value);
    Host h;
    SuperList* l = h.list;
    l->append(QStringLiteral("名称"), QStringLiteral("n"));
    l->append(QStringLiteral("类别"), QStringLiteral("c"), SuperList::ControlType(kind));
    for (const char* item : {"甲", "乙", "丙"})
        l->AddListItem(QStringLiteral("c"), QString::fromUtf8(item), QString::fromUtf8(item));
    l->append(QStringLiteral("规格"), QStringLiteral("s"));
    h.show();
    l->sText(0)->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(l->sText(0)));
    press(Qt::Key_Tab);
    QTRY_VERIFY(QApplication::activePopupWidget());
    if (typed == "Down")
        press(Qt::Key_Down);
    else if (!typed.isEmpty())
        press(Qt::Key_unknown, typed);  // the list's search
    press(Qt::Key_Tab);
    // A single Tab has to do three things: take the item, close the list and move the focus to the
    // next text.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(l->sText(1)));
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(l->getValueByKey(QStringLiteral("c")), value);
}

// In a child window of a frame, as the business windows are: after an item is picked from a
// drop-down with the mouse, the next click on the window's tool bar reaches its tool. The frame
// hands the focus back to the combo on that click, which opens no list to swallow it.
void TestSuperList::aClickAfterAPickReachesTheWindow() {
    QMainWindow frame;
    auto* mdi = new QMdiArea;
    frame.setCentralWidget(mdi);
    auto* child = new QMainWindow;
    QToolBar* tools = child->addToolBar(QStringLiteral("工具栏"));
    QAction* save = tools->addAction(QStringLiteral("保存"));
    // Watches the tool's action and not the mouse events, so a click swallowed by a list shows up
    // as a missing trigger.
    QSignalSpy clicks(save, &QAction::triggered);
    auto* l = new SuperList;
    // List and tool bar share one child window inside the frame. Ownership runs down from the
    // frame on the stack, so nothing here is deleted by hand.
    child->setCentralWidget(l);
    l->append(QStringLiteral("名称"), QStringLiteral("n"));
    l->append(QStringLiteral("单位"), QStringLiteral("c"), SuperList::kelcombo);
    for (const char* item : {"甲", "乙"})
        l->AddListItem(QStringLiteral("c"), QString::fromUtf8(item), QString::fromUtf8(item));
    mdi->addSubWindow(child)->resize(400, 300);
    frame.resize(600, 400);
    frame.show();
    QApplication::setActiveWindow(&frame);
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    // Every click goes through the frame's window, as the window system delivers it.
    const auto click = [&frame](QWidget* w, QPoint at) {
        // The click goes to the top window and Qt finds the receiver, with the focus changes that
        // belong to it. A click sent straight to the button would bypass them.
        QTest::mouseClick(frame.windowHandle(), Qt::LeftButton, {}, w->mapTo(&frame, at));
    };
    ImageCombo* combo = l->sCombo(0);
    click(combo, combo->rect().center());
    QWidget* popup = QApplication::activePopupWidget();
    QVERIFY(popup);
    QAbstractItemView* list = combo->view();
    // The open list is a window of its own. Row 1 is the second item; its rectangle is in viewport
    // coordinates and has to be mapped to that window before the click.
    const QPoint item =
        list->viewport()->mapTo(popup, list->visualRect(combo->model()->index(1, 0)).center());
    QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, item);
    QCOMPARE(l->getValueByKey(QStringLiteral("c")), QStringLiteral("乙"));
    QVERIFY(!QApplication::activePopupWidget());
    QWidget* button = tools->widgetForAction(save);
    click(button, button->rect().center());
    QCOMPARE(clicks.count(), 1);
    QVERIFY(!QApplication::activePopupWidget());
}

// The elements' order is the tab order: a date element, with or without its check box, is one stop
// (its date, or its check box while the date is empty), and Space clears or sets the date there.
void TestSuperList::dateElementIsOneTabStop_data() {
    QTest::addColumn<bool>("allowEmpty");
    QTest::addColumn<bool>("empty");
    QTest::newRow("date") << false << false;
    QTest::newRow("date with its check box") << true << false;
    QTest::newRow("empty date") << true << true;
}
void TestSuperList::dateElementIsOneTabStop() {
    QFETCH(bool, allowEmpty);
    QFETCH(bool, empty);
    Host h;
    SuperList* l = h.list;
    l->append(QStringLiteral("单号"), QStringLiteral("no"));
    l->append(QStringLiteral("日期"), QStringLiteral("date"), SuperList::kelDate,
              QStringLiteral("2026-01-01"), 0, false, false, SuperList::Folder_Close, false, allowEmpty);
    l->append(QStringLiteral("备注"), QStringLiteral("memo"));
    // The date given to append is kept behind the empty state: when Space sets the date again
    // below, 2026-01-01 comes back.
    l->sDate(0)->setEmptyDate(empty);
    h.show();
    QWidget* dateStop = l->sDate(0)->dateEdit();
    QWidget* emptyStop = l->sDate(0)->checkBox();
    // An empty date is entered through its check box and a filled one through the date box. The
    // other of the two must be skipped by Tab.
    QWidget* stop = empty ? emptyStop : dateStop;
    // Hides the press function above within this test and adds a wait until the focus is on the
    // expected widget.
    const auto press = [](Qt::Key key, QWidget* expected) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QTRY_COMPARE(QApplication::focusWidget(), expected);
    };
    l->sText(0)->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(l->sText(0)));
    press(Qt::Key_Tab, stop);
    press(Qt::Key_Tab, l->sText(1));
    // Going backwards there must be one stop between the two texts as well.
    press(Qt::Key_Backtab, stop);
    press(Qt::Key_Backtab, l->sText(0));
    QCOMPARE(l->getValueByKey(QStringLiteral("date")), empty ? QString() : QStringLiteral("2026-01-01"));
    if (!allowEmpty)
        return;
    // Space turns the date empty or back, and the element's one stop moves with it.
    press(Qt::Key_Tab, stop);
    press(Qt::Key_Space, empty ? dateStop : emptyStop);
    QCOMPARE(l->getValueByKey(QStringLiteral("date")), empty ? QStringLiteral("2026-01-01") : QString());
    press(Qt::Key_Tab, l->sText(1));
}

void TestSuperList::storedSettings() {
    // A control no host has saved: nothing in the colours, no border, no scrolling, not locked.
    SuperList l;
    const QVariantMap start = l.WriteProperties();
    // The seven names are the ones checked below. Margin, caption width and the heights are not
    // among them, so a host has to set those itself.
    QCOMPARE(start.size(), 7);
    for (const char* colour : {"BackColor", "ElementBackColor", "ForeColor"})
        QVERIFY2(!start.value(QLatin1String(colour)).isValid(), colour);
    QCOMPARE(start.value(QStringLiteral("Appearance")).toInt(), 0);
    QCOMPARE(start.value(QStringLiteral("CaptionAlign")).toInt(), 0);
    QCOMPARE(start.value(QStringLiteral("Scroll")).toBool(), false);
    QCOMPARE(start.value(QStringLiteral("Locked")).toBool(), false);
    QCOMPARE(l.scrollArea()->frameShape(), QFrame::NoFrame);
    QCOMPARE(l.scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The first append gives the element background its default; the text colour stays empty.
    l.append(QStringLiteral("名称"), QStringLiteral("name"));
    // The high bit marks an OLE system colour: the value names a colour of the desktop and not an
    // RGB one.
    QCOMPARE(l.ElementBackColor().toUInt(), 0x80000005u);
    QVERIFY(!l.ForeColor().isValid());
    // Reading BackColor takes what the scroll area shows.
    QCOMPARE(OleColor::toColor(l.BackColor()), l.scrollArea()->viewport()->palette().color(QPalette::Window));
    l.setBackColor(0x8000000Fu);
    QCOMPARE(l.BackColor(), 0x8000000Fu);
    QCOMPARE(l.CaptionWidth(), 800);
    QCOMPARE(l.Margin(), 20);
    QCOMPARE(l.blankHeight(), 0);
    QCOMPARE(l.rtfHeight(), 900);
    QVERIFY(!l.EditEventEnabled());
    QVERIFY(!l.CaptionColor().isValid());

    // The names left out do not keep the state of a fresh control: Appearance goes from 0 to 1,
    // scrolling from off to on, and the text colour from nothing to a system colour.
    l.ReadProperties({{QStringLiteral("Locked"), true}, {QStringLiteral("CaptionAlign"), 2}});
    QVERIFY(l.Locked());
    QCOMPARE(l.CaptionAlign(), 2);
    // Missing names take their defaults.
    QCOMPARE(l.ForeColor().toUInt(), 0x80000012u);
    QCOMPARE(l.Appearance(), 1);
    QVERIFY(l.Scroll());
    QCOMPARE(l.WriteProperties().value(QStringLiteral("Locked")).toBool(), true);
}

// ---------------------------------------------------------------- demo host

// An entry form's header: every kind of element, filled and edited by key and mouse.
void TestSuperList::demoHostWithRealInput() {
    Host h(420, 360);
    SuperList* l = h.list;
    // With a blank height of 100 a plain element takes 376 and the rich text 600 + 100 = 700.
    // Caption width 900 and margin 150 put the editors at 1050. The layout checks at the end rest
    // on these numbers.
    l->setRtfHeight(600);
    l->setCaptionWidth(900);
    l->setMargin(150);
    l->setBlankHeight(100);
    l->setCaptionAlign(1);
    l->append(QStringLiteral("单号"), QStringLiteral("billNo"), SuperList::kelText,
              QStringLiteral("20260101001"), 0, true);
    l->append(QStringLiteral("客户"), QStringLiteral("cstName"), SuperList::kelcombotext, QString(), 10);
    l->append(QStringLiteral("仓位"), QStringLiteral("pos"), SuperList::kelcombo);
    l->append(QStringLiteral("日期"), QStringLiteral("date"), SuperList::kelDate,
              QStringLiteral("2026-01-01"));
    l->append(QStringLiteral("口令"), QStringLiteral("pwd"), SuperList::kelText, QString(), 8, false, false,
              1, true);
    l->append(QStringLiteral("备注"), QStringLiteral("memo"), SuperList::kelRtf);
    l->AddListItem(QStringLiteral("cstName"), QStringLiteral("11"), QStringLiteral("H|华东铝业"));
    l->AddListItem(QStringLiteral("cstName"), QStringLiteral("12"), QStringLiteral("X|西南型材"));
    l->AddListItem(QStringLiteral("pos"), QStringLiteral("1"), QStringLiteral("A|A区"), 0);
    l->AddListItem(QStringLiteral("pos"), QStringLiteral("2"), QStringLiteral("B|B区"), 1);
    h.show();
    // Set after the show, which would have switched it off again.
    l->setEditEventEnabled(true);
    QSignalSpy edits(l, &SuperList::Edit);

    // Type a customer that is not in the list, then pick one with the mouse from the drop-down.
    ImageCombo* cst = l->sComboText(0);
    // The click gives the combo the focus, and focus can open the list. It is closed before the
    // typing, so that the keys go to the field.
    QTest::mouseClick(cst->lineEdit(), Qt::LeftButton);
    cst->hidePopup();
    cst->lineEdit()->selectAll();
    QTest::keyClicks(cst->lineEdit(), QStringLiteral("new customer name"));
    // The first ten characters, blank included, are new custom. No item has that text, so the key
    // reads as Empty.
    QCOMPARE(l->getValueByKey(QStringLiteral("cstName")), QStringLiteral("new custom"));  // cut at 10
    QCOMPARE(l->getComboKeyByKey(QStringLiteral("cstName")), QVariant());
    cst->showPopup();
    QTRY_VERIFY(cst->view()->isVisible());
    QAbstractItemView* view = cst->view();
    // Row 1 is the second item, the one with key 12.
    const QRect second = view->visualRect(view->model()->index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(l->getValueByKey(QStringLiteral("cstName")), QStringLiteral("X|西南型材"));
    QCOMPARE(l->getComboKeyByKey(QStringLiteral("cstName")), QVariant(QStringLiteral("12")));

    // The position list: open it by focus, choose with the keyboard.
    ImageCombo* pos = l->sCombo(0);
    l->setFocusByKey(QStringLiteral("pos"));
    QTRY_VERIFY(pos->view()->isVisible());
    QTest::keyClick(pos->view(), Qt::Key_Down);
    QTest::keyClick(pos->view(), Qt::Key_Return);
    QTRY_VERIFY(!pos->view()->isVisible());
    // Either item will do: the test asks whether the keyboard made a choice, not which row was
    // current when the list opened.
    QVERIFY(pos->currentIndex() >= 0);
    const QVariant posKey = l->getComboKeyByKey(QStringLiteral("pos"));
    QVERIFY(posKey == QVariant(QStringLiteral("1")) || posKey == QVariant(QStringLiteral("2")));

    // The date: step the day up with the arrow key.
    QDateEdit* date = l->sDate(0)->dateEdit();
    date->setFocus();
    // Up steps the current section, so the day is selected first and 1 January becomes 2 January.
    date->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(date, Qt::Key_Up);
    QCOMPARE(l->getValueByKey(QStringLiteral("date")), QStringLiteral("2026-01-02"));

    // The password box: typing beyond its limit of 8 stops at 8.
    QLineEdit* pwd = l->sText(1);
    QTest::mouseClick(pwd, Qt::LeftButton);
    QTest::keyClicks(pwd, QStringLiteral("abcdefghij"));
    QCOMPARE(l->getValueByKey(QStringLiteral("pwd")), QStringLiteral("abcdefgh"));
    // The box shows its mask, while text and value hold the real characters.
    QVERIFY(pwd->displayText() != pwd->text());

    // The rich text: typed Chinese and ASCII text comes back as markup with the same plain text.
    RtfEdit* memo = l->sRtf(0);
    // The mouse click goes to the viewport, the part of a scrolling editor that receives it. Keys
    // and input method text go to the editor itself.
    QTest::mouseClick(memo->viewport(), Qt::LeftButton);
    QInputMethodEvent chinese;  // Chinese arrives through the input method
    chinese.setCommitString(QStringLiteral("表面氧化"));
    QApplication::sendEvent(memo, &chinese);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("OK"));
    const QString markup = l->getValueByKey(QStringLiteral("memo"));
    QVERIFY(Rtf::isRtf(markup));
    QCOMPARE(l->RtfToText(markup), QStringLiteral("表面氧化\r\nOK"));

    // The element-locked bill number takes no typing.
    QTest::keyClicks(l->sText(0), QStringLiteral("99"));
    QCOMPARE(l->getValueByKey(QStringLiteral("billNo")), QStringLiteral("20260101001"));
    // A lower bound: the exact number of events from list choices and focus changes is left open.
    QVERIFY(edits.size() > 10);

    // A detail form locks the whole list.
    l->setLocked(true);
    // The password box could be edited until now, so the unchanged value shows that the list's
    // lock stops typing there.
    QTest::keyClicks(l->sText(1), QStringLiteral("zz"));
    QCOMPARE(l->getValueByKey(QStringLiteral("pwd")), QStringLiteral("abcdefgh"));
    QVERIFY(!cst->isEnabled());

    // The layout of a typical entry form, in twips.
    QCOMPARE(l->editorGeometry(5).top(), 5 * 376);
    QCOMPARE(l->getActiveHeight(), 5 * 376 + 700 + 300);
    QCOMPARE(l->editorGeometry(0).left(), 1050);
    QCOMPARE(l->labelAt(3)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

ORVO_TEST_MAIN(TestSuperList)
#include "tst_superlist.moc"
