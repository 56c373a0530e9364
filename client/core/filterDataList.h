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

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <memory>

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

// The values of a pick list, in the order and under the rules of pickList(), their texts kept in
// the one buffer they were read into: a list of 100,000 names makes no string or row per name
// until one is asked for. Copies share the values.
class PickTexts {
public:
    struct Data;  // the buffer and each row's place in it
    explicit PickTexts(std::shared_ptr<const Data> data = nullptr);
    int size() const;
    bool isNull(int row) const;   // the Null value (the first row, where there is one)
    QString text(int row) const;  // the Null value as an empty text
    int definedSize() const;      // the declared size of the source's text column; 0 unknown
    int longest() const;          // the longest text's length, at least 1

private:
    std::shared_ptr<const Data> m_d;
};

// Runs one source as pickList() does, failures reported alike (the values are then none).
PickTexts pickTexts(const Source& source);
// The source a getter of this module reads (&getCstSimpleName ...); nullptr for any other function.
const Source* sourceOf(orvo::db::Recordset (*getter)());

// A drop-down's list of a pick list's values: each row's text (display and edit role) is made from
// the values' buffer when the row is asked for. Read-only.
class PickTextsModel : public QAbstractListModel {
public:
    explicit PickTextsModel(PickTexts texts, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    PickTexts m_texts;
};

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
