/*
 * Builds the description of the product issue that generic document windows work from. It starts
 * from the common document kind, lets issueheader::build add the header fields, then adds the line
 * columns with their pick lists, the checks and the printed items. The detail window's columns and
 * print items are derived last from the finished lists, so the order of the steps matters.
 */
#include "client/products/IssueKind.h"

#include "client/forms/DocFields.h"
#include "client/forms/IssueHeader.h"
#include "client/forms/ProductLine.h"
#include "database/Schema.h"

namespace orvo::client {

namespace {

using namespace docfields::shorthand;

DocumentKind build() {
    DocumentKind k = docfields::documentKind(QStringLiteral("sto_Out"), QStringLiteral("sto_OutDetail"),
                                             QStringLiteral("proOutStore"), DocumentKind::Stock::Product);
    // Both flags must be set: an issue with visible = 1 and valid = 0 does not count as live.
    k.liveCondition = QStringLiteral("visible = 1 AND valid = 1");
    k.waitForStock = true;
    k.formInit = true;
    k.entryDenyList = false;
    k.editDenyList = false;
    // A save leaves the grid on the line it was on.
    k.firstLineAfterSave = false;
    k.entryMenuPrint = true;

    docfields::nameWindows(k, QStringLiteral("frmProOutStore"), QStringLiteral("型材出库单"));
    k.detailMissingEditOff = true;
    docfields::twoFieldLists(k);

    // --- Header fields of the entry and edit windows, and the detail window's -------------------------
    issueheader::Options header;
    // Has to be set before the build call below, which is given these options.
    header.deptAtOpening = DocValue::UserDept;
    issueheader::build(k, header);

    // --- The lines ----------------------------------------------------------------------------------
    k.gridCaption = QStringLiteral(" 型材出库明细");
    k.columns = productline::stockLineColumns(QStringLiteral("sto_OutDetail"), 50);
    k.picks = {productline::tokenPick(), productline::fixSizePick(), productline::oxColorPick(),
               productline::metalPick()};
    // Each entry pairs a line column with its stock column and a question. A line of 12 支数 against
    // a 库存支数 of 10 is short by 2 and leads to the first question.
    k.stockPick = productline::stockPick(QStringLiteral("posDropDown"), 800,
                                         {{QStringLiteral("支数"), QStringLiteral("库存支数"),
                                           QStringLiteral("当前货位记录的支数不够,是否继续出库!")},
                                          {QStringLiteral("重量(t)"), QStringLiteral("库存重量(t)"),
                                           QStringLiteral("当前货位记录的重量不够,是否继续出库!")}},
                                         false);
    using C = DocLineCheck;
    k.lineChecks = productline::keyChecks();
    // The shortage entry finds the stock pick by the name "posDropDown", so the two names must
    // stay equal. It follows the required weight, pieces and position, the values it depends on.
    k.lineChecks << DocLineCheck{C::Required, QStringLiteral("重量(t)"), {}, QStringLiteral("请输入重量!")}
                 // The edit window checks the pieces too: a line without them is no issue line.
                 << DocLineCheck{C::Required, QStringLiteral("支数"), {}, QStringLiteral("请输入支数!")}
                 << DocLineCheck{C::Required, QStringLiteral("货位"), {}, QStringLiteral("请选择货位!")}
                 << DocLineCheck{C::Shortage, {}, QStringLiteral("posDropDown"), {}};
    k.lineChecks << productline::typedValueChecks();
    k.totals = {{QStringLiteral("重量(t)"), QStringLiteral("totalWeight")}};

    // --- The printed issue ---------------------------------------------------------------------------
    k.printTitle = QStringLiteral("型材出库单");
    // Appended, not assigned, so whatever the list already holds stays in front.
    k.printItems << DocPrintItem{QStringLiteral("提 货 人"), QStringLiteral("pickUpPsn")}
                 << DocPrintItem{QStringLiteral("总 重(t)"), QStringLiteral("totalWeight")};

    // --- The detail window -------------------------------------------------------------------------
    // The stored line without its id and the stock columns.
    k.detailColumns = productline::detailColumnsOf(k.columns);
    // Must come after the last change to printItems; an item added later would be missing from the
    // detail window's print.
    k.detailPrintItems = docfields::detailPrintItems(k.printItems);
    return k;
}

}  // namespace

const DocumentKind& issueKind() {
    return builtOnce<build>();
}

}  // namespace orvo::client
