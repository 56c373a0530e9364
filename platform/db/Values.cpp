/*
 * Turns text and loosely typed values into numbers, dates and text, and orders any two of them.
 * toType and compare work through asNumber and asDateTime, which use a value's own type when it
 * fits and otherwise hand its text to parseNumber or parseDateTime. Dates are read by the quick
 * fixed-position reader first and by patterns after it, while the writers produce the layout that
 * the quick reader takes. The patterns are built on first use and then kept; the only other
 * lasting state is the process's TZ setting.
 */
#include "platform/db/Values.h"

#include "platform/db/Recordset.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <ctime>
#include <limits>
#include <mutex>

namespace orvo::db::values {

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Bool:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return true;
        default:
            return false;
    }
}

std::optional<double> parseNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The C locale goes first so that "1.5" means the same on every machine; the user's locale
    // only gets what that reading refuses.
    double d = QLocale::c().toDouble(t, &ok);
    if (!ok)
        d = QLocale::system().toDouble(t, &ok);
    // Texts such as "inf" and "nan" can convert successfully, so they are turned away here and
    // callers get finite numbers only.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

namespace {

// Two digits of `t` from `at` as a number; -1 when either is not an ASCII digit.
int twoDigits(QStringView t, qsizetype at) {
    // Reads at and at + 1 without a bounds check, so the caller must have checked the length
    // first.
    const char16_t a = t[at].unicode(), b = t[at + 1].unicode();
    if (a < u'0' || a > u'9' || b < u'0' || b > u'9')
        return -1;
    return (a - u'0') * 10 + (b - u'0');
}

// The form dates are stored in ("yyyy-MM-dd HH:mm:ss", or the day alone), read digit by digit:
// every date a list or a report reads from SQLite comes as that text, and the general reading
// below costs a pattern match and a conversion of each part. nullopt when the text is not exactly
// that form (the general reading then decides); an invalid date or time in it is an invalid result,
// as the general reading gives.
std::optional<QDateTime> storedForm(QStringView t) {
    // The length test must stay in front: it covers every fixed position read below. Blanks around
    // the text also change the length and send it to the patterns.
    if ((t.size() != 19 && t.size() != 10) || t[4] != u'-' || t[7] != u'-')
        return std::nullopt;
    // The year is read as two pairs: "2024" gives 20 and 24, joined below as 20 * 100 + 24.
    const int century = twoDigits(t, 0), year = twoDigits(t, 2), month = twoDigits(t, 5),
              day = twoDigits(t, 8);
    if (century < 0 || year < 0 || month < 0 || day < 0)
        return std::nullopt;
    QTime time(0, 0);
    if (t.size() == 19) {
        if (t[10] != u' ' || t[13] != u':' || t[16] != u':')
            return std::nullopt;
        const int h = twoDigits(t, 11), m = twoDigits(t, 14), s = twoDigits(t, 17);
        if (h < 0 || m < 0 || s < 0)
            return std::nullopt;
        time = QTime(h, m, s);
    }
    const QDate date(century * 100 + year, month, day);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

// `n` (0..99) as two digits at `out`.
void putTwo(QChar* out, int n) {
    out[0] = QChar(u'0' + n / 10);
    out[1] = QChar(u'0' + n % 10);
}

}  // namespace

QDateTime parseDateTime(const QString& text) {
    // This tests whether there is an answer, not whether the date is valid: "2024-02-30" comes
    // back invalid here without trying the patterns.
    if (const std::optional<QDateTime> stored = storedForm(text))
        return *stored;
    // Year first. The separators may differ within one date, and fraction digits after the third
    // are matched but dropped.
    static const QRegularExpression ymd(
        QStringLiteral("^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?"
                       "(?:(?:\\s+|T)(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.(\\d{1,3})\\d*)?)?)?$"));
    // Month first, so "3/5/2024" is 5 March. Hour, minute and second are groups 4 to 6 as in the
    // other pattern, which lets one piece of code below read the time for both.
    static const QRegularExpression mdy(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})"
                       "(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const QString t = text.trimmed();
    int y = 0, m = 0, d = 0;
    QRegularExpressionMatch mt = ymd.match(t);
    if (mt.hasMatch()) {
        y = mt.captured(1).toInt();
        m = mt.captured(2).toInt();
        d = mt.captured(3).toInt();
    } else {
        mt = mdy.match(t);
        if (!mt.hasMatch())
            return {};
        m = mt.captured(1).toInt();
        d = mt.captured(2).toInt();
        y = mt.captured(3).toInt();
    }
    const QDate date(y, m, d);
    if (!date.isValid())
        return {};
    QTime time(0, 0);
    if (!mt.captured(4).isEmpty()) {
        // The fraction is filled up to three digits, because ".5" means 500 ms and would otherwise
        // be read as 5. The month-first pattern has no group 7 and so gives 0.
        QString ms = mt.capturedLength(7) > 0 ? mt.captured(7) : QString();
        while (!ms.isEmpty() && ms.size() < 3)
            ms += QLatin1Char('0');
        // Seconds that were not typed are an empty capture, which toInt turns into 0.
        time = QTime(mt.captured(4).toInt(), mt.captured(5).toInt(), mt.captured(6).toInt(), ms.toInt());
        if (!time.isValid())
            return {};
    }
    return QDateTime(date, time);
}

