// The message-box and dialog service answers from a script in tests and records what it was asked.
#include "platform/ui/Messages.h"
#include "platform/ui/Translations.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTest>

using namespace orvo::ui;

// QTest::addColumn and QFETCH carry the values in a QVariant, which needs Buttons to be a known
// metatype. The macro has to stand outside any namespace and before the first use as a column
// type.
Q_DECLARE_METATYPE(orvo::ui::Buttons)

class TestMessages : public QObject {
    Q_OBJECT
private slots:
    // Each test and data row starts with no recorded boxes, so the sizes and indexes below count
    // only its own. The title is set again here because defaultAnswerInTestMode() expects it on a
    // box shown without one.
    void init() {
        Messages::reset();
        Messages::setDefaultTitle("ORVO");
    }

    // A defaultAnswer of 0 asks for no particular default, and the first button of the set
    // answers: OK, Yes, Abort or Retry.
    void defaultAnswerInTestMode_data() {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<int>("defaultAnswer");
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << Buttons::OK << 0 << int(AnswerOK);
        QTest::newRow("OK/Cancel") << Buttons::OKCancel << 0 << int(AnswerOK);
        QTest::newRow("Yes/No") << Buttons::YesNo << 0 << int(AnswerYes);
        QTest::newRow("Yes/No, No first") << Buttons::YesNo << int(AnswerNo) << int(AnswerNo);
        QTest::newRow("Yes/No/Cancel, Cancel first")
            << Buttons::YesNoCancel << int(AnswerCancel) << int(AnswerCancel);
        // Retry is not a button of a Yes/No box, so this default is ignored and the first button,
        // Yes, answers.
        QTest::newRow("default of another box") << Buttons::YesNo << int(AnswerRetry) << int(AnswerYes);
        QTest::newRow("Abort/Retry/Ignore") << Buttons::AbortRetryIgnore << 0 << int(AnswerAbort);
        QTest::newRow("Retry/Cancel") << Buttons::RetryCancel << 0 << int(AnswerRetry);
    }
    void defaultAnswerInTestMode() {
        QFETCH(Buttons, buttons);
        QFETCH(int, defaultAnswer);
        QFETCH(int, answer);
        // The empty title is passed on purpose; the recorded request must then carry the default
        // title.
        QCOMPARE(Messages::show("确实要退出ORVO吗？", buttons, Icon::Question, QString(), defaultAnswer),
                 answer);
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().title, QString("ORVO"));
    }

    // Three answers are queued for four boxes. The first two are taken as they are, Retry does not
    // fit the third box and gives that box's default No, and the fourth finds the queue empty and
    // gets OK.
    void queuedAnswersInOrder() {
        Messages::queueAnswers({AnswerNo, AnswerYes, AnswerRetry});
        QCOMPARE(Messages::show("a", Buttons::YesNo), int(AnswerNo));
        QCOMPARE(Messages::show("b", Buttons::YesNoCancel), int(AnswerYes));
        // An answer the box does not offer gives the box's default.
        QCOMPARE(Messages::show("c", Buttons::YesNo, Icon::None, {}, AnswerNo), int(AnswerNo));
        // The queue is used up: the default again.
        QCOMPARE(Messages::show("d", Buttons::OKCancel), int(AnswerOK));
        // Boxes are recorded however they were answered, in the order shown. The index counts from
        // zero, so entry 2 is the box "c".
        QCOMPARE(Messages::shown().size(), 4);
        QCOMPARE(Messages::shown()[2].text, QString("c"));
        QCOMPARE(Messages::shown()[1].buttons, Buttons::YesNoCancel);
    }

    // The answerer receives the full request and can decide by its text. The title given with the
    // first box takes the place of the default title.
    void answererSeesTheRequest() {
        Messages::setAnswerer(
            [](const MessageRequest& r) { return r.text.contains("停止") ? int(AnswerYes) : int(AnswerNo); });
        QCOMPARE(Messages::show("您确实要停止服务吗?", Buttons::YesNo, Icon::Question, "服务"),
                 int(AnswerYes));
        QCOMPARE(Messages::show("其它", Buttons::YesNo), int(AnswerNo));
        QCOMPARE(Messages::shown().first().title, QString("服务"));
        QCOMPARE(Messages::shown().first().icon, Icon::Question);
        // Queued answers come before the answerer.
        Messages::queueAnswers({AnswerNo});
        // The answerer would say Yes to this text, so the No can only come from the queue.
        QCOMPARE(Messages::show("您确实要停止服务吗?", Buttons::YesNo), int(AnswerNo));
    }

    // A running program keeps nothing of what it asked; only tests read it.
    void nothingKeptOutsideTestMode() {
        // With both answerers in place the two calls below get their answers from code, so no
        // window waits for a user although test mode is off.
        Messages::setAnswerer([](const MessageRequest&) { return int(AnswerNo); });
        Messages::setDialogAnswerer([](const DialogRequest&) { return DialogAnswer{}; });
        // Nothing is checked until the variable is set again. A failing QCOMPARE returns at once
        // and would leave test mode off for the tests that follow, so the answer is kept in a
        // variable and compared later.
        qunsetenv("ORVO_TEST_MODE");
        const int answer = Messages::show("确实要退出ORVO吗？", Buttons::YesNo);
        Messages::openFileName("打开", "Table files (*.TBL)");
        qputenv("ORVO_TEST_MODE", "1");
        QCOMPARE(answer, int(AnswerNo));
        QVERIFY(Messages::shown().isEmpty());
        QVERIFY(Messages::dialogsShown().isEmpty());
    }

    // The programs load Qt's Chinese translations: the standard buttons of a question speak Chinese.
    void standardButtonsSpeakChinese_data() {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("exit question") << Buttons::YesNo << QStringList{"是(&Y)", "否(&N)"};
        QTest::newRow("save question") << Buttons::YesNoCancel << QStringList{"是(&Y)", "否(&N)", "取消"};
        QTest::newRow("error") << Buttons::OK << QStringList{"确定"};
    }
    void standardButtonsSpeakChinese() {
        QFETCH(Buttons, buttons);
        QFETCH(QStringList, texts);
        // Has to come before createBox(), so that the translations are in place when the buttons
        // get their texts.
        QVERIFY(installChineseTranslations(*QCoreApplication::instance()));
        MessageRequest question;
        question.text = "确实要退出ORVO吗？";
        question.buttons = buttons;
        question.icon = Icon::Question;
        // The box is built but not shown, so its buttons can be read without an event loop. The
        // unique_ptr deletes it at the end of the test.
        const std::unique_ptr<QMessageBox> box = Messages::createBox(question);
        QStringList shown;
        for (QAbstractButton* b : box->buttons())
            shown << b->text();
        // Both lists are sorted because only the set of texts matters here, not the order in which
        // the box lists its buttons.
        shown.sort();
        texts.sort();
        QCOMPARE(shown, texts);
    }

    // A save dialog's answer typed without an extension gets the request's; the dialog starts
    // among the user's documents unless told otherwise.
    void savedNames_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no extension") << "/d/plan"
                                      << "TBL"
                                      << "/d/plan.TBL";
        QTest::newRow("its extension") << "/d/plan.TBL"
                                       << "TBL"
                                       << "/d/plan.TBL";
        // The extension is compared without regard to case and the typed spelling is kept, so the
        // result is neither plan.tbl.TBL nor plan.TBL.
        QTest::newRow("in small letters") << "/d/plan.tbl"
                                          << "TBL"
                                          << "/d/plan.tbl";
        // Any extension the user typed wins over the one in the request.
        QTest::newRow("another extension") << "/d/plan.txt"
                                           << "ANS"
                                           << "/d/plan.txt";
        // Only a dot in the file name itself counts as an extension. The one in "/d.x" does not,
        // so "plan" still gets ".ANS".
        QTest::newRow("a dot in the folder") << "/d.x/plan"
                                             << "ANS"
                                             << "/d.x/plan.ANS";
        // With an empty suffix the name stays as typed, without a trailing dot.
        QTest::newRow("none asked for") << "/d/plan"
                                        << ""
                                        << "/d/plan";
        // A cancelled dialog gives an empty name, which must stay empty and not become ".TBL",
        // because callers take empty as cancelled.
        QTest::newRow("cancelled") << ""
                                   << "TBL"
                                   << "";
    }
    void savedNames() {
        QFETCH(QString, typed);
        QFETCH(QString, suffix);
        QFETCH(QString, saved);
        // Captures the typed name by value, so the stored function does not depend on this test's
        // local variable. An empty name stands for a cancelled dialog.
        Messages::setDialogAnswerer([typed](const DialogRequest&) {
            DialogAnswer a;
            a.accepted = !typed.isEmpty();
            a.fileName = typed;
            return a;
        });
        DialogRequest request;
        request.kind = DialogKind::SaveFile;
        request.defaultSuffix = suffix;
        QCOMPARE(Messages::dialog(request).fileName, saved);
        // The request left its directory empty; the recorded one already has the documents folder
        // filled in.
        QCOMPARE(Messages::dialogsShown().last().directory,
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        request.directory = "/elsewhere";
        Messages::dialog(request);
        QCOMPARE(Messages::dialogsShown().last().directory, QString("/elsewhere"));
        Messages::reset();
    }

    void dialogs() {
        // Without an answerer a test's dialog is cancelled.
        QVERIFY(Messages::openFileName("打开", "Table files (*.TBL)").isEmpty());
        // Cancelling gives an invalid colour and not the red passed in, so a caller can tell it
        // from a choice.
        QVERIFY(!Messages::colour(Qt::red).isValid());
        // One answer fills in both the file name and the colour, and each call takes the part it
        // needs. Saving gets its own name to show that the kind of dialog reaches the answerer.
        Messages::setDialogAnswerer([](const DialogRequest& r) {
            DialogAnswer a;
            a.accepted = true;
            a.fileName = "/tmp/x.TBL";
            a.colour = Qt::blue;
            if (r.kind == DialogKind::SaveFile)
                a.fileName = "/tmp/y.TBL";
            return a;
        });
        QCOMPARE(Messages::openFileName("打开", "Table files (*.TBL)"), QString("/tmp/x.TBL"));
        QCOMPARE(Messages::saveFileName("保存", "Table files (*.TBL)"), QString("/tmp/y.TBL"));
        QCOMPARE(Messages::colour(Qt::red), QColor(Qt::blue));
        const QList<DialogRequest>& d = Messages::dialogsShown();
        // The two cancelled dialogs at the start are recorded as well: 2 cancelled and 3 answered
        // make 5. That puts the first answered one at index 2 and the colour dialog at index 4.
        QCOMPARE(d.size(), 5);
        QCOMPARE(d[2].kind, DialogKind::OpenFile);
        QCOMPARE(d[2].filter, QString("Table files (*.TBL)"));
        QCOMPARE(d[4].kind, DialogKind::Colour);
        Messages::reset();
        QVERIFY(Messages::dialogsShown().isEmpty());
        // reset() has also dropped the answerer, so a dialog is cancelled again as at the start.
        QVERIFY(Messages::openFileName("打开", "*").isEmpty());
    }
};

ORVO_TEST_MAIN(TestMessages)
#include "tst_messages.moc"
