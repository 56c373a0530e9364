/*
 * Turns a printout given as tables into a filled report layout and shows it. layoutOf builds the
 * bands with their value boxes empty, fill finds those boxes by name and puts in one record's
 * values, and setPrintInfo calls both between its two queries before handing layout and lines to
 * ReportHost::run. The paper and the print width are kept in the object from one run to the next,
 * so a confirmed page setup sets the width and then prints through the same path again.
 */
#include "client/reports/FixedPrintout.h"

#include "client/core/DE.h"
#include "client/core/MainClassData.h"
#include "client/core/MainClassUi.h"
#include "client/reports/RichText.h"
#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"

namespace orvo::client {

namespace printout {

const QString kMoneyFormat = QStringLiteral("￥##########.##");

namespace {

// Dates and amounts use a plain field too, because fill puts them in as text.
report::Kind kindOf(Shows shows) {
    return shows == Shows::RichText ? report::Kind::RichText : report::Kind::Field;
}

QString valueText(const db::Recordset& record, const char* column) {
    return mainClass::nullToEmpty(record.value(QString::fromLatin1(column))).toString();
}

}  // namespace

report::ReportLayout layoutOf(const Plan& plan) {
    report::ReportLayout l;
    l.printWidth = plan.width;
    for (const Block& block : plan.blocks) {
        // Blocks that name the same band all add their controls to it, and the height of the last
        // one stands.
        report::Section& s = l.*block.band;
        s.height = block.height;
        for (const Caption& c : block.captions)
            s.add(report::makeControl(report::Kind::Label, QString::fromLatin1(c.name),
                                      QRect(c.left, c.top, c.width, c.height), c.font ? *c.font : plan.font,
                                      QString::fromUtf8(c.text), c.align ? c.align : plan.captionAlign));
        // Long values grow their row of a ruled block, and the block with it.
        for (const Field& f : block.fields) {
            // fill looks the box up again by this name in this band.
            report::Control& box = s.add(report::makeControl(
                kindOf(f.shows), QString::fromLatin1(f.name), QRect(f.left, f.top, f.width, f.height),
                f.font ? *f.font : plan.font, QString(), f.align));
            box.canGrow = true;
            if (f.shows == Shows::Amount)
                box.outputFormat = kMoneyFormat;
        }
        for (const Rule& r : block.rules)
            s.add(report::makeRule(r.x1, r.y1, r.x2, r.y2));
    }
    l.detail.height = plan.lineHeight;
    for (const Column& c : plan.line) {
        report::Control& box = l.detail.add(report::makeControl(
            report::Kind::Field, QString::fromLatin1(c.name), QRect(c.left, 0, c.width, plan.lineBoxHeight),
            c.money ? plan.moneyFont : plan.font, QString(), c.align));
        // Line boxes take their text from the rows, not from fill, so this must be a column name
        // of the lines query, as rowsOf passes it on.
        box.dataField = QString::fromLatin1(c.column);
        box.canGrow = true;
        if (c.money)
            box.outputFormat = kMoneyFormat;
    }
    if (plan.numberedFooterHeight > 0) {
        l.pageFooter.height = plan.numberedFooterHeight;
        report::addPageNumbering(l.pageFooter, 0, 324, plan.font);
    }
    return l;
}

namespace {

// The record's values in the layout's value boxes.
void fill(report::ReportLayout& l, const Plan& plan, const db::Recordset& record) {
    // The layout must come from layoutOf with the same plan, since the boxes are looked up by the
    // plan's names.
    for (const Block& block : plan.blocks) {
        report::Section& s = l.*block.band;
        for (const Field& f : block.fields) {
            report::Control* box = s.find(QString::fromLatin1(f.name));
            const QVariant value = record.value(QString::fromLatin1(f.column));
            QString text;
            switch (f.shows) {
                case Shows::Text:
                    text = valueText(record, f.column);
                    break;
                case Shows::Date:
                    text = value.isNull() ? QString() : mainClass::formatDate(value);
                    break;
                // Fifteen significant digits hide the rounding of binary fractions: a stored 0.1 +
                // 0.2 gives the text 0.3, not 0.30000000000000004.
                case Shows::Amount:
                    // One sign, and the sign alone for none.
                    text = value.isNull() ? QStringLiteral("￥") : QString::number(value.toDouble(), 'g', 15);
                    break;
                case Shows::RichText:
                    // Formatted text goes into rich, and continue skips the assignment below, so a
                    // prefix has no effect on such a box.
                    box->rich = richTextOf(valueText(record, f.column));
                    continue;
            }
            // This replaces the box's text, so the mark of a voided record can only be appended
            // once the loop is done.
            box->text = QString::fromUtf8(f.prefix) + text;
        }
    }
    // A voided record prints as such.
    if (plan.voidMarkField && record.value(QStringLiteral("visible")).toInt() != 1)
        for (const Block& block : plan.blocks)
            if (report::Control* box = (l.*block.band).find(QString::fromLatin1(plan.voidMarkField)))
                box->text += QStringLiteral("(作废)");
}

}  // namespace

}  // namespace printout

// The plan is held by reference and read again at each run, so it must outlive the printout.
FixedPrintout::FixedPrintout(const printout::Plan& plan) : m_plan(plan), m_printWidth(plan.width) {
    page = plan.page;
    m_layout = printout::layoutOf(plan);
}

FixedPrintout::~FixedPrintout() = default;

void FixedPrintout::setPrintInfo() {
    try {
        const db::Recordset record = DE::cn().query(m_plan.recordQuery, {id});
        // Leaves before m_layout is touched, so layout() still gives what it gave before.
        if (record.recordCount() == 0) {
            ui::Messages::show(m_plan.missingMessage, ui::Buttons::OK, ui::Icon::Information);
            return;
        }
        // Built anew for each run, so that no value or voided mark of an earlier record stays in a
        // box.
        m_layout = printout::layoutOf(m_plan);
        m_layout.page = page;
        // layoutOf has just set the plan's width; this puts back the one a page setup may have
        // chosen.
        m_layout.printWidth = m_printWidth;
        printout::fill(m_layout, m_plan, record);
        const db::Recordset lines = DE::cn().query(m_plan.linesQuery, {id});
        run(m_layout, rowsOf(lines), QStringLiteral("打印预览"));
    } catch (const db::DbError& e) {
        mainClass::showError(e, QStringLiteral("setPrintInfo"));
    }
}

void FixedPrintout::pageSetupConfirmed() {
    // Only the print width follows the new paper; the boxes keep the positions the plan gives
    // them.
    m_printWidth = page.printableWidth();
    setPrintInfo();
}

}  // namespace orvo::client
