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

report::Kind kindOf(Shows shows) {
    return shows == Shows::RichText ? report::Kind::RichText : report::Kind::Field;
}

QString valueText(const db::Recordset& record, const char* column) {
    return mainClass::nullToEmpty(record.value(QString::fromLatin1(column))).toString();
}

}  // namespace

report::ReportLayout layoutOf(const Spec& spec) {
    report::ReportLayout l;
    l.printWidth = spec.width;
    for (const Block& block : spec.blocks) {
        report::Section& s = l.*block.band;
        s.height = block.height;
        for (const Caption& c : block.captions)
            s.add(report::makeControl(report::Kind::Label, QString::fromLatin1(c.name),
                                      QRect(c.left, c.top, c.width, c.height), c.font ? *c.font : spec.font,
                                      QString::fromUtf8(c.text), c.align ? c.align : spec.captionAlign));
        // Long values grow their row of a ruled block, and the block with it.
        for (const Field& f : block.fields) {
            report::Control& box = s.add(report::makeControl(
                kindOf(f.shows), QString::fromLatin1(f.name), QRect(f.left, f.top, f.width, f.height),
                f.font ? *f.font : spec.font, QString(), f.align));
            box.canGrow = true;
            if (f.shows == Shows::Amount)
                box.outputFormat = kMoneyFormat;
        }
        for (const Rule& r : block.rules)
            s.add(report::makeRule(r.x1, r.y1, r.x2, r.y2));
    }
    l.detail.height = spec.lineHeight;
    for (const Column& c : spec.line) {
        report::Control& box = l.detail.add(report::makeControl(
            report::Kind::Field, QString::fromLatin1(c.name), QRect(c.left, 0, c.width, spec.lineBoxHeight),
            c.money ? spec.moneyFont : spec.font, QString(), c.align));
        box.dataField = QString::fromLatin1(c.column);
        box.canGrow = true;
        if (c.money)
            box.outputFormat = kMoneyFormat;
    }
    if (spec.numberedFooterHeight > 0) {
        l.pageFooter.height = spec.numberedFooterHeight;
        report::addPageNumbering(l.pageFooter, 0, 324, spec.font);
    }
    return l;
}

namespace {

// The record's values in the layout's value boxes.
void fill(report::ReportLayout& l, const Spec& spec, const db::Recordset& record) {
    for (const Block& block : spec.blocks) {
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
                case Shows::Amount:
                    // One sign, and the sign alone for none.
                    text = value.isNull() ? QStringLiteral("￥") : QString::number(value.toDouble(), 'g', 15);
                    break;
                case Shows::RichText:
                    box->rich = richTextOf(valueText(record, f.column));
                    continue;
            }
            box->text = QString::fromUtf8(f.prefix) + text;
        }
    }
    // A voided record prints as such.
    if (spec.voidMarkField && record.value(QStringLiteral("visible")).toInt() != 1)
        for (const Block& block : spec.blocks)
            if (report::Control* box = (l.*block.band).find(QString::fromLatin1(spec.voidMarkField)))
                box->text += QStringLiteral("(作废)");
}

}  // namespace

}  // namespace printout

FixedPrintout::FixedPrintout(const printout::Spec& spec) : m_spec(spec), m_printWidth(spec.width) {
    page = spec.page;
    m_layout = printout::layoutOf(spec);
}

FixedPrintout::~FixedPrintout() = default;

void FixedPrintout::setPrintInfo() {
    try {
        const db::Recordset record = DE::cn().query(m_spec.recordQuery, {id});
        if (record.recordCount() == 0) {
            ui::Messages::show(m_spec.missingMessage, ui::Buttons::OK, ui::Icon::Information);
            return;
        }
        m_layout = printout::layoutOf(m_spec);
        m_layout.page = page;
        m_layout.printWidth = m_printWidth;
        printout::fill(m_layout, m_spec, record);
        const db::Recordset lines = DE::cn().query(m_spec.linesQuery, {id});
        run(m_layout, rowsOf(lines), QStringLiteral("打印预览"));
    } catch (const db::DbError& e) {
        mainClass::showError(e, QStringLiteral("setPrintInfo"));
    }
}

void FixedPrintout::pageSetupConfirmed() {
    m_printWidth = page.printableWidth();
    setPrintInfo();
}

}  // namespace orvo::client
