#include "client/sales/rptOrderForm.h"

#include "client/core/DE.h"
#include "client/core/MainClassData.h"
#include "client/core/MainClassUi.h"
#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"

#include <memory>

namespace orvo::client {

using report::Control;
using report::FontDef;
using report::Kind;

namespace {

const FontDef kText{QStringLiteral("宋体"), 10.5, false, false, false};
const FontDef kBold{QStringLiteral("宋体"), 10.5, true, false, false};
const FontDef kArial{QStringLiteral("Arial"), 9, false, false, false};
const QString kMoney = QStringLiteral("￥##########.##");
// A5 portrait, and the margins the printed order is laid out between.
constexpr int kPaperWidth = 8391;
constexpr int kPaperHeight = 11906;
constexpr int kMarginSide = 500;
constexpr int kMarginTopBottom = 700;

Control item(Kind kind, const QString& name, const QString& text, int left, int top, int width, int height,
             Qt::Alignment align = Qt::AlignLeft, const FontDef& font = kText) {
    return report::makeControl(kind, name, QRect(left, top, width, height), font, text, align);
}

// A text box of the header block: a long value grows its row of the ruled block.
Control box(const QString& name, int left, int top, int width, int height,
            Qt::Alignment align = Qt::AlignLeft, const FontDef& font = kText) {
    Control c = item(Kind::Field, name, QString(), left, top, width, height, align, font);
    c.canGrow = true;
    return c;
}

// The detail line: name, column of orderDetail, left, width, alignment, font, format.
struct LineField {
    const char* name;
    const char* column;
    int left, width;
    Qt::Alignment align;
    bool money;
};
const LineField kLine[] = {
    {"dToken", "token", 0, 1050, Qt::AlignHCenter, false},
    {"dFixSize", "fixSize", 1050, 810, Qt::AlignHCenter, false},
    {"dOxColor", "oxColor", 1860, 1290, Qt::AlignHCenter, false},
    {"dMetal", "metal", 3165, 810, Qt::AlignHCenter, false},
    {"dBranchNum", "branchNum", 3975, 735, Qt::AlignRight, false},
    {"dWeight", "weight", 4695, 885, Qt::AlignRight, false},
    {"dUnitPrice", "unitPrice", 5595, 885, Qt::AlignRight, true},
    {"dPrice", "price", 6480, 885, Qt::AlignRight, true},
};

QString textOf(const db::Recordset& rs, const char* column) {
    return mainClass::nullToEmpty(rs.value(QString::fromLatin1(column))).toString();
}

}  // namespace

rptOrderForm::rptOrderForm() {
    page.paperWidth = kPaperWidth;
    page.paperHeight = kPaperHeight;
    page.marginLeft = page.marginRight = kMarginSide;
    page.marginTop = page.marginBottom = kMarginTopBottom;
    m_layout = design();
}

report::ReportLayout rptOrderForm::design() {
    report::ReportLayout l;
    l.printWidth = kPaperWidth - 2 * kMarginSide;

    report::Section& h = l.reportHeader;
    h.height = 1665;
    h.add(item(Kind::Label, QStringLiteral("Label13"), QStringLiteral("销 售 单"), 2106, 0, 2996, 324,
               Qt::AlignHCenter, FontDef{QStringLiteral("宋体"), 15.75, true, false, false}));
    h.add(box(QStringLiteral("formNo"), 5183, 81, 2106, 243, Qt::AlignRight, kBold));
    const struct {
        const char* name;
        const char* text;
        int left, top, width;
    } labels[] = {
        {"Label2", "客户名称", 0, 486, 1134},  {"Label10", "货运地址", 0, 891, 1134},
        {"Label9", "提货日期", 0, 1296, 1134}, {"Label8", "货运方式", 2349, 1296, 1134},
        {"Label4", "提货人", 5264, 1296, 891},
    };
    for (const auto& lab : labels)
        h.add(item(Kind::Label, QString::fromLatin1(lab.name), QString::fromUtf8(lab.text), lab.left, lab.top,
                   lab.width, 243, Qt::AlignHCenter));
    h.add(box(QStringLiteral("fCstName"), 1215, 486, 6074, 243));
    h.add(box(QStringLiteral("fTranseAddress"), 1215, 891, 6074, 243));
    h.add(box(QStringLiteral("fTranseDate"), 1215, 1296, 1215, 243));
    h.add(box(QStringLiteral("fTranseWay"), 3564, 1296, 1619, 243));
    h.add(box(QStringLiteral("fPickupPsn"), 6074, 1296, 1215, 243));
    h.add(report::makeRule(0, 405, 7365, 405));
    for (int y : {810, 1215, 1620})
        h.add(report::makeRule(0, y, 7370, y));
    h.add(report::makeRule(1134, 405, 1134, 1620));
    for (int x : {2430, 3570, 5190, 6074})
        h.add(report::makeRule(x, 1215, x, 1620));

    report::Section& p = l.pageHeader;
    p.height = 585;
    p.add(item(Kind::Label, QStringLiteral("Label24"), QStringLiteral(" 货品明细"), 0, 0, 7370, 243,
               Qt::AlignLeft, kBold));
    const struct {
        const char* name;
        const char* text;
        int left, width;
    } headings[] = {
        {"Label18", "产品编号", 0, 1053}, {"Label19", "定尺", 1053, 810}, {"Label20", "颜色", 1863, 1296},
        {"Label25", "合金牌", 3159, 810}, {"Label23", "支数", 3969, 728}, {"Label29", "重量(t)", 4697, 891},
        {"Label30", "单价", 5588, 891},   {"Label31", "金额", 6479, 891},
    };
    for (const auto& col : headings)
        p.add(item(Kind::Label, QString::fromLatin1(col.name), QString::fromUtf8(col.text), col.left, 243,
                   col.width, 324, Qt::AlignHCenter));

    l.detail.height = 360;
    for (const LineField& f : kLine) {
        Control c = item(Kind::Field, QString::fromLatin1(f.name), QString(), f.left, 0, f.width, 330,
                         f.align, f.money ? kArial : kText);
        c.dataField = QString::fromLatin1(f.column);
        c.canGrow = true;
        if (f.money)
            c.outputFormat = kMoney;
        l.detail.add(c);
    }

    report::Section& footer = l.reportFooter;
    footer.height = 345;
    footer.add(item(Kind::Label, QStringLiteral("Label28"), QStringLiteral("总重(吨):"), 2754, 0, 1295, 324,
                    Qt::AlignHCenter));
    footer.add(box(QStringLiteral("totalWeight"), 4049, 0, 1053, 324));
    footer.add(item(Kind::Label, QStringLiteral("Label27"), QStringLiteral("总金额(元):"), 5102, 0, 1296, 324,
                    Qt::AlignHCenter));
    // Ends with the ruled block: as drawn (1053 wide) it would pass A5's right margin.
    Control total = box(QStringLiteral("totalPrice"), 6398, 0, 972, 324, Qt::AlignLeft, kArial);
    total.outputFormat = kMoney;
    footer.add(total);
    return l;
}

void rptOrderForm::setPrintInfo() {
    try {
        const db::Recordset order = DE::cn().query(
            QStringLiteral(
                "SELECT orderForm.*, customer.name AS cstName, customer.simpleName AS cstSimpleName "
                "FROM orderForm LEFT JOIN customer ON customer.id = orderForm.cstID "
                "WHERE orderForm.id = ?"),
            {id});
        if (order.recordCount() == 0) {
            ui::Messages::show(QStringLiteral("该订货单已被其它用户删除!"), ui::Buttons::OK,
                               ui::Icon::Information);
            return;
        }
        m_layout = design();
        m_layout.page = page;
        m_layout.printWidth = page.printableWidth();
        report::Section& h = m_layout.reportHeader;
        const QString fullName = textOf(order, "cstName");
        h.find(QStringLiteral("fCstName"))->text =
            fullName.trimmed().isEmpty() ? textOf(order, "cstSimpleName") : fullName;
        // A voided order prints as such.
        const bool voided = order.value(QStringLiteral("visible")).toInt() != 1;
        h.find(QStringLiteral("formNo"))->text =
            QStringLiteral("No.") + textOf(order, "token") + (voided ? QStringLiteral("(作废)") : QString());
        h.find(QStringLiteral("fTranseWay"))->text = textOf(order, "transeWay");
        h.find(QStringLiteral("fPickupPsn"))->text = textOf(order, "pickUpPsn");
        h.find(QStringLiteral("fTranseAddress"))->text = textOf(order, "transeAddress");
        const QVariant transeDate = order.value(QStringLiteral("transeDate"));
        h.find(QStringLiteral("fTranseDate"))->text =
            transeDate.isNull() ? QString() : mainClass::formatDate(transeDate);
        report::Section& footer = m_layout.reportFooter;
        footer.find(QStringLiteral("totalWeight"))->text = textOf(order, "totalWeight");
        // The stored amount through the currency format: one sign, and the sign alone for none.
        const QVariant pay = order.value(QStringLiteral("shouldPay"));
        footer.find(QStringLiteral("totalPrice"))->text =
            pay.isNull() ? QStringLiteral("￥") : QString::number(pay.toDouble(), 'g', 15);

        const db::Recordset lines = DE::cn().query(
            QStringLiteral("SELECT token, fixSize, oxColor, metal, branchNum, weight, unitPrice, price "
                           "FROM orderDetail WHERE visible = 1 AND mainID = ? ORDER BY id"),
            {id});
        run(m_layout, rowsOf(lines), QStringLiteral("打印预览"));
    } catch (const db::DbError& e) {
        mainClass::showError(e, QStringLiteral("setPrintInfo"));
    }
}

void rptOrderForm::pageSetupConfirmed() {
    setPrintInfo();
}

void rptOrderForm::previewClosed() {
    end();
}

}  // namespace orvo::client
