#include "client/customers/rptCst.h"

#include "client/core/DE.h"
#include "client/core/MainClassData.h"
#include "client/core/MainClassUi.h"
#include "client/reports/RichText.h"
#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"

#include <memory>

namespace orvo::client {

using report::Control;
using report::FontDef;
using report::Kind;

namespace {

const FontDef kText{QStringLiteral("宋体"), 10.5, false, false, false};
constexpr int kBlockWidth = 10043;

Control item(Kind kind, const QString& name, const QString& text, int left, int top, int width, int height,
             const FontDef& font = kText) {
    return report::makeControl(kind, name, QRect(left, top, width, height), font, text);
}

// The header's fields: name, column, left, top, width, height.
struct HeaderField {
    const char* name;
    const char* column;
    int left, top, width, height;
};
constexpr HeaderField kFields[] = {
    {"fsimpleName", "simpleName", 1275, 735, 3405, 330}, {"fPhone", "phone", 6155, 729, 3402, 324},
    {"fCstName", "name", 1275, 1140, 3405, 330},         {"fFax", "fax", 6150, 1140, 3405, 330},
    {"fEName", "eName", 1275, 1545, 3405, 330},          {"fHttp", "http", 6150, 1545, 3405, 330},
    {"fChief", "chief", 1275, 1950, 3405, 330},          {"fEmail", "email", 6150, 1950, 3405, 330},
    {"fAddress", "address", 1275, 2355, 3405, 330},      {"fBank", "bank", 6155, 2349, 3402, 324},
    {"fPostCode", "postCode", 1275, 2760, 3405, 330},    {"fBankCode", "bankCode", 6155, 2754, 3402, 324},
    {"fArea", "areaName", 1290, 3165, 3405, 330},
};

// The contact line: field, column of conactor, left, width.
struct DetailField {
    const char* name;
    const char* column;
    int left, width;
};
constexpr DetailField kDetail[] = {
    {"dName", "name", 0, 1215},  {"dJob", "position", 1215, 1455}, {"dPhone", "phone", 2670, 1545},
    {"dFax", "fax", 4215, 1545}, {"dEmail", "email", 5745, 2355},  {"dRemark", "remark", 8099, 1944},
};

}  // namespace

rptCst::rptCst() {
    m_layout = design();
}

report::ReportLayout rptCst::design() {
    report::ReportLayout l;
    l.printWidth = 10095;
    report::Section& h = l.pageHeader;
    h.height = 4965;
    h.add(item(Kind::Label, QStringLiteral("title"), QStringLiteral("客 户 资 料"), 1863, 0, 5750, 486,
               FontDef{QStringLiteral("宋体"), 20.25, true, false, false}))
        .alignment = Qt::AlignHCenter;
    const struct {
        const char* text;
        int left, top;
    } labels[] = {
        {"客户名称", 0, 729},  {"电    话", 4859, 729},  {"客户全称", 0, 1134}, {"传    真", 4859, 1134},
        {"英文名称", 0, 1539}, {"网    址", 4859, 1539}, {"负 责 人", 0, 1944}, {"Email", 4859, 1944},
        {"地    址", 0, 2349}, {"开户银行", 4859, 2349}, {"邮    编", 0, 2754}, {"银行帐号", 4859, 2754},
        {"区    域", 0, 3159}, {"备    注", 0, 3564},
    };
    for (const auto& lab : labels)
        h.add(item(Kind::Label, QString(), QString::fromUtf8(lab.text), lab.left, lab.top, 1134, 324));
    // Long names, addresses and remarks grow their row of the ruled block, and the block with it.
    for (const HeaderField& f : kFields)
        h.add(item(Kind::Field, QString::fromLatin1(f.name), QString(), f.left, f.top, f.width, f.height))
            .canGrow = true;
    Control remark = item(Kind::RichText, QStringLiteral("fRemark"), QString(), 1296, 3564, 8180, 405,
                          FontDef{QStringLiteral("Times New Roman"), 9.75, false, false, false});
    remark.canGrow = true;
    h.add(remark);
    h.add(item(Kind::Label, QStringLiteral("contactsTitle"), QStringLiteral(" 联 系 人"), 0, 4211,
               kBlockWidth, 324, FontDef{QStringLiteral("宋体"), 12, true, false, false}));
    const struct {
        const char* text;
        int left, top, width;
    } headings[] = {
        {"姓名", 0, 4535, 1215},    {"职位", 1215, 4530, 1455},  {"电话", 2670, 4530, 1545},
        {"传真", 4215, 4530, 1545}, {"Email", 5745, 4530, 2355}, {"备注", 8100, 4530, 1950},
    };
    for (const auto& col : headings)
        h.add(item(Kind::Label, QString(), QString::fromUtf8(col.text), col.left, col.top, col.width, 405));
    for (int y : {648, 1053, 1458, 1863, 2268, 2673, 3078, 3483})
        h.add(report::makeRule(0, y, kBlockWidth, y));
    for (int x : {1215, 4859, 6074})
        h.add(report::makeRule(x, 648, x, 3483));

    l.detail.height = 420;
    for (const DetailField& f : kDetail) {
        Control c = item(Kind::Field, QString::fromLatin1(f.name), QString(), f.left, 0, f.width, 405);
        c.dataField = QString::fromLatin1(f.column);
        c.canGrow = true;
        l.detail.add(c);
    }
    l.pageFooter.height = 375;
    report::addPageNumbering(l.pageFooter, 0, 324, kText);
    return l;
}

void rptCst::setPrintInfo() {
    try {
        const db::Recordset cst = DE::cn().query(
            QStringLiteral(
                "select customer.*, area.area as areaName from customer left join area on area.id = "
                "customer.area where customer.id = ? and customer.visible = 1"),
            {id});
        if (cst.recordCount() == 0) {
            ui::Messages::show(QStringLiteral("该客户已被其它用户删除!"), ui::Buttons::OK,
                               ui::Icon::Information);
            return;
        }
        m_layout = design();
        m_layout.page = page;
        m_layout.printWidth = m_printWidth;
        for (const HeaderField& f : kFields)
            m_layout.pageHeader.find(QString::fromLatin1(f.name))->text =
                mainClass::nullToEmpty(cst.value(QString::fromLatin1(f.column))).toString();
        m_layout.pageHeader.find(QStringLiteral("fRemark"))->rich =
            richTextOf(mainClass::nullToEmpty(cst.value(QStringLiteral("remark"))).toString());

        const db::Recordset contacts =
            DE::cn().query(QStringLiteral("select name, position, phone, fax, email, remark from conactor "
                                          "where visible = 1 and mainID = ? order by id"),
                           {id});
        run(m_layout, rowsOf(contacts), QStringLiteral("打印预览"));
    } catch (const db::DbError& e) {
        mainClass::showError(e, QStringLiteral("setPrintInfo"));
    }
}

void rptCst::pageSetupConfirmed() {
    m_printWidth = page.printableWidth();
    setPrintInfo();
}

void rptCst::previewClosed() {
    end();
}

}  // namespace orvo::client
