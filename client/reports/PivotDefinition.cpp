/*
 * Converts a pivot design to and from its XML text, and moves such text to and from files in code
 * page 936. toXml and fromXml share the namespace and the two name tables, so what one writes the
 * other recognises. stripConnectionString and fillConnectionString work on the raw text without
 * parsing it, and therefore depend on the exact tags toXml writes. readText and writeText know
 * nothing of the design: characters outside the code page leave as XML references, and it is
 * fromXml that turns them back.
 */
#include "client/reports/PivotDefinition.h"

#include "platform/core/Gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace orvo::client::pivotFile {

namespace {

const QString kNamespace = QStringLiteral("urn:orvo:pivot");
// Matched as plain text, so the prefix must stay the x that toXml declares for the namespace.
const QString kOpenTag = QStringLiteral("<x:ConnectionString>");
const QString kCloseTag = QStringLiteral("</x:ConnectionString>");

struct Name {
    pivot::Area area;
    const char* text;
};
// Also the order in which toXml writes the areas: row fields first, then column fields, then
// filters. Area::None has no entry, and fromXml uses it for an area it does not know.
const Name kAreas[] = {
    {pivot::Area::Row, "Row"}, {pivot::Area::Column, "Column"}, {pivot::Area::Filter, "Filter"}};

struct FunctionName {
    pivot::Aggregate aggregate;
    const char* text;
};
// Read in both directions. An aggregate without an entry here would be written with no Function
// attribute and come back as Sum.
const FunctionName kFunctions[] = {{pivot::Aggregate::Sum, "Sum"},
                                   {pivot::Aggregate::Count, "Count"},
                                   {pivot::Aggregate::Average, "Average"},
                                   {pivot::Aggregate::Min, "Min"},
                                   {pivot::Aggregate::Max, "Max"}};

// The reader takes every value but "0" as on, a missing attribute included, so off has to be
// written out.
QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

void writeKeys(QXmlStreamWriter& w, const QString& element, const QSet<QString>& keys) {
    // Sorted, so that the same design always gives the same text.
    QStringList sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    for (const QString& key : sorted)
        w.writeTextElement(kNamespace, element, key);
}

}  // namespace

QString toXml(const PivotDefinition& definition, const QString& connectionText) {
    QString body;
    QXmlStreamWriter w(&body);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    // Declared before the root is started, so the declaration lands on the root element and the
    // elements below it share the prefix.
    w.writeNamespace(kNamespace, QStringLiteral("x"));
    w.writeStartElement(kNamespace, QStringLiteral("PivotTable"));
    w.writeTextElement(kNamespace, QStringLiteral("ConnectionString"), connectionText);
    w.writeTextElement(kNamespace, QStringLiteral("CommandText"), definition.commandText);
    w.writeStartElement(kNamespace, QStringLiteral("Options"));
    w.writeAttribute(QStringLiteral("RowGrandTotals"), flag(definition.layout.rowGrandTotals));
    w.writeAttribute(QStringLiteral("ColumnGrandTotals"), flag(definition.layout.columnGrandTotals));
    w.writeEndElement();
    for (const Name& area : kAreas) {
        for (const pivot::AxisField& f : *definition.layout.axis(area.area)) {
            w.writeStartElement(kNamespace, QStringLiteral("Field"));
            w.writeAttribute(QStringLiteral("Name"), f.name);
            w.writeAttribute(QStringLiteral("Area"), QString::fromLatin1(area.text));
            w.writeAttribute(QStringLiteral("Subtotals"), flag(f.subtotals));
            w.writeAttribute(QStringLiteral("Sort"), f.sort == pivot::SortOrder::Descending
                                                         ? QStringLiteral("Descending")
                                                         : QStringLiteral("Ascending"));
            writeKeys(w, QStringLiteral("Hidden"), f.hidden);
            writeKeys(w, QStringLiteral("Collapsed"), f.collapsed);
            w.writeEndElement();
        }
    }
    // Data fields are not checked for duplicates on reading, so one column may stand here several
    // times, for instance once with Sum and once with Count.
    for (const pivot::DataField& f : definition.layout.data) {
        w.writeStartElement(kNamespace, QStringLiteral("DataField"));
        w.writeAttribute(QStringLiteral("Name"), f.name);
        for (const FunctionName& fn : kFunctions)
            if (fn.aggregate == f.aggregate)
                w.writeAttribute(QStringLiteral("Function"), QString::fromLatin1(fn.text));
        // Left out when empty; fromXml then reads the missing attribute as an empty format again.
        if (!f.numberFormat.isEmpty())
            w.writeAttribute(QStringLiteral("NumberFormat"), f.numberFormat);
        w.writeEndElement();
    }
    w.writeEndElement();
    // The declaration is put in front by hand, because the writer fills a string and the bytes are
    // only made in writeText. Trimming the body leaves exactly one line break after the
    // declaration and one at the end.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?>\n") + body.trimmed() + QLatin1Char('\n');
}

