#pragma once
// The values that pick lists offer: the drop-downs of document line grids and the filter combos of
// the statistics windows. Each getter reads the distinct values of one column of one table on the
// shared connection and returns them as a local recordset of exactly one column, named like the
// source column (callers name it as the list field), one row per value.
//
// Unless a getter says otherwise: values are trimmed of blanks, NULL and blank values are left out,
// only live rows (visible = 1) count, values that differ only in letter case count once, and the
// rows come sorted in the Chinese code order (code page 936 bytes, letters ignoring case), the
// same on every database engine.
//
// On failure the getter reports the error through the error dialog under its own name ("getToken")
// and returns an open, empty recordset with its one column, so the pick list is simply empty.
#include "platform/db/Recordset.h"

#include <QList>
#include <QString>

namespace orvo::client {

namespace filterDataList {

// How a source reads its values.
enum class Query {
    Common,      // distinct trimmed values of live rows of one table column
    FixSize,     // every current-stock row's non-zero fix size, as text, sorted as text
    Psn,         // common on person.name, the administrator and persons without account left out
    IngotToken,  // ingot codes of live lines of live, valid ingot receipts
    UseDept,     // destinations of live, valid ingot issues that have a live line
    ModelGauge,  // like common, but the values come back as stored (untrimmed)
    ProUseDept,  // common on sto_Out.useDept of valid issues
    Active,      // every customer's active flag as "活动" / "非活动"
};

struct Source {
    QString getter;  // the getter's name, under which errors are reported
    QString table;
    QString column;  // also the result column's name
    Query query = Query::Common;
};

// The 40 sources, in the module's order.
const QList<Source>& sources();
// The source of a getter name (ignoring case); nullptr when there is none.
const Source* findSource(const QString& getter);
// Runs one source (see the header comment for the result and the failure behaviour).
orvo::db::Recordset pickList(const Source& source);
// The same by getter name; an unknown name gives a closed recordset.
orvo::db::Recordset pickList(const QString& getter);

orvo::db::Recordset getToken();
orvo::db::Recordset getCatlog();
orvo::db::Recordset getFixSize();
orvo::db::Recordset getTeam();
orvo::db::Recordset getWorkShop();
orvo::db::Recordset getModelToken();
orvo::db::Recordset getModelCatlog();
orvo::db::Recordset getOxColor();
orvo::db::Recordset getMetal();
orvo::db::Recordset getPos();
orvo::db::Recordset getPsn();
orvo::db::Recordset getDept();
orvo::db::Recordset getInType();
orvo::db::Recordset getOutType();
orvo::db::Recordset getIngotMetal();
orvo::db::Recordset getIngotToken();
orvo::db::Recordset getUseDept();
orvo::db::Recordset getModelApproach();
orvo::db::Recordset getModelCheckPsn();
orvo::db::Recordset getModelLostReason();
orvo::db::Recordset getModelMachine();
orvo::db::Recordset getModelOperator();
orvo::db::Recordset getModelResult();
orvo::db::Recordset getModelBug();
orvo::db::Recordset getModelFixPsn();
orvo::db::Recordset getModelFixWay();
orvo::db::Recordset getModelFixSendPsn();
orvo::db::Recordset getModelMadeCorp();
orvo::db::Recordset getModelRejectPsn();
orvo::db::Recordset getModelRejectReason();
orvo::db::Recordset getModelGauge();
orvo::db::Recordset getModelMetal();
orvo::db::Recordset getProUseDept();
orvo::db::Recordset getActive();
orvo::db::Recordset getCstAddress();
orvo::db::Recordset getArea();
orvo::db::Recordset getChief();
orvo::db::Recordset getConactorName();
orvo::db::Recordset getCstName();
orvo::db::Recordset getCstSimpleName();

// Orders two pick-list texts the way the lists show them: code page 936 bytes, letters ignoring
// case, trailing blanks ignored; <0, 0 or >0. Null sorts first.
int compareText(const QVariant& a, const QVariant& b);

}  // namespace filterDataList

}  // namespace orvo::client
