// Dates as text: the stored form read digit by digit as the general reading reads it, and the texts
// lists and the database are given written as Qt's formats write them.
#include "platform/db/Values.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace orvo::db;

// Needs no database: the functions under test work on text and QDateTime alone. Reading is checked
// against fixed dates, writing against the text Qt itself produces.
class TestValues : public QObject {
    Q_OBJECT
private slots:
    void readsDates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");  // invalid: not a date
        // Parts that are left out count as zero, so at(2003, 12, 5) is midnight of that day, which
        // is also what a text without a time must give.
        const auto at = [](int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0) {
            return QDateTime(QDate(y, m, d), QTime(h, min, s, ms));
        };
        QTest::newRow("stored") << "2024-02-29 23:59:59" << at(2024, 2, 29, 23, 59, 59);
        QTest::newRow("stored midnight") << "2003-12-05 00:00:00" << at(2003, 12, 5);
        QTest::newRow("stored day alone") << "2003-12-05" << at(2003, 12, 5);
        QTest::newRow("stored, an early year") << "0999-01-31 08:00:00" << at(999, 1, 31, 8);
        // 2024 is a leap year and 2023 is not, so the same day that is valid in the first row must
        // be refused here and not moved on to 1 March.
        QTest::newRow("stored, no such day") << "2023-02-29 00:00:00" << QDateTime();
        QTest::newRow("stored, no such month") << "2024-13-01 00:00:00" << QDateTime();
        QTest::newRow("stored, day 0") << "2024-01-00" << QDateTime();
        QTest::newRow("stored, no such hour") << "2024-01-01 24:00:00" << QDateTime();
        QTest::newRow("stored, no such minute") << "2024-01-01 12:60:00" << QDateTime();
        QTest::newRow("stored, no such second") << "2024-01-01 12:00:60" << QDateTime();
        // QDate has no year 0: the year before 1 is -1. Four correct digits are therefore not
        // enough to make a date.
        QTest::newRow("stored, year 0") << "0000-01-01" << QDateTime();
        QTest::newRow("a letter for a digit") << "2024-01-0x" << QDateTime();
        QTest::newRow("a letter for a digit of the time") << "2024-01-01 10:00:0x" << QDateTime();
        QTest::newRow("T before the time") << "2024-01-02T10:11:12" << at(2024, 1, 2, 10, 11, 12);
        QTest::newRow("milliseconds") << "2024-01-02 10:11:12.5" << at(2024, 1, 2, 10, 11, 12, 500);
        QTest::newRow("blanks around") << " 2024-01-02 10:11:12 " << at(2024, 1, 2, 10, 11, 12);
        QTest::newRow("single digits") << "2024-1-2 3:04:05" << at(2024, 1, 2, 3, 4, 5);
        QTest::newRow("slashes") << "2024/01/02 10:11:12" << at(2024, 1, 2, 10, 11, 12);
        // This text is 19 characters long like the stored form and has its digits in the same
        // places, so length and digits alone cannot tell the two apart; the separators must be
        // looked at too.
        QTest::newRow("dots, same length as stored") << "2024.01.02 10:11:12" << at(2024, 1, 2, 10, 11, 12);
        QTest::newRow("chinese") << "2024年1月2日" << at(2024, 1, 2);
        QTest::newRow("month first") << "01/02/2024" << at(2024, 1, 2);
        QTest::newRow("minutes only") << "2024-01-02 10:11" << at(2024, 1, 2, 10, 11);
        // The separators of the time count as well: this text has the right length and digits but
        // is refused.
        QTest::newRow("minus for the time's colon") << "2024-01-02 10-11-12" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void readsDates() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const QDateTime read = values::parseDateTime(text);
        // Validity is compared first and the value only for a valid date, so a refused text needs
        // nothing more than an invalid result.
        QCOMPARE(read.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(read, expected);
    }

    void writesDatesAsQtFormatsDo_data() {
        QTest::addColumn<QDateTime>("value");
        QTest::newRow("a day") << QDateTime(QDate(2003, 12, 5), QTime(0, 0));
        QTest::newRow("a time") << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59));
        QTest::newRow("milliseconds dropped") << QDateTime(QDate(2024, 1, 2), QTime(8, 5, 9, 999));
        QTest::newRow("the first year of four digits") << QDateTime(QDate(1000, 1, 1), QTime(1, 2, 3));
        QTest::newRow("the last year of four digits") << QDateTime(QDate(9999, 12, 31), QTime(0, 0));
        QTest::newRow("a year of three digits") << QDateTime(QDate(999, 6, 7), QTime(10, 0));
        // Years outside four digits do not fit the fixed width of the stored form. The table gives
        // no expected text, because the test takes it from Qt's format.
        QTest::newRow("a year of five digits") << QDateTime(QDate(10000, 1, 1), QTime(0, 0));
        QTest::newRow("a year before Christ") << QDateTime(QDate(-44, 3, 15), QTime(12, 0));
        // Qt writes an invalid date as an empty text, so both functions must do the same.
        QTest::newRow("no date") << QDateTime();
    }
    void writesDatesAsQtFormatsDo() {
        QFETCH(QDateTime, value);
        QCOMPARE(values::dayText(value.date()), value.date().toString(QStringLiteral("yyyy-MM-dd")));
        // Reading back is tried only for the years 1000 to 9999. The milliseconds are not written,
        // so 08:05:09.999 must come back as 08:05:09.000, and the test takes the 999 off before it
        // compares.
        QCOMPARE(values::storedDateText(value), value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        // What is written is read back (the milliseconds dropped).
        if (value.isValid() && value.date().year() >= 1000 && value.date().year() <= 9999)
            QCOMPARE(values::parseDateTime(values::storedDateText(value)),
                     value.addMSecs(-value.time().msec()));
    }
};

ORVO_TEST_MAIN(TestValues)
#include "tst_values.moc"
