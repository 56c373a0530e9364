#pragma once
// What every relocation document shares (finished products and ingots): the header of number,
// date, mover (typed, or a live person's name), registrar and remark, its save and its check, the
// printed header and the detail fields; the two position columns of a line, the source carrying
// the id of the stock row it was picked from (a position removed from the dictionary since still
// moves its stock away) and the target found by its name where the line is written; and the one
// position pick list under both.
#include "client/forms/DocumentKind.h"
#include "client/forms/ListForm.h"

namespace orvo::client::relocation {

// Fills the header fields, writes, header check, printed items and detail fields of `k`, and the
// window parameters both relocation kinds share (one field list, live rows saved, the stock wait,
// the edit window's question before printing).
void setHeader(DocumentKind& k);

// The relocation list: its live, saved documents of `headerTable` by number, newest first; a void
// asks for the rebuild of `stock`.
ListSetup listSetup(const QString& headerTable, const QString& formName, const QString& windowKey,
                    const QString& document, ListSetup::StockRequest stock);

// The line columns 货位 (source, carried as posID), 调至货位 (target) and the hidden posID, for the
// line table `lineTable`.
DocColumn sourceColumn(const QString& lineTable);
DocColumn targetColumn(const QString& lineTable);
DocColumn sourceIdColumn();

// "posDropDown": the live positions under 货位 and 调至货位.
DocPick positionPick();

// The line checks around a kind's own: the three required cells (source, `keyField`, target)
// before, the source and target positions looked up after (the source passing while it carries
// its id).
QList<DocLineCheck> requiredChecks(const QString& keyField, const QString& keyMessage);
DocLineCheck sourceExists();
DocLineCheck targetExists();

// The detail window's columns: the stored line in the order `fields` names, none of them saved.
QList<DocColumn> detailColumns(const QList<DocColumn>& columns, const QStringList& fields);

}  // namespace orvo::client::relocation
