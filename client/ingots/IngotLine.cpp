/*
 * Builds the four grouping and filter dimensions of an ingot stock row for whichever source the
 * caller names. The position comes as a finished expression, while size, batch and alloy are
 * column names qualified here.
 */
#include "client/ingots/IngotLine.h"

#include "client/core/filterDataList.h"
#include "client/forms/ProductLine.h"

namespace orvo::client::ingotline {

namespace {

// Selecting, grouping and filtering all use the same expression, so a filter value matches what
// the row shows. Captions and aliases go through fromUtf8 because they hold Chinese text.
StatsDimension dimension(const char* key, const char* caption, bool ticked, const char* filterName,
                         std::function<db::Recordset()> list, const char* listField, const QString& column,
                         const char* alias, int panelRow) {
    StatsDimension d;
    d.key = QString::fromLatin1(key);
    d.caption = QString::fromUtf8(caption);
    d.ticked = ticked;
    d.filterName = QString::fromLatin1(filterName);
    d.listSource = std::move(list);
    d.listField = QString::fromLatin1(listField);
    d.select = d.group = d.filterExpr = column;
    d.alias = QString::fromUtf8(alias);
    d.panelRow = panelRow;
    return d;
}

}  // namespace

QList<StatsDimension> stockDimensions(const QString& table, const QString& position) {
    // With the table "view_IngotInfo", "token" becomes "view_IngotInfo.token"; with an empty table
    // it stays "token".
    const auto col = [&table](const char* name) {
        return table.isEmpty() ? QString::fromLatin1(name) : table + QLatin1Char('.') + QLatin1String(name);
    };
    // The ingot keys grouped as the stock compares them (trimmed, ignoring letter case).
    const auto key = [](StatsDimension d, int panelRow) {
        d.panelRow = panelRow;
        return d;
    };
    using productline::keyDimension;
    // List order and panel order differ: the panel rows are 0, 1, 3, 2, which puts the alloy above
    // the batch. The batch has no list source.
    return {
        dimension("pos", "按货位", false, "fpos", &filterDataList::getPos, "pos", position, "货位", 0),
        key(keyDimension("token", "按铸锭规格", true, "fToken", &filterDataList::getIngotToken, "token",
                         col("token"), "铸锭规格"),
            1),
        key(keyDimension("agreeNum", "按批号", false, "fAgreeNum", {}, "", col("agreeNum"), "批号"), 3),
        key(keyDimension("metal", "按合金牌", true, "fmetal", &filterDataList::getIngotMetal, "metal",
                         col("metal"), "合金牌"),
            2),
    };
}

}  // namespace orvo::client::ingotline
