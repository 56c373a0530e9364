/*
 * Turns rows of values into a column store: each column keeps its distinct values once, as sorted
 * members, and each row holds only a member's code. SourceBuilder takes whole rows through
 * addRow(), or one column at a time through its setters followed by endRow(). Each value is looked
 * up in an index for its kind and gets a provisional id in order of first appearance. finish()
 * comes last: it sorts the members with compareValues() and rewrites the ids as ranks, so
 * comparing two codes of a column compares their values. The resulting Source answers look-ups by
 * column name and member key.
 */
#include "platform/pivot/Source.h"

#include "platform/db/Connection.h"
#include "platform/pivot/FlatIndex.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <unordered_map>

namespace orvo::pivot {

namespace {

// Declared in sort order: compareValues() ranks values of different categories by these numbers,
// so nulls come first, then numbers, dates, Booleans and text. Moving an entry changes the codes
// that finish() hands out.
enum Category { CatNull, CatNumber, CatDate, CatBool, CatText };

Category categoryOf(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return CatNull;
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Float:
        case QMetaType::Double:
            return CatNumber;  // NaN too: a value of its own, after every other number
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            return CatDate;
        case QMetaType::Bool:
            return CatBool;
        // Strings land here, and so does any type not listed above, which then counts as whatever
        // toString() makes of it.
        default:
            return CatText;
    }
}

// A whole number a double cannot hold exactly (beyond 2^53 either way): kept, compared and shown as
// itself, never rounded into its neighbour.
bool isWideInteger(const QVariant& v, qint64* value = nullptr) {
    switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong: {
            constexpr qint64 kExact = qint64(1) << 53;
            const qint64 x = v.toLongLong();
            // 9007199254740992 (2^53) still counts as exact, 9007199254740993 is wide. The
            // narrower integer types cannot get this far, so they fall to the default.
            if (x >= -kExact && x <= kExact)
                return false;
            if (value)
                *value = x;
            return true;
        }
        default:
            return false;
    }
}

// A number's value for ordering: exact for every 64-bit integer.
long double numberOf(const QVariant& v) {
    qint64 wide = 0;
    return isWideInteger(v, &wide) ? static_cast<long double>(wide) : static_cast<long double>(v.toDouble());
}

