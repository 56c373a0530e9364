#pragma once
// The header every issue document shares (finished products, ingots): number, issuing department,
// issuer and issue type (combos of live rows, kept by key; an edited document keeps a stored key
// no longer live), registrar, remark, destination (typed, or one of the earlier ones), issue date,
// collector and the totals; what a save writes, the checks in their order and the detail window's
// fields, which name the stored department, issuer and type whether or not they are still live.
#include "client/forms/DocumentKind.h"

namespace orvo::client::issueheader {

struct Options {
    DocValue deptAtOpening = DocValue::Empty;  // the issuing department a new document starts with
    // The pieces total "总支数(t)" (a stored count) beside the weight total; its check's message.
    bool pieces = false;
    QString detailWeightCaption = QStringLiteral("总 重(t)");
};

// Fills the header fields, writes, header checks, the first printed items (number, date,
// department, issuer and type without their initials, destination) and the detail fields of `k`
// (its headerTable set).
void build(DocumentKind& k, const Options& options);

}  // namespace orvo::client::issueheader