QString dateTimeText(const QDateTime& dt) {
    return dt.time().msec() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                            : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime parseDateText(const QString& text) {
    const QDateTime dt = parseDateTime(text);
    if (dt.isValid())
        return dt;
    // yyyyMMdd, as typed without separators.
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})((?:\\s+|T).*)?$"));
    const QRegularExpressionMatch m = compact.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    // "20240305 14:30" becomes "2024-03-05 14:30" and is read again, so range checks and the time
    // are handled in one place. The fourth part keeps its leading blank or "T"; a tail that is no
    // time makes the result invalid.
    return parseDateTime(
        QStringLiteral("%1-%2-%3%4").arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4)));
}

QString storedDateText(const QDateTime& dt) {
    const QDate date = dt.date();
    const QTime time = dt.time();
    // The digit writer has room for exactly four year digits, so other years and invalid values
    // are left to Qt's formatting.
    if (!date.isValid() || !time.isValid() || date.year() < 1000 || date.year() > 9999)
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QString text = dayText(date);
    // Growing the text leaves positions 10 to 18 undefined, so each must be written below. The
    // pointer is taken afterwards because resizing can move the buffer.
    text.resize(19);
    QChar* out = text.data();
    out[10] = QLatin1Char(' ');
    putTwo(out + 11, time.hour());
    out[13] = QLatin1Char(':');
    putTwo(out + 14, time.minute());
    out[16] = QLatin1Char(':');
    putTwo(out + 17, time.second());
    return text;
}

QString dayText(const QDate& date) {
    // Written digit by digit: a list shows a date in every row of every page.
    if (!date.isValid() || date.year() < 1000 || date.year() > 9999)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    // The buffer starts with undefined contents; the writes below fill all ten positions.
    QString text(10, Qt::Uninitialized);
    QChar* out = text.data();
    putTwo(out, date.year() / 100);
    putTwo(out + 2, date.year() % 100);
    out[4] = QLatin1Char('-');
    putTwo(out + 5, date.month());
    out[7] = QLatin1Char('-');
    putTwo(out + 8, date.day());
    return text;
}

void readLocalZoneOnce() {
    static std::once_flag once;
    // Threads arriving during the first call wait until it has finished, so none goes on with the
    // setting half made.
    std::call_once(once, [] {
        if (!qEnvironmentVariableIsSet("TZ")) {
            qputenv("TZ", ":/etc/localtime");
            // Makes the C library take in the TZ value just set.
            tzset();
        }
    });
}

namespace {

bool isDateVariant(const QVariant& v) {
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
}

// A plain day counts as its first moment, so it can be compared with a date and time. Text goes
// through parseDateTime, not parseDateText, so eight digits without separators are not a date
// here.
QDateTime asDateTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    return parseDateTime(v.toString());
}

