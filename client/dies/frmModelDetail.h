#pragma once
// The die history "模具资源详情": everything held about one die, one view at a time in a read-only
// grid: its register data with throughput and scrap state (基本信息, as 资料/详情), its trials,
// uses and repairs (lists) and its scrap record (资料/详情). Previous/next step through the ids of
// the die browser that opened it; `print` prints the view shown. Nothing in it writes.
#include "client/core/MainClassData.h"
#include "client/forms/ChildForm.h"
#include "platform/db/Recordset.h"

#include <optional>

namespace orvo::grid {
class DataGrid;
}

namespace orvo::client {

class frmModelDetail : public ChildForm {
    Q_OBJECT
public:
    explicit frmModelDetail(QWidget* parent = nullptr);

    qint32 id = 0;
    std::optional<mainClass::IdArray> arrID;
    QString modelToken;

    // Opening: caption, previous/next, the die in the view pressed (none while id is 0), the
    // deny-list. Call once after construction.
    void load();
    // Shows the die `id` in the view pressed (its number read again); nothing for id 0.
    void setDefaultValue();

    // What the browser does: the one history window, opened or brought up to date with the die
    // and the browser's ids, made visible in front.
    static frmModelDetail* showDie(const QString& token, qint32 dieId, const mainClass::IdArray& ids);

    void chooseView(const QString& key);  // modelInfo, modelTest, modelUse, modelFix, modelReject
    void step(bool forward);
    void print();
    QString view() const { return m_view; }
    grid::DataGrid* grid() const { return TDBGrid1; }
    db::Recordset& shown() { return m_rs; }

private:
    void onTool(bar::Tool* tool);
    void setPreNext();
    void showView();

    QString m_view = QStringLiteral("modelInfo");
    db::Recordset m_rs;
    grid::DataGrid* TDBGrid1 = nullptr;
};

}  // namespace orvo::client
