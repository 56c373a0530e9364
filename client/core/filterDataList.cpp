#include "client/core/filterDataList.h"

#include "client/core/Administrator.h"
#include "client/core/DE.h"
#include "client/core/MainClassData.h"
#include "client/core/MainClassUi.h"
#include "platform/core/Gbk.h"

#include <QLocale>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace orvo::client {

namespace filterDataList {

using orvo::db::DbError;
using orvo::db::Field;
using orvo::db::Recordset;

namespace {

Source common(const char* getter, const char* table, const char* column) {
    return Source{QLatin1String(getter), QLatin1String(table), QLatin1String(column), Query::Common};
}

Source own(const char* getter, const char* table, const char* column, Query query) {
    return Source{QLatin1String(getter), QLatin1String(table), QLatin1String(column), query};
}

QString rtrimBlanks(const QString& s) {
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
        --end;
    return s.left(end);
}

// The order key of a text: its code page 936 bytes with letters folded to upper case and trailing
// blanks dropped (the comparison the database's Chinese collation made).
QByteArray orderKey(const QString& s) {
    return orvo::core::Gbk::encode(rtrimBlanks(s).toUpper());
}

// Whether the source's values are trimmed of blanks (leading and trailing spaces), blank ones
// left out.
bool trimmed(const Source& s) {
    return s.query != Query::ModelGauge && s.query != Query::FixSize && s.query != Query::Active;
}

// The statement of a source as it stands (see sqlFor).
QString statementOf(const Source& s) {
    const QString& t = s.table;
    const QString& c = s.column;
    switch (s.query) {
        case Query::Common:
        case Query::Psn:
        case Query::ProUseDept: {
            QString sql =
                QStringLiteral("select distinct %1 as v from %2 where visible = 1 and %1 is not null")
                    .arg(c, t);
            if (s.query == Query::Psn)
                sql += QStringLiteral(" and account is not null and ") + administrator::notAdministrator();
            if (s.query == Query::ProUseDept)
                sql += QStringLiteral(" and valid = 1");
            return sql;
        }
        case Query::ModelGauge:
            return QStringLiteral(
                       "select distinct %1 as v from %2 where visible = 1"
                       " and %1 is not null and ltrim(rtrim(%1)) <> ''")
                .arg(c, t);
        case Query::FixSize:
            return QStringLiteral(
                "select distinct fixSize as v from sto_proStoreInfo"
                " where fixSize <> 0 and fixSize is not null");
        case Query::IngotToken:
            return QStringLiteral(
                "select distinct ingotInDetail.token as v from ingotInDetail"
                " inner join ingotIn on ingotIn.id = ingotInDetail.mainID"
                " where ingotIn.visible = 1 and ingotInDetail.visible = 1 and ingotIn.valid = 1"
                " and ingotInDetail.token is not null");
        case Query::UseDept:
            return QStringLiteral(
                "select distinct ingotOut.useDept as v from ingotOutDetail"
                " inner join ingotOut on ingotOut.id = ingotOutDetail.mainID"
                " where ingotOut.visible = 1 and ingotOutDetail.visible = 1 and ingotOut.valid = 1"
                " and ingotOut.useDept is not null");
        case Query::Active:
            return QStringLiteral(
                "select distinct (CASE WHEN active = 0 THEN '非活动' WHEN active = 1 THEN '活动'"
                " WHEN active is null THEN '非活动' END) as v from customer");
    }
    return QString();
}

// The statement of a source. The values of a trimmed source are read distinct as stored and
// trimmed here, where they are put in order anyway: the engine then tells them apart by the column
// alone instead of trimming every row first, and asked for them in the column's order it reads
// them distinct off an index over it, where there is one, rather than hashing every row.
QString sqlFor(const Source& s) {
    return statementOf(s) + (trimmed(s) ? QStringLiteral(" order by 1") : QString());
}

// A fix size as the pick list shows it: the shortest text that gives the number back.
QString fixSizeText(const QVariant& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return rtrimBlanks(v.toString()).trimmed();
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

Recordset emptyResult(const Source& s, int definedSize) {
    return Recordset(QList<Field>{Field{s.column, orvo::db::adVarWChar, definedSize}});
}

}  // namespace

int compareText(const QVariant& a, const QVariant& b) {
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return int(bn) - int(an);
    const QByteArray ka = orderKey(a.toString());
    const QByteArray kb = orderKey(b.toString());
    if (ka < kb)
        return -1;
    if (kb < ka)
        return 1;
    return 0;
}

const QList<Source>& sources() {
    static const QList<Source> list{
        common("getToken", "pro_Token", "token"),
        common("getCatlog", "pro_Catlog", "catlog"),
        own("getFixSize", "sto_proStoreInfo", "fixSize", Query::FixSize),
        common("getTeam", "team", "name"),
        common("getWorkShop", "workShop", "name"),
        common("getModelToken", "modelIn", "token"),
        common("getModelCatlog", "modelCatlog", "catlog"),
        common("getOxColor", "pro_OxColor", "oxColor"),
        common("getMetal", "pro_Metal", "metal"),
        common("getPos", "sto_Pos", "pos"),
        own("getPsn", "person", "name", Query::Psn),
        common("getDept", "department", "deptName"),
        common("getInType", "sto_InType", "inType"),
        common("getOutType", "sto_OutType", "outType"),
        common("getIngotMetal", "pro_Metal", "metal"),
        own("getIngotToken", "ingotInDetail", "token", Query::IngotToken),
        own("getUseDept", "ingotOutDetail", "useDept", Query::UseDept),
        common("getModelApproach", "modelTest", "approach"),
        common("getModelCheckPsn", "modelTest", "checkPsn"),
        common("getModelLostReason", "modelTest", "lostReason"),
        common("getModelMachine", "modelTest", "machine"),
        common("getModelOperator", "modelTest", "operator"),
        common("getModelResult", "modelTest", "result"),
        common("getModelBug", "modelFix", "bug"),
        common("getModelFixPsn", "modelFix", "fixPsn"),
        common("getModelFixWay", "modelFix", "fixWay"),
        common("getModelFixSendPsn", "modelFix", "sendPsn"),
        common("getModelMadeCorp", "modelIn", "madeCorp"),
        common("getModelRejectPsn", "modelReject", "rejectPsn"),
        common("getModelRejectReason", "modelReject", "rejectReason"),
        own("getModelGauge", "modelIn", "gauge", Query::ModelGauge),
        common("getModelMetal", "modelIn", "metal"),
        own("getProUseDept", "sto_Out", "useDept", Query::ProUseDept),
        own("getActive", "customer", "active", Query::Active),
        common("getCstAddress", "customer", "address"),
        common("getArea", "area", "area"),
        common("getChief", "customer", "chief"),
        common("getConactorName", "conactor", "name"),
        common("getCstName", "customer", "name"),
        common("getCstSimpleName", "customer", "simpleName"),
    };
    return list;
}

const Source* findSource(const QString& getter) {
    for (const Source& s : sources())
        if (s.getter.compare(getter, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

namespace {

// The values of a pick list as they are read, each text kept once in one buffer rather than in
// strings of its own: a list of 100,000 names makes no allocation per name until it is shown.
class PickValues {
public:
    // One value: null, or its text (UTF-16), its plain code-page bytes and its order key (the
    // bytes with letters folded to upper case and trailing blanks dropped), the key's first eight
    // bytes in front for a quick comparison.
    struct Entry {
        quint64 prefix = 0;
        quint32 key = 0, keyLength = 0;
        quint32 bytes = 0, bytesLength = 0;
        quint32 text = 0, textLength = 0;
        bool null = false;
    };

    void addNull() {
        Entry e;
        e.null = true;
        m_entries.push_back(e);
    }
    // The UTF-8 text of the engine, decoded into the buffer; false when trimming leaves nothing.
    // `fold`: the order key folds letter case and drops trailing blanks (texts), or is the bytes
    // themselves (fix sizes).
    bool addUtf8(QByteArrayView utf8, bool trim, bool fold) {
        const size_t at = m_texts.size();
        m_texts.resize(at + size_t(utf8.size()));
        QChar* begin = reinterpret_cast<QChar*>(m_texts.data() + at);
        const QChar* end = m_decoder.appendToBuffer(begin, utf8);
        m_texts.resize(at + size_t(end - begin));
        return add(at, trim, fold);
    }
    bool addText(const QString& text, bool trim, bool fold) {
        const size_t at = m_texts.size();
        m_texts.insert(m_texts.end(), text.utf16(), text.utf16() + text.size());
        return add(at, trim, fold);
    }

    // The entries in order: Null first, then by order key, equal keys by their plain bytes.
    void sort() {
        std::sort(m_entries.begin(), m_entries.end(), [this](const Entry& a, const Entry& b) {
            if (a.null || b.null)
                return a.null && !b.null;
            if (a.prefix != b.prefix)
                return a.prefix < b.prefix;
            if (const int c = compare(a.key, a.keyLength, b.key, b.keyLength))
                return c < 0;
            return compare(a.bytes, a.bytesLength, b.bytes, b.bytesLength) < 0;
        });
    }
    // Whether two entries are one value of the list (letter case and trailing blanks aside).
    bool same(const Entry& a, const Entry& b) const {
        return a.null == b.null &&
               (a.null || (a.prefix == b.prefix && compare(a.key, a.keyLength, b.key, b.keyLength) == 0));
    }
    const std::vector<Entry>& entries() const { return m_entries; }
    // The texts' buffer, for the entries' `text` places; the values keep none.
    std::vector<char16_t> takeTexts() { return std::move(m_texts); }

private:
    // The text that begins at `at` in the buffer and runs to its end, trimmed of spaces when asked.
    bool add(size_t at, bool trim, bool fold) {
        size_t begin = at, end = m_texts.size();
        if (trim) {
            while (begin < end && m_texts[begin] == u' ')
                ++begin;
            while (end > begin && m_texts[end - 1] == u' ')
                --end;
            if (begin == end) {
                m_texts.resize(at);
                return false;
            }
        }
        Entry e;
        e.text = quint32(at);
        e.textLength = quint32(end - begin);
        if (begin != at)
            std::copy(m_texts.begin() + qsizetype(begin), m_texts.begin() + qsizetype(end),
                      m_texts.begin() + qsizetype(at));
        m_texts.resize(at + e.textLength);
        const QStringView text(m_texts.data() + at, qsizetype(e.textLength));
        e.bytes = quint32(m_codes.size());
        orvo::core::Gbk::append(text, m_codes);
        e.bytesLength = quint32(m_codes.size()) - e.bytes;
        // Most names have no letter to fold and no trailing blank: their key is their bytes,
        // found without making the folded text.
        const bool plain =
            !fold || (!text.endsWith(u' ') && std::none_of(text.begin(), text.end(), [](QChar ch) {
                return ch.isSurrogate() || ch.isLower() || ch.isTitleCase() ||
                       QChar::toUpper(ch.unicode()) != ch.unicode();
            }));
        if (plain) {
            e.key = e.bytes;
            e.keyLength = e.bytesLength;
        } else {
            e.key = quint32(m_codes.size());
            orvo::core::Gbk::append(rtrimBlanks(text.toString()).toUpper(), m_codes);
            e.keyLength = quint32(m_codes.size()) - e.key;
        }
        for (quint32 i = 0; i < 8; ++i)
            e.prefix = (e.prefix << 8) | (i < e.keyLength ? quint8(m_codes[e.key + i]) : 0);
        m_entries.push_back(e);
        return true;
    }
    // Byte order of two runs of the code buffer, a shorter run first where one begins the other.
    int compare(quint32 a, quint32 aLength, quint32 b, quint32 bLength) const {
        if (const int c = std::memcmp(m_codes.data() + a, m_codes.data() + b, std::min(aLength, bLength)))
            return c;
        return aLength < bLength ? -1 : aLength > bLength ? 1 : 0;
    }

    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    std::vector<char16_t> m_texts;
    QByteArray m_codes;
    std::vector<Entry> m_entries;
};

}  // namespace

struct PickTexts::Data {
    struct Span {
        quint32 at = 0, length = 0;
    };
    std::vector<char16_t> texts;
    std::vector<Span> rows;
    bool firstNull = false;
    int definedSize = 0;
    int longest = 1;
};

PickTexts::PickTexts(std::shared_ptr<const Data> data) : m_d(std::move(data)) {}

int PickTexts::size() const {
    return m_d ? int(m_d->rows.size()) : 0;
}

bool PickTexts::isNull(int row) const {
    return row == 0 && m_d && m_d->firstNull;
}

QString PickTexts::text(int row) const {
    if (row < 0 || row >= size() || isNull(row))
        return QString(QLatin1String(""));
    const Data::Span& s = m_d->rows[size_t(row)];
    return QString(reinterpret_cast<const QChar*>(m_d->texts.data() + s.at), qsizetype(s.length));
}

int PickTexts::definedSize() const {
    return m_d ? m_d->definedSize : 0;
}

int PickTexts::longest() const {
    return m_d ? m_d->longest : 1;
}

namespace {

// Reads a source's values; throws DbError.
std::shared_ptr<const PickTexts::Data> readTexts(const Source& source) {
    // The values are read as the engine hands them over: a text costs no QVariant on the way,
    // and a pick list of 100,000 names is read once, not held twice.
    const bool asText = source.query == Query::FixSize;  // fix sizes: plain text order
    const bool trim = trimmed(source);
    PickValues values;
    auto out = std::make_shared<PickTexts::Data>();
    DE::cn().readRows(
        sqlFor(source),
        [&](const QList<Field>& fields) {
            if (!fields.isEmpty() && orvo::db::isTextType(fields.first().type))
                out->definedSize = fields.first().definedSize;
        },
        [&](const orvo::db::RawRow& row) {
            if (row.kind(0) == orvo::db::RawRow::Kind::Null)
                values.addNull();
            else if (asText)
                values.addText(fixSizeText(row.value(0)), trim, false);
            else if (row.kind(0) == orvo::db::RawRow::Kind::Text)
                values.addUtf8(row.text(0), trim, true);
            else
                values.addText(row.value(0).toString(), trim, true);
            return true;
        });
    // One row per value under the comparison the lists use (letter case and trailing blanks
    // ignored): among equal ones the first in plain code order is kept, whatever order the
    // engine gave them in. Null sorts first.
    values.sort();
    out->rows.reserve(values.entries().size());
    const PickValues::Entry* last = nullptr;
    for (const PickValues::Entry& e : values.entries()) {
        if (last && values.same(*last, e))
            continue;
        last = &e;
        if (out->rows.empty())
            out->firstNull = e.null;
        out->rows.push_back({e.text, e.textLength});
        out->longest = std::max(out->longest, int(e.textLength));
    }
    out->texts = values.takeTexts();
    return out;
}

}  // namespace

PickTexts pickTexts(const Source& source) {
    try {
        return PickTexts(readTexts(source));
    } catch (const DbError& e) {
        mainClass::showError(e, source.getter);
    } catch (const std::exception& e) {
        mainClass::showError(e, source.getter);
    }
    return PickTexts();
}

Recordset pickList(const Source& source) {
    const PickTexts values = pickTexts(source);
    const int definedSize = values.definedSize();
    Recordset out =
        emptyResult(source, definedSize > 0 ? std::max(definedSize, values.longest()) : values.longest());
    for (int i = 0; i < values.size(); ++i)
        out.appendRaw(QVariantList{values.isNull(i) ? QVariant() : QVariant(values.text(i))});
    if (out.recordCount() > 0)
        out.moveFirst();
    return out;
}

PickTextsModel::PickTextsModel(PickTexts texts, QObject* parent)
    : QAbstractListModel(parent), m_texts(std::move(texts)) {}

int PickTextsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_texts.size();
}

QVariant PickTextsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return m_texts.text(index.row());
}

Recordset pickList(const QString& getter) {
    const Source* s = findSource(getter);
    return s ? pickList(*s) : Recordset();
}

// Every getter, in the module's order.
#define ORVO_PICK_LISTS(X)  \
    X(getToken)             \
    X(getCatlog)            \
    X(getFixSize)           \
    X(getTeam)              \
    X(getWorkShop)          \
    X(getModelToken)        \
    X(getModelCatlog)       \
    X(getOxColor)           \
    X(getMetal)             \
    X(getPos)               \
    X(getPsn)               \
    X(getDept)              \
    X(getInType)            \
    X(getOutType)           \
    X(getIngotMetal)        \
    X(getIngotToken)        \
    X(getUseDept)           \
    X(getModelApproach)     \
    X(getModelCheckPsn)     \
    X(getModelLostReason)   \
    X(getModelMachine)      \
    X(getModelOperator)     \
    X(getModelResult)       \
    X(getModelBug)          \
    X(getModelFixPsn)       \
    X(getModelFixWay)       \
    X(getModelFixSendPsn)   \
    X(getModelMadeCorp)     \
    X(getModelRejectPsn)    \
    X(getModelRejectReason) \
    X(getModelGauge)        \
    X(getModelMetal)        \
    X(getProUseDept)        \
    X(getActive)            \
    X(getCstAddress)        \
    X(getArea)              \
    X(getChief)             \
    X(getConactorName)      \
    X(getCstName)           \
    X(getCstSimpleName)

#define ORVO_PICK_LIST(name)                    \
    Recordset name() {                          \
        return pickList(QStringLiteral(#name)); \
    }
ORVO_PICK_LISTS(ORVO_PICK_LIST)
#undef ORVO_PICK_LIST

const Source* sourceOf(Recordset (*getter)()) {
#define ORVO_PICK_LIST(name) {&name, #name},
    static const std::pair<Recordset (*)(), const char*> getters[] = {ORVO_PICK_LISTS(ORVO_PICK_LIST)};
#undef ORVO_PICK_LIST
    for (const auto& [function, name] : getters)
        if (function == getter)
            return findSource(QLatin1String(name));
    return nullptr;
}

#undef ORVO_PICK_LISTS

}  // namespace filterDataList

}  // namespace orvo::client
