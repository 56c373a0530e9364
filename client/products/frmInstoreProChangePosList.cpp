/*
 * Fills the shared relocation list setup with the product side's table, form name, command key and
 * goods name, and selects the product stock for the rebuild request.
 */
#include "client/products/frmInstoreProChangePosList.h"

#include "client/forms/RelocationParts.h"

namespace orvo::client {

ListSetup frmInstoreProChangePosList::listSetup() {
    return relocation::listSetup(
        QStringLiteral("sto_ProStoreChangePos"), QStringLiteral("frmInstoreProChangePosList"),
        QStringLiteral("proStoreChange"), QStringLiteral("型材"), ListSetup::StockRequest::Product);
}

frmInstoreProChangePosList::frmInstoreProChangePosList(QWidget* parent) : DocListForm(listSetup(), parent) {}

}  // namespace orvo::client