std::optional<double> asNumber(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1.0 : 0.0;
    if (isNumber(v))
        return v.toDouble();
    return parseNumber(v.toString());
}

// Only the end is trimmed; leading blanks still count in a comparison.
QString rtrimmed(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

}  // namespace

// A null input and a failed conversion both return null, so only ok tells them apart.
QVariant toType(const QVariant& value, int type, bool* ok) {
    if (ok)
        *ok = true;
    if (!value.isValid() || value.isNull())
        return QVariant();
    auto fail = [&]() {
        if (ok)
            *ok = false;
        return QVariant();
    };
    switch (type) {
        case adSmallInt:
        case adInteger:
        case adUnsignedTinyInt:
        case adBigInt: {
            const auto n = asNumber(value);
            if (!n)
                return fail();
            // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
            const double r = std::round(*n);
            // The bound lies just under the 64-bit limit of about 9.22e18; casting a double beyond
            // that limit is undefined behaviour.
            if (std::fabs(r) > 9.2e18)
                return fail();
            const qlonglong l = static_cast<qlonglong>(r);
            // A result too large for int is kept as a 64-bit value instead of failing: 3000000000
            // for adInteger comes back as qlonglong. adBigInt gives qlonglong even for small
            // numbers.
            if (type != adBigInt && l >= std::numeric_limits<int>::min() &&
                l <= std::numeric_limits<int>::max())
                return QVariant(static_cast<int>(l));
            return QVariant(l);
        }
        case adSingle:
        case adDouble:
        case adCurrency:
        case adNumeric: {
            const auto n = asNumber(value);
            if (!n)
                return fail();
            return QVariant(*n);
        }
        case adBoolean: {
            if (value.typeId() == QMetaType::Bool)
                return value;
            if (isNumber(value))
                return QVariant(value.toDouble() != 0.0);
            const QString t = value.toString().trimmed();
            // The words are tried before numbers, so the "True" and "False" that asText writes
            // convert back. Of other texts, "-1" is true, "0" is false and "yes" fails.
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return QVariant(true);
            if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return QVariant(false);
            const auto n = parseNumber(t);
            if (!n)
                return fail();
            return QVariant(*n != 0.0);
        }
        case adDBTimeStamp: {
            const QDateTime dt = asDateTime(value);
            if (!dt.isValid())
                return fail();
            return QVariant(dt);
        }
        case adChar:
        case adWChar:
        case adVarChar:
        case adLongVarChar:
        case adVarWChar:
            return QVariant(asText(value));
        // A type not listed above passes the value through unchanged, with ok left true.
        default:
            return value;
    }
}

QString asText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::Double:
        case QMetaType::Float:
            // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 reads "0.3".
            return QString::number(value.toDouble(), 'g', 15);
        case QMetaType::QDateTime:
            return dateTimeText(value.toDateTime());
        case QMetaType::QDate:
            return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        default:
            return value.toString();
    }
}

// The order of the attempts decides the result: two numbers, then a date on either side, then a
// number on either side, then text. An attempt whose other side cannot be read falls through to
// the next.
int compare(const QVariant& a, const QVariant& b) {
    if (isNumber(a) && isNumber(b)) {
        const double x = asNumber(a).value_or(0), y = asNumber(b).value_or(0);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDateVariant(a) || isDateVariant(b)) {
        const QDateTime x = asDateTime(a), y = asDateTime(b);
        if (x.isValid() && y.isValid())
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    // A number against text compares by value when the text is numeric, so 9 is below "10". Two
    // texts never get here as numbers: "10" sorts before "9".
    if (isNumber(a) || isNumber(b)) {
        const auto x = asNumber(a), y = asNumber(b);
        if (x && y)
            return *x < *y ? -1 : (*x > *y ? 1 : 0);
    }
    const int c = rtrimmed(asText(a)).compare(rtrimmed(asText(b)), Qt::CaseInsensitive);
    // QString's compare promises only the sign, so the result is brought to -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace orvo::db::values
