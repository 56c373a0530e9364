#include "client/sales/rptSaleOrderBack.h"

#include "client/core/DE.h"
#include "client/core/MainClassData.h"
#include "client/core/MainClassUi.h"
#include "client/reports/RichText.h"
#include "client/sales/SalesFields.h"
#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"

#include <memory>

namespace orvo::client {

using report::Control;
using report::FontDef;
using report::Kind;

namespace {

const FontDef kText{QStringLiteral("宋体"), 10.5, false, false, false};
constexpr int kLayoutWidth = 10245;
constexpr int kRuleWidth = 10043;

Control item(Kind kind, const QString& name, const QString& text, int left, int top, int width, int height,
             Qt::Alignment align = Qt::AlignHCenter, const FontDef& font = kText) {
    return report::makeControl(kind, name, QRect(left, top, width, height), font, text, align);
}

// A text box of the header block: name, column of the query, left, top, width, height.
struct HeaderField {
    const char* name;
    const char* column;
    int left, top, width, height;
};
constexpr HeaderField kFields[] = {
    {"fToken", "token", 1276, 709, 4110, 425},
    {"fCstName", "cstShown", 1276, 1134, 4110, 283},
    {"fSaleName", "saleName", 1276, 1559, 4110, 284},
    {"fBackReason", "backReason", 1276, 1984, 4110, 284},
    {"fMadeDate", "madeDate", 1276, 2409, 4110, 284},
    {"fBackPsn", "backPsn", 6661, 709, 3402, 283},
    {"fMadeby", "madeBy", 6661, 1134, 3402, 283},
    {"fTotalWeight", "totalWeight", 6661, 1559, 3402, 284},
    {"fShouldPay", "shouldPay", 6661, 1984, 3402, 284},
};

// The line: name, column, left, width, alignment, whether it is money.
struct LineField {
    const char* name;
    const char* column;
    int left, width;
    Qt::Alignment align;
    bool money;
};
const LineField kLine[] = {
    {"dToken", "token", 0, 1276, Qt::AlignHCenter, false},
    {"dFixSize", "fixSize", 1276, 567, Qt::AlignRight, false},
    {"dColor", "oxColor", 1843, 1559, Qt::AlignHCenter, false},
    {"dMetal", "metal", 3402, 850, Qt::AlignHCenter, false},
    {"dPosName", "posName", 4252, 992, Qt::AlignHCenter, false},
    {"dBranchNum", "branchNum", 5244, 850, Qt::AlignRight, false},
    {"dWeight", "weight", 6094, 1134, Qt::AlignRight, false},
    {"dUnitPrice", "unitPrice", 7228, 1276, Qt::AlignRight, true},
    {"dPrice", "price", 8504, 1559, Qt::AlignRight, true},
};

}  // namespace

rptSaleOrderBack::rptSaleOrderBack() {
    // A4 portrait; the sides narrowed so that the layout's width fits between them.
    page.fitWidth(kLayoutWidth);
    m_layout = design();
}

report::ReportLayout rptSaleOrderBack::design() {
    report::ReportLayout l;
    l.printWidth = kLayoutWidth;
    report::Section& h = l.pageHeader;
    h.height = 3855;
    h.add(item(Kind::Label, QStringLiteral("Label13"), QStringLiteral("销 售 退 单"), 1863, 0, 5750, 486,
               Qt::AlignHCenter, FontDef{QStringLiteral("宋体"), 20.25, true, false, false}));
    const struct {
        const char* name;
        const char* text;
        int left, top, width, height;
    } labels[] = {
        {"Label2", "单据编号", 0, 729, 1134, 324},      {"Label3", "客户名称", 0, 1134, 1134, 324},
        {"Label4", "负 责 人", 0, 1539, 1134, 324},     {"Label5", "退货原因", 0, 1944, 1134, 324},
        {"Label6", "退货日期", 0, 2349, 1134, 324},     {"Label8", "退 货 人", 5386, 709, 1134, 283},
        {"Label9", "登 记 人", 5386, 1134, 1134, 283},  {"Label10", "总 重(t)", 5386, 1559, 1134, 284},
        {"Label11", "总 金 额", 5386, 1984, 1134, 284}, {"Label12", "备    注", 0, 2835, 1134, 283},
        {"Label18", "产品编号", 0, 3402, 1276, 425},    {"Label19", "定尺", 1276, 3402, 567, 425},
        {"Label20", "颜色", 1843, 3402, 1559, 425},     {"Label25", "合金牌", 3402, 3402, 850, 425},
        {"Label23", "货位", 4252, 3402, 992, 425},      {"Label26", "支数", 5244, 3402, 850, 425},
        {"Label27", "重量(t)", 6094, 3402, 1134, 425},  {"Label28", "单价(元)", 7228, 3402, 1276, 425},
        {"Label29", "金额", 8504, 3402, 1559, 425},
    };
    for (const auto& lab : labels)
        h.add(item(Kind::Label, QString::fromLatin1(lab.name), QString::fromUtf8(lab.text), lab.left, lab.top,
                   lab.width, lab.height));
    h.add(item(Kind::Label, QStringLiteral("Label24"), QStringLiteral("明细"), 0, 3118, 10063, 284,
               Qt::AlignLeft, FontDef{QStringLiteral("宋体"), 12, true, false, false}));
    // Long values grow their row of the ruled block, and the block with it.
    for (const HeaderField& f : kFields) {
        Control c = item(Kind::Field, QString::fromLatin1(f.name), QString(), f.left, f.top, f.width,
                         f.height, Qt::AlignLeft);
        c.canGrow = true;
        h.add(c);
    }
    Control remark =
        item(Kind::RichText, QStringLiteral("fRemark"), QString(), 1276, 2835, 8787, 283, Qt::AlignLeft,
             FontDef{QStringLiteral("Times New Roman"), 9.75, false, false, false});
    remark.canGrow = true;
    h.add(remark);
    h.add(report::makeRule(0, 648, kRuleWidth, 648));
    for (int y : {1053, 1458, 1863, 2268, 2673})
        h.add(report::makeRule(0, y, kRuleWidth, y));
    h.add(report::makeRule(1215, 645, 1215, 2700));
    for (int x : {5386, 6661})
        h.add(report::makeRule(x, 709, x, 2693));

    l.detail.height = 285;
    for (const LineField& f : kLine) {
        Control c = item(Kind::Field, QString::fromLatin1(f.name), QString(), f.left, 0, f.width, 260,
                         f.align, f.money ? FontDef{QStringLiteral("宋体"), 9, false, false, false} : kText);
        c.dataField = QString::fromLatin1(f.column);
        c.canGrow = true;
        if (f.money)
            c.outputFormat = QStringLiteral("￥##########.##");
        l.detail.add(c);
    }
    l.pageFooter.height = 360;
    report::addPageNumbering(l.pageFooter, 0, 324, kText);
    return l;
}

void rptSaleOrderBack::setPrintInfo() {
    try {
        const db::Recordset back = DE::cn().query(
            QStringLiteral("SELECT orderBack.*, %1 AS cstShown, "
                           "(SELECT name FROM person WHERE person.id = orderBack.saleID) AS saleName "
                           "FROM orderBack WHERE id = ?")
                .arg(salesfields::customerNameOf(QStringLiteral("orderBack"))),
            {id});
        if (back.recordCount() == 0) {
            ui::Messages::show(QStringLiteral("未找到相关记录，请确认是否已保存记录。"), ui::Buttons::OK,
                               ui::Icon::Information);
            return;
        }
        m_layout = design();
        m_layout.page = page;
        report::Section& h = m_layout.pageHeader;
        for (const HeaderField& f : kFields)
            h.find(QString::fromLatin1(f.name))->text =
                mainClass::nullToEmpty(back.value(QString::fromLatin1(f.column))).toString();
        const QVariant date = back.value(QStringLiteral("madeDate"));
        h.find(QStringLiteral("fMadeDate"))->text = date.isNull() ? QString() : mainClass::formatDate(date);
        // A voided return prints as such.
        if (back.value(QStringLiteral("visible")).toInt() != 1)
            h.find(QStringLiteral("fToken"))->text += QStringLiteral("(作废)");
        h.find(QStringLiteral("fRemark"))->rich =
            richTextOf(mainClass::nullToEmpty(back.value(QStringLiteral("remark"))).toString());
        const db::Recordset lines = DE::cn().query(
            QStringLiteral("SELECT token, fixSize, oxColor, metal, "
                           "(SELECT pos FROM sto_Pos WHERE sto_Pos.id = orderBackDetail.posID) AS posName, "
                           "branchNum, weight, unitPrice, price FROM orderBackDetail "
                           "WHERE visible = 1 AND mainID = ? ORDER BY id"),
            {id});
        run(m_layout, rowsOf(lines), QStringLiteral("打印预览"));
    } catch (const db::DbError& e) {
        mainClass::showError(e, QStringLiteral("setPrintInfo"));
    }
}

void rptSaleOrderBack::pageSetupConfirmed() {
    setPrintInfo();
}

void rptSaleOrderBack::previewClosed() {
    end();
}

}  // namespace orvo::client
