#pragma once
// The pivot analyser's design as text: what `analyse.XMLData` gives and takes, and what an analysis
// file (*.ANS) or a template (*.mdl of the "ReportModel" folder) holds, in code page 936.
//
//   <?xml version="1.0" encoding="GBK"?>
//   <x:PivotTable xmlns:x="urn:orvo:pivot">
//    <x:ConnectionString></x:ConnectionString>
//    <x:CommandText>select ...</x:CommandText>
//    <x:Options RowGrandTotals="1" ColumnGrandTotals="1"/>
//    <x:Field Name="客户区域" Area="Row" Subtotals="1" Sort="Ascending">
//     <x:Hidden>s:华东</x:Hidden>          a member left out by the value checklist
//     <x:Collapsed>s:华北</x:Collapsed>    a member folded
//    </x:Field>
//    <x:DataField Name="记录数" Function="Sum" NumberFormat="#,##0"/>
//   </x:PivotTable>
//
// Fields stand in their areas in the order of the elements. Members are named by their keys
// (orvo::pivot::memberKey). Unknown elements and attributes are passed over.
//
// The connection element only ever names the kind of connection the design was shown with; it
// never holds a login. A file is read with no DTD and no entities beyond XML's own, and only up
// to kMaxFileSize bytes.
#include "platform/pivot/Layout.h"

#include <QString>

#include <optional>

namespace orvo::client {

struct PivotDefinition {
    QString commandText;
    pivot::Layout layout;
};

namespace pivotFile {

// The largest analysis file or template read (a design of many thousand checklist entries is far
// below it).
constexpr qint64 kMaxFileSize = 8 * 1024 * 1024;

// The design as XMLData text, the connection element holding connectionText.
QString toXml(const PivotDefinition& definition, const QString& connectionText);
// The design a text holds; nullopt when it is no well-formed design of this format, or declares a
// DTD.
std::optional<PivotDefinition> fromXml(const QString& xml);

// Finds the first "<x:ConnectionString>" and the first "</x:ConnectionString>" (ignoring case);
// when both exist and the closing tag does not begin before the opening tag ends, every occurrence
// of the text between them, ignoring case, is removed from the definition. Without such a pair the
// definition comes back unchanged.
QString stripConnectionString(const QString& definition);
// Every "<x:ConnectionString></x:ConnectionString>", ignoring case, becomes the element holding
// connectionText.
QString fillConnectionString(const QString& definition, const QString& connectionText);

// The whole file as text decoded from code page 936; the empty text when it does not exist, cannot
// be read, or is larger than kMaxFileSize.
QString readText(const QString& path);
// Writes the text in code page 936, replacing the file whole or leaving it as it was. A character
// the code page cannot hold is written as an XML character reference ("&#xD55C;"), so that it
// comes back from the file as itself.
bool writeText(const QString& path, const QString& text);

}  // namespace pivotFile

}  // namespace orvo::client