// Walks the start elements once. The root is only entered, while each branch for an element below
// it reads through to that element's end, so the loop never sees nested elements as if they stood
// directly under the root.
std::optional<PivotDefinition> fromXml(const QString& xml) {
    if (xml.trimmed().isEmpty())
        return std::nullopt;
    QXmlStreamReader r(xml);
    r.setNamespaceProcessing(true);
    PivotDefinition def;
    QSet<QString> axisNames;
    bool root = false;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType token = r.readNext();
        // Stops at a DTD before anything it declares can be used. XML's own entities and character
        // references arrive as ordinary characters and do not end up here.
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            return std::nullopt;
        if (token != QXmlStreamReader::StartElement)
            continue;
        // A foreign root means another format and refuses the text; a foreign element below the
        // root is skipped with all its content.
        if (r.namespaceUri() != kNamespace) {
            if (!root)
                return std::nullopt;
            r.skipCurrentElement();
            continue;
        }
        const QStringView name = r.name();
        const QXmlStreamAttributes a = r.attributes();
        if (!root) {
            if (name != QLatin1String("PivotTable"))
                return std::nullopt;
            root = true;
        } else if (name == QLatin1String("CommandText")) {
            def.commandText = r.readElementText();
        } else if (name == QLatin1String("ConnectionString")) {
            r.skipCurrentElement();  // never used: the analyser reads through the client's connection
        } else if (name == QLatin1String("Options")) {
            def.layout.rowGrandTotals = a.value(QLatin1String("RowGrandTotals")) != QLatin1String("0");
            def.layout.columnGrandTotals = a.value(QLatin1String("ColumnGrandTotals")) != QLatin1String("0");
            r.skipCurrentElement();
        } else if (name == QLatin1String("Field")) {
            pivot::AxisField f(a.value(QLatin1String("Name")).toString());
            f.subtotals = a.value(QLatin1String("Subtotals")) != QLatin1String("0");
            f.sort = a.value(QLatin1String("Sort")) == QLatin1String("Descending")
                         ? pivot::SortOrder::Descending
                         : pivot::SortOrder::Ascending;
            // Stays None for a missing or unknown area, and the field is then dropped below.
            pivot::Area area = pivot::Area::None;
            for (const Name& n : kAreas)
                if (a.value(QLatin1String("Area")) == QLatin1String(n.text))
                    area = n.area;
            // Ends at the closing tag of the Field, provided each child is consumed whole, as all
            // three branches do. Repeated keys merge in the set.
            while (r.readNextStartElement()) {
                if (r.namespaceUri() == kNamespace && r.name() == QLatin1String("Hidden"))
                    f.hidden.insert(r.readElementText());
                else if (r.namespaceUri() == kNamespace && r.name() == QLatin1String("Collapsed"))
                    f.collapsed.insert(r.readElementText());
                else
                    r.skipCurrentElement();
            }
            // A column stands in one axis area only: its first field counts.
            if (!f.name.isEmpty() && area != pivot::Area::None && !axisNames.contains(f.name)) {
                // Noted only for a field that is kept, so one with an unknown area does not block
                // a later valid one of the same name.
                axisNames.insert(f.name);
                def.layout.axis(area)->append(f);
            }
        } else if (name == QLatin1String("DataField")) {
            // Sum stands unless the Function attribute names another entry of kFunctions.
            pivot::DataField f(a.value(QLatin1String("Name")).toString(), pivot::Aggregate::Sum,
                               a.value(QLatin1String("NumberFormat")).toString());
            for (const FunctionName& fn : kFunctions)
                if (a.value(QLatin1String("Function")) == QLatin1String(fn.text))
                    f.aggregate = fn.aggregate;
            if (!f.name.isEmpty())
                def.layout.data.append(f);
            r.skipCurrentElement();
        } else {
            r.skipCurrentElement();
        }
    }
    // Text that breaks off or is malformed ends the loop with an error, and the part read so far
    // is discarded rather than returned as a design.
    if (r.hasError() || !root)
        return std::nullopt;
    return def;
}

