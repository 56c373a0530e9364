// Numbers shown through digit-placeholder formats, as grid cells and report fields show them.
#include "platform/core/NumberFormat.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace orvo;

// Each row gives a value, a format and the exact text expected. A # allows a digit without forcing
// one, while a 0 forces it.
class TestNumberFormat : public QObject {
    Q_OBJECT

private slots:
    void numberFormat_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("up to six decimals") << 1.5 << ".######"
                                            << "1.5";
        QTest::newRow("no leading zero") << 0.25 << ".######"
                                         << ".25";
        QTest::newRow("a whole number keeps its point") << 3.0 << ".######"
                                                        << "3.";
        // Six places are kept and the rest, 89, rounds the last 7 up to 8.
        QTest::newRow("rounded to the placeholders") << 1.23456789 << ".######"
                                                     << "1.234568";
        // The ten places before the point add no padding, and the unused second decimal is left
        // out.
        QTest::newRow("currency sign, no separators") << 1234.5 << "￥##########.##"
                                                      << "￥1234.5";
        // The places before the point set no upper width, so no leading digits are lost.
        QTest::newRow("wider than its placeholders") << 123456789012.0 << "##.##"
                                                     << "123456789012.";
        QTest::newRow("negative") << -0.5 << ".##"
                                  << "-.5";
        // At two places the value rounds to zero, which drops the sign, and no placeholder forces
        // a digit.
        QTest::newRow("negative rounding to zero") << -0.001 << ".##"
                                                   << ".";
        QTest::newRow("zeros force digits, separators") << 1234567.0 << "#,##0.00"
                                                        << "1,234,567.00";
        // An empty format gives the plain text of the number.
        QTest::newRow("no format") << 2.5 << ""
                                   << "2.5";
    }
    void numberFormat() {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        QCOMPARE(core::formatNumber(value, format), shown);
    }
};

ORVO_TEST_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