// A plain date becomes the first moment of its day, so dates and date-times can be compared and
// keyed together.
QDateTime dateOf(const QVariant& v) {
    return v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

// Text by Unicode code point: UTF-16 orders the code points above U+FFFF (surrogates) before
// U+E000..U+FFFF, so both ranges are shifted into code-point order.
int codePointUnit(char16_t u) {
    // U+E000..U+FFFF move down to D800..F7FF and the surrogates D800..DFFF move up to F800..FFFF.
    // The two ranges swap places without overlapping, so different units stay different.
    if (u >= 0xE000)
        return u - 0x800;
    if (u >= 0xD800)
        return u + 0x2000;
    return u;
}

// The first differing unit decides, by number alone: case counts and no locale is involved. When
// one text begins the other, the shorter comes first, "ab" before "abc".
int compareCodePoints(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    const QChar* pa = a.constData();
    const QChar* pb = b.constData();
    for (qsizetype i = 0; i < n; ++i) {
        if (pa[i] != pb[i])
            return codePointUnit(pa[i].unicode()) < codePointUnit(pb[i].unicode()) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The order behind the sort in finish(): category first, then the value within it. It has to stay
// consistent for every pair of values, because std::sort has undefined behaviour with a comparison
// that contradicts itself.
int compareValues(const QVariant& a, const QVariant& b) {
    const Category ca = categoryOf(a), cb = categoryOf(b);
    if (ca != cb)
        return ca < cb ? -1 : 1;
    switch (ca) {
        case CatNull:
            return 0;
        case CatNumber: {
            const long double x = numberOf(a), y = numberOf(b);
            // Every plain comparison with a NaN is false, which would make it look equal to all
            // numbers and break the sort. Two NaNs are equal here, and one NaN goes after any
            // other number.
            if (std::isnan(x) || std::isnan(y))
                return std::isnan(x) == std::isnan(y) ? 0 : (std::isnan(x) ? 1 : -1);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case CatDate: {
            const QDateTime x = dateOf(a), y = dateOf(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case CatBool:
            return a.toBool() == b.toBool() ? 0 : (a.toBool() ? 1 : -1);
        case CatText:
            return compareCodePoints(a.toString(), b.toString());
    }
    return 0;
}

// The bit pattern serves as the index key, so numbers match exactly or not at all: 0.1 + 0.2 and
// 0.3 are two members.
uint64_t numberBits(double x) {
    if (x == 0.0)
        x = 0.0;  // -0.0 and 0.0 are one member
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

}  // namespace

// Identifies a member by its value alone, independent of its code. The prefix keeps the kinds
// apart: the number 1 is "n:1", the text "1" is "s:1", and a null is "null" while the text "null"
// is "s:null".
QString memberKey(const QVariant& value) {
    switch (categoryOf(value)) {
        case CatNull:
            return QStringLiteral("null");
        case CatNumber: {
            qint64 wide = 0;
            if (isWideInteger(value, &wide))
                return QLatin1String("n:") + QString::number(wide);
            const double x = value.toDouble();
            if (std::isnan(x))
                return QStringLiteral("n:NaN");
            // 17 significant digits are enough to tell any two doubles apart, so 0.1 becomes
            // "n:0.10000000000000001". An int 5 and a double 5.0 both give "n:5".
            return QLatin1String("n:") + QString::number(x == 0.0 ? 0.0 : x, 'g', 17);
        }
        case CatDate:
            // Milliseconds are part of the key, the time zone is not: date-times with the same
            // clock reading share one key.
            return QLatin1String("d:") + dateOf(value).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
        case CatBool:
            return value.toBool() ? QStringLiteral("b:1") : QStringLiteral("b:0");
        case CatText:
            return QLatin1String("s:") + value.toString();
    }
    return {};
}

// Text for display, not for identity, since different members can read the same:
// 0.30000000000000004 shows as "0.3", and date-times lose their milliseconds. Use memberKey() to
// tell members apart.
QString memberText(const QVariant& value) {
    switch (categoryOf(value)) {
        case CatNull:
            return {};
        case CatNumber: {
            qint64 wide = 0;
            if (isWideInteger(value, &wide))
                return QString::number(wide);
            const double x = value.toDouble();
            if (std::isnan(x))
                return QStringLiteral("NaN");
            // The limit is tested first, so the cast below always fits a qint64; an infinity fails
            // it and is never cast. Negative zero passes and shows as "0".
            if (std::fabs(x) < 1e15 && x == std::floor(x))
                return QString::number(qint64(x));
            return QString::number(x, 'g', 15);
        }
        case CatDate: {
            const QDateTime dt = dateOf(value);
            // A time of exactly midnight is taken as a date without a time.
            return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                            : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        case CatBool:
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case CatText:
            return value.toString();
    }
    return {};
}

// A NaN is turned away although categoryOf() files it under numbers; infinities pass.
bool isNumberValue(const QVariant& value) {
    return categoryOf(value) == CatNumber && !std::isnan(value.toDouble());
}

// memberText() does not put this in: a null gives empty text there, just as an empty string does.
QString blankMemberCaption() {
    return QStringLiteral("(空白)");
}

// The exact spelling wins, so columns "Name" and "name" can both be reached; only then is case
// ignored. Gives -1 when neither matches.
int Source::columnIndex(const QString& name) const {
    const auto exact = m_byName.constFind(name);
    if (exact != m_byName.constEnd())
        return *exact;
    return m_byFoldedName.value(name.toCaseFolded(), -1);
}

QString Source::memberKey(int column, int member) const {
    return pivot::memberKey(this->member(column, member));
}

// Codes are ranks within one set of data and shift when its members change, so a member remembered
// from elsewhere is found again by key. This builds a key for each member until one matches; -1
// means the value does not occur. The column must be a valid index.
int Source::findMember(int column, const QString& key) const {
    const Column& col = m_columns[size_t(column)];
    for (size_t m = 0; m < col.members.size(); ++m)
        if (pivot::memberKey(col.members[m]) == key)
            return int(m);
    return -1;
}

// An estimate: arrays count with their capacity, not their size, and strings with two bytes per
// UTF-16 unit plus a flat 24. Column names and the name look-ups are left out.
qint64 Source::memoryUsed() const {
    qint64 bytes = sizeof(Source);
    for (const Column& c : m_columns) {
        bytes += qint64(c.codes.capacity() * sizeof(int32_t) + c.numbers.capacity() * sizeof(double) +
                        c.members.capacity() * sizeof(QVariant));
        for (const QVariant& v : c.members)
            if (v.typeId() == QMetaType::QString)
                bytes += qint64(v.toString().size()) * 2 + 24;
    }
    return bytes;
}

// Takes all rows of the recordset, whatever filter or sort is set on it.
std::shared_ptr<const Source> Source::fromRecordset(const db::Recordset& rs) {
    QList<SourceColumn> columns;
    for (int c = 0; c < rs.fieldCount(); ++c)
        columns.append(SourceColumn{rs.field(c).name, rs.field(c).type});
    SourceBuilder builder(columns);
    QList<QVariantList> rows;
    if (rs.filter().isEmpty() && rs.sort().isEmpty()) {
        rows = rs.visibleRows();
    } else {
        // The filter and sort are cleared on a clone, so the caller's recordset keeps its own.
        db::Recordset copy = rs.clone();
        copy.setFilter(QString());
        copy.setSort(QString());
        rows = copy.visibleRows();
    }
    builder.reserve(int(rows.size()));
    for (const QVariantList& row : rows)
        builder.addRow(row);
    return builder.finish();
}

// --- Builder -------------------------------------------------------------------------------------

struct SourceBuilder::Private {
    // One column under construction. All its indexes share one numbering, the position in
    // `members`, so an id found through any of them can be used as a code.
    struct Col {
        QString name;
        int type = db::adVarWChar;
        ColumnArray<int32_t> codes;  // provisional member ids until finish()
        // Either empty or one entry for each ended row, in step with `codes`.
        ColumnArray<double> numbers;
        std::vector<QVariant> members;  // by provisional id
        int nullId = -1;
        FlatIndex numberIds;  // by the number's bits (a NaN, the one number whose bits can be the
                              // index's empty key, is never looked up there)
        std::unordered_map<qint64, int32_t> wideIds;  // whole numbers beyond 2^53
        int32_t nanId = -1;
        QHash<QString, int32_t> textIds;  // text values
        // Texts read as the engine's UTF-8 bytes: the hash of the bytes to the member, whose bytes
        // are kept to tell a hash shared by two texts (then the text is decoded and found by
        // textIds). A text is decoded once, when its bytes are first seen.
        FlatIndex byteIds;
        std::string textBytes;                              // every member's bytes, one after another
        std::vector<std::pair<size_t, qsizetype>> bytesAt;  // by member id: where its bytes are
        QHash<QString, int32_t> otherIds;                   // dates and Booleans, by key
        // The row being built.
        int32_t pendingCode = -1;
        // NaN here means that the row adds no number in this column.
        double pendingNumber = std::nan("");
        bool pendingSet = false;
    };
    std::vector<Col> cols;
    int rows = 0;
    qint64 memberBytes = 0;  // what the members and their look-up entries hold, roughly

    // Appends without looking for a duplicate; the caller must have missed the value in its index
    // first, and must record the returned id there.
    int32_t newMember(Col& c, const QVariant& v) {
        c.members.push_back(v);
        memberBytes += qint64(sizeof(QVariant)) + 48;
        if (v.typeId() == QMetaType::QString)
            memberBytes += qint64(v.toString().size()) * 2 + 24;
        return int32_t(c.members.size() - 1);
    }

    // Finds or makes the member for a value of any kind and leaves it pending; nothing reaches the
    // row arrays before endRow(). The number is cleared first, so that a value set earlier in the
    // same row leaves none behind.
    void set(Col& c, const QVariant& v) {
        c.pendingSet = true;
        c.pendingNumber = std::nan("");
        switch (categoryOf(v)) {
            case CatNull:
                if (c.nullId < 0)
                    c.nullId = newMember(c, QVariant());
                c.pendingCode = c.nullId;
                return;
            case CatNumber: {
                qint64 wide = 0;
                if (isWideInteger(v, &wide)) {
                    const auto [it, inserted] = c.wideIds.try_emplace(wide, 0);
                    if (inserted)
                        it->second = newMember(c, QVariant(qlonglong(wide)));
                    c.pendingCode = it->second;
                    // The member stays exact but the row's number is rounded to a double:
                    // 9007199254740993 is kept here as 9007199254740992.
                    c.pendingNumber = double(wide);
                    return;
                }
                if (std::isnan(v.toDouble())) {
                    // A NaN of the database is a member of its own; it adds nothing to sums.
                    if (c.nanId < 0)
                        c.nanId = newMember(c, QVariant(std::nan("")));
                    c.pendingCode = c.nanId;
                    return;
                }
                setNumber(c, v.toDouble());
                return;
            }
            case CatText:
                setText(c, v.toString());
                return;
            case CatDate:
            case CatBool: {
                const QString key = memberKey(v);
                auto it = c.otherIds.constFind(key);
                // The first value seen with a key becomes the member. A plain date is stored as a
                // date-time, so the members of a column do not mix the two types.
                c.pendingCode =
                    it != c.otherIds.constEnd()
                        ? *it
                        : *c.otherIds.insert(
                              key, newMember(c, v.typeId() == QMetaType::QDate ? QVariant(dateOf(v)) : v));
                return;
            }
        }
    }
    // For numbers handed in by a caller a NaN means "no value" and becomes the null member, unlike
    // in setDbNumber().
    void setNumber(Col& c, double x) {
        c.pendingSet = true;
        if (std::isnan(x)) {
            set(c, QVariant());
            return;
        }
        setRealNumber(c, x);
    }
    // A number that is no NaN.
    void setRealNumber(Col& c, double x) {
        if (x == 0.0)
            x = 0.0;
        bool inserted = false;
        // The index is given the id the new member is about to get, so newMember() has to follow
        // at once, before anything else is appended to `members`.
        const int32_t id = c.numberIds.findOrInsert(numberBits(x), int32_t(c.members.size()), &inserted);
        if (inserted) {
            newMember(c, QVariant(x));
            memberBytes -= 48;  // counted by the index's own size
        }
        c.pendingCode = id;
        c.pendingNumber = x;
    }
    // A number of the database: a NaN is a member of its own, as set() makes it.
    void setDbNumber(Col& c, double x) {
        c.pendingSet = true;
        if (std::isnan(x)) {
            set(c, QVariant(x));
            return;
        }
        setRealNumber(c, x);
    }
    // An empty text is a member of its own here, distinct from null.
    void setText(Col& c, const QString& t) {
        c.pendingSet = true;
        c.pendingNumber = std::nan("");
        auto it = c.textIds.constFind(t);
        c.pendingCode = it != c.textIds.constEnd() ? *it : *c.textIds.insert(t, newMember(c, QVariant(t)));
    }
    void setBytes(Col& c, QByteArrayView utf8) {
        c.pendingSet = true;
        c.pendingNumber = std::nan("");
        // The seed is fixed at 0, so equal bytes give equal hashes throughout the load. A hash
        // equal to the index's empty key is moved to 0; should other bytes share that, the
        // comparison below tells them apart.
        uint64_t hash = qHashBits(utf8.data(), size_t(utf8.size()), 0);
        if (hash == FlatIndex::kEmpty)
            hash = 0;
        const int32_t found = c.byteIds.find(hash);
        if (found >= 0) {
            const auto [at, size] = c.bytesAt[size_t(found)];
            // Equal hashes prove nothing by themselves: only the same length and the same bytes
            // settle the member without decoding.
            if (size == utf8.size() && std::memcmp(c.textBytes.data() + at, utf8.data(), size_t(size)) == 0) {
                c.pendingCode = found;
                return;
            }
        }
        // Bytes not seen yet (or bytes whose hash other bytes have): the text decides the member.
        setText(c, QString::fromUtf8(utf8));
        // Ids are shared with nulls, numbers and texts set by other ways, so `bytesAt` may lag
        // behind `members`. Size -1 marks a member whose bytes are not recorded.
        c.bytesAt.resize(c.members.size(), {0, -1});
        auto& at = c.bytesAt[size_t(c.pendingCode)];
        // The second case arises with invalid UTF-8: the single bytes FF and FE both decode to
        // U+FFFD, hence to one member, which keeps only the bytes seen first.
        if (found >= 0 || at.second >= 0)
            return;  // the hash or the member has other bytes: these go the slow way each time
        bool inserted = false;
        c.byteIds.findOrInsert(hash, c.pendingCode, &inserted);
        // The offset must be taken before the append moves the end. It is an offset and not a
        // pointer because `textBytes` may move as it grows.
        at = {c.textBytes.size(), utf8.size()};
        c.textBytes.append(utf8.data(), size_t(utf8.size()));
        memberBytes += utf8.size();
    }
};

SourceBuilder::SourceBuilder(const QList<SourceColumn>& columns) : d(std::make_unique<Private>()) {
    d->cols.resize(size_t(columns.size()));
    for (qsizetype c = 0; c < columns.size(); ++c) {
        d->cols[size_t(c)].name = columns.at(c).name;
        d->cols[size_t(c)].type = columns.at(c).type;
    }
}

// Defined after Private, because destroying it needs the complete type.
SourceBuilder::~SourceBuilder() = default;

void SourceBuilder::reserve(int rows) {
    // Numbers are kept only from a column's first number on (endRow()).
    for (Private::Col& c : d->cols)
        c.codes.reserve(size_t(rows));
}

// Can be asked between rows to watch a load grow. The hash tables that report no size are covered
// by the flat 48 per member in newMember().
qint64 SourceBuilder::memoryUsed() const {
    qint64 bytes = d->memberBytes;
    for (const Private::Col& c : d->cols)
        bytes +=
            qint64(c.codes.capacity() * sizeof(int32_t) + c.numbers.capacity() * sizeof(double) +
                   c.numberIds.bytes() + c.byteIds.bytes() + c.bytesAt.capacity() * sizeof(c.bytesAt[0]));
    return bytes;
}

// Counts ended rows only; a row still being filled is not in it.
int SourceBuilder::rowCount() const {
    return d->rows;
}

// A short row is filled up with nulls, and values beyond the last column are ignored.
void SourceBuilder::addRow(const QVariantList& values) {
    for (size_t c = 0; c < d->cols.size(); ++c)
        d->set(d->cols[c], c < size_t(values.size()) ? values.at(qsizetype(c)) : QVariant());
    endRow();
}

// Does the same for a row straight from the database, without wrapping its numbers and texts in a
// QVariant first. Text goes in as raw bytes, so a repeated text normally costs a hash and a
// comparison instead of a decoding.
void SourceBuilder::addRow(const db::RawRow& row) {
    const int n = row.count();
    for (int i = 0; i < int(d->cols.size()); ++i) {
        Private::Col& c = d->cols[size_t(i)];
        switch (i < n ? row.kind(i) : db::RawRow::Kind::Null) {
            case db::RawRow::Kind::Null:
                d->set(c, QVariant());
                break;
            case db::RawRow::Kind::Number:
                d->setDbNumber(c, row.number(i));
                break;
            case db::RawRow::Kind::Text:
                d->setBytes(c, row.text(i));
                break;
            case db::RawRow::Kind::Other:
                d->set(c, row.value(i));
                break;
        }
    }
    endRow();
}

// Set a column at most once per row: a second call replaces the row's value, but the first value
// stays among the members. The column must be a valid index.
void SourceBuilder::setValue(int column, const QVariant& value) {
    d->set(d->cols[size_t(column)], value);
}

void SourceBuilder::setText(int column, const QString& text) {
    d->setText(d->cols[size_t(column)], text);
}

// A NaN becomes null here, while setValue() with a NaN makes the separate NaN member.
void SourceBuilder::setNumber(int column, double number) {
    d->setNumber(d->cols[size_t(column)], number);
}

// Moves every column's pending value into the arrays. All columns grow together, so each has one
// code per row; a column that was not set gets null.
void SourceBuilder::endRow() {
    for (Private::Col& c : d->cols) {
        if (!c.pendingSet)
            d->set(c, QVariant());
        c.codes.push_back(c.pendingCode);
        // A column keeps numbers from its first number on, NaN for the rows before it; a column
        // that never holds a number keeps none.
        if (c.numbers.empty() && !std::isnan(c.pendingNumber)) {
            c.numbers.reserve(c.codes.capacity());
            // `rows` does not count the current row yet. If the third row brings the first number,
            // 7, two NaNs go in here and the 7 follows below.
            c.numbers.assign(size_t(d->rows), std::nan(""));
        }
        // The second test is for a number in the very first row: there the fill above adds nothing
        // and `numbers` is still empty.
        if (!c.numbers.empty() || !std::isnan(c.pendingNumber))
            c.numbers.push_back(c.pendingNumber);
        c.pendingSet = false;
    }
    // Raised only after the loop, which needs the count of earlier rows.
    ++d->rows;
}

// Moves the data out instead of copying it and empties each column once it is done, which keeps
// the peak memory down. The builder is spent afterwards.
std::shared_ptr<const Source> SourceBuilder::finish() {
    auto source = std::make_shared<Source>();
    source->m_rows = d->rows;
    source->m_columns.resize(d->cols.size());
    for (size_t i = 0; i < d->cols.size(); ++i) {
        Private::Col& in = d->cols[i];
        Source::Column& out = source->m_columns[i];
        out.name = in.name;
        out.type = in.type;
        // A name is found as its first column.
        if (!source->m_byName.contains(out.name))
            source->m_byName.insert(out.name, int(i));
        if (!source->m_byFoldedName.contains(out.name.toCaseFolded()))
            source->m_byFoldedName.insert(out.name.toCaseFolded(), int(i));
        // Members in sort order; provisional ids become ranks.
        std::vector<int32_t> order(in.members.size());
        std::iota(order.begin(), order.end(), 0);
        // `order` lists the old ids by value and `rank` is its inverse. Ids 0 "b", 1 null, 2 "a"
        // give order 1, 2, 0 and rank 2, 0, 1, so the codes 0, 1, 2, 0 become 2, 0, 1, 2.
        std::sort(order.begin(), order.end(),
                  [&](int32_t a, int32_t b) { return compareValues(in.members[a], in.members[b]) < 0; });
        std::vector<int32_t> rank(in.members.size());
        out.members.reserve(in.members.size());
        for (size_t r = 0; r < order.size(); ++r) {
            rank[size_t(order[r])] = int32_t(r);
            // Moving is possible only now that sorting is over, as the comparison reads
            // `in.members`. Each old id occurs once in `order`, so no member is moved twice.
            out.members.push_back(std::move(in.members[size_t(order[r])]));
        }
        out.hasNull = in.nullId >= 0;
        // Holds for a column of nothing but nulls too, and for one without rows. A NaN counts as a
        // number here.
        out.numeric = std::all_of(out.members.begin(), out.members.end(), [](const QVariant& v) {
            const Category c = categoryOf(v);
            return c == CatNull || c == CatNumber;
        });
        out.codes = std::move(in.codes);
        // Since nulls sort first, the null member, if there is one, always ends up with code 0.
        for (int32_t& code : out.codes)
            code = rank[size_t(code)];
        // A column without a single number keeps no numbers.
        const bool anyNumber = std::any_of(out.members.begin(), out.members.end(),
                                           [](const QVariant& v) { return categoryOf(v) == CatNumber; });
        // A column whose only numbers are NaN gets here with `numbers` still empty, so readers
        // must check for that and not rely on `numeric`.
        if (anyNumber)
            out.numbers = std::move(in.numbers);
        in = Private::Col();
    }
    return source;
}

}  // namespace orvo::pivot