QString stripConnectionString(const QString& definition) {
    const qsizetype open = definition.indexOf(kOpenTag, 0, Qt::CaseInsensitive);
    const qsizetype close = definition.indexOf(kCloseTag, 0, Qt::CaseInsensitive);
    // The opening tag has 20 characters: found at 10 it ends at 30, and with the closing tag at 35
    // the inner text is the 5 characters from 30. A closing tag before 30 would give mid a
    // negative length, which it can take as the whole rest of the text.
    if (open < 0 || close < 0 || close < open + kOpenTag.size())
        return definition;
    const QString inner = definition.mid(open + kOpenTag.size(), close - open - kOpenTag.size());
    if (inner.isEmpty())
        return definition;
    QString out = definition;
    out.remove(inner, Qt::CaseInsensitive);
    return out;
}

QString fillConnectionString(const QString& definition, const QString& connectionText) {
    QString out = definition;
    // Only an element with nothing between its tags matches, so one that already holds a text is
    // kept. Escaping keeps the result well-formed: a&b goes in as a&amp;b.
    out.replace(kOpenTag + kCloseTag, kOpenTag + connectionText.toHtmlEscaped() + kCloseTag,
                Qt::CaseInsensitive);
    return out;
}

QString readText(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.size() > kMaxFileSize)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Asks for one byte more than the limit, so a file that has grown since the size check shows
    // itself: 8388609 bytes read means too large.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize)
        return {};
    return core::Gbk::decode(bytes);
}

namespace {

QByteArray encodeText(const QString& text) {
    // Every character the code page cannot hold becomes an XML character reference, which the
    // definition's reader turns back into that character.
    QString held;
    held.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Half of a surrogate pair is no character by itself, so it is never looked up in the code
        // page.
        bool mappable = !c.isSurrogate();
        if (mappable)
            core::Gbk::charCode(c, &mappable);
        if (mappable) {
            held.append(c);
            continue;
        }
        // A pair becomes one reference, and the extra step of i passes over its second half: D83D
        // DE00 gives &#x1F600;.
        char32_t codePoint = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            codePoint = QChar::surrogateToUcs4(c, text.at(++i));
        held.append(QStringLiteral("&#x") + QString::number(uint(codePoint), 16).toUpper() +
                    QLatin1Char(';'));
    }
    return core::Gbk::encode(held);
}

}  // namespace

bool writeText(const QString& path, const QString& text) {
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    // A file in a folder where no new file may be created is still written in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = encodeText(text);
    // QSaveFile normally writes to a temporary file, so leaving here discards that and the old
    // file stands until commit replaces it.
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

}  // namespace orvo::client::pivotFile
