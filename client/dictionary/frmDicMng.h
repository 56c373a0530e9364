#pragma once
// The dictionary window "基础信息管理": the ten lookup tables that documents, die records and
// statistics pick their values from, one kind at a time in one grid, on a local copy of the kind's
// live rows. Rows are only added or deleted (a row the database holds cannot be changed); nothing
// reaches the database until the user saves, which checks the grid, writes the deletions and the
// new rows in one transaction on a connection of the window's own and writes the new ids back
// into the grid. A child window of the main window, opened by the command "dicMng".
// Its parts: the window (frmDicMng.cpp), loading a kind (frmDicMngLoad.cpp), the checks
// (frmDicMngChecks.cpp) and the save (frmDicMngSave.cpp).
//
// Bands of its tool bar "ActiveBar21" (their names are permission data):
//   myBand      save "保存", print "打印"
//   dicMng      "选项": the page "基本信息" and the ten kind tools (category "dicMng"), exactly one
//               of them checked, the kind shown
//   bottomBand  "状态栏": recordCount "记录数:<n>", bmp, info
#include "client/dictionary/DicKinds.h"
#include "platform/db/Recordset.h"

#include <QList>
#include <QMainWindow>
#include <QString>

namespace orvo::bar {
class ActionBar;
class Tool;
}  // namespace orvo::bar
namespace orvo::grid {
class DataGrid;
class DropDown;
}  // namespace orvo::grid

namespace orvo::client {

class frmDicMng : public QMainWindow {
    Q_OBJECT
public:
    explicit frmDicMng(QWidget* parent = nullptr);
    ~frmDicMng() override;

    // The window's load: caption, the first kind shown, the user's deny-list applied. False when
    // the deny-list refused the window (it has then unloaded itself).
    bool load();

    // Saves the shown kind (the save routine of the checked kind tool). True when it committed;
    // false when the check refused the grid or the save failed (reported under the routine's
    // name, "doSaveTeam"), or when no kind is shown.
    bool doSave();
    // Checks the grid before a save: no empty cell, every reference in its pick list (for the kind
    // texts "班组管理" and "产品编号"), and no new row whose value in `nameColumn` another row
    // bears, ignoring case and surrounding blanks. Says what is wrong and stands on the row.
    bool checkGridData(const QString& nameColumn, const QString& kind);
    // Prints the shown kind under its caption: the grid's visible columns.
    void doPrint();

    // The state the window works on, for its callers' checks.
    QString curKind() const { return m_curKind; }
    bool changeFlag() const { return m_changeFlag; }
    // The ids of the stored rows deleted since the last load or save, each followed by a comma.
    QString delIDList() const;
    db::Recordset& rows() { return m_rsDic; }
    grid::DataGrid* grid() const { return m_TDBGrid1; }
    grid::DropDown* pickList() const { return m_workShopDropDown; }
    bar::ActionBar* bar() const { return m_ActiveBar21; }

    // Room for the kinds, every column of the widest kind with a dozen rows, and the status line
    // with its notice.
    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const DicKind* shownKind() const;
    void toolClick(bar::Tool* tool);
    void chooseKind(bar::Tool* tool);
    void showDic();
    void loadKind(const DicKind& kind);
    bool saveKind(const DicKind& kind);
    void showInfo(const QString& text);
    void clearDicCheck();
    void setRecordCount();

    // The notice on a stored row, and the refusal of an edit of it.
    static inline const QString kOnlyAddOrDelete =
        QStringLiteral("对基本信息只能进行删除和新增操作，不允许修改！");
    // Every visible column of a kind starts this wide (twips).
    static constexpr int kColumnWidth = 2000;

    bool currentRowStored() const;
    void rowChanged();
    void standOn(int position, const QString& column);
    void refuseEdit();
    void sayDuplicate(const QString& nameColumn);

    bar::ActionBar* m_ActiveBar21 = nullptr;
    grid::DataGrid* m_TDBGrid1 = nullptr;
    grid::DropDown* m_workShopDropDown = nullptr;

    QString m_curKind;
    bool m_changeFlag = false;
    QList<qint32> m_delIDs;
    db::Recordset m_rsDic;
    db::Recordset m_rsPickList;  // the live names the shown kind's references pick from
};

}  // namespace orvo::client
