/*
 * Starts the shared role form with id 0, blank texts and the default deny-list.
 */
#include "client/roles/frmCharacterAdd.h"

#include "client/core/DefaultWarrant.h"
#include "client/core/MainClassUi.h"
#include "client/core/var.h"

namespace orvo::client {

frmCharacterAdd::frmCharacterAdd(QWidget* parent)
    : CharacterForm(QStringLiteral("frmCharacterAdd"), QStringLiteral("新增角色"), Kind::Entry, parent) {}

void frmCharacterAdd::load() {
    id = 0;
    setWarrantList();
    mainClass::checkWarrant(this);
}

void frmCharacterAdd::setWarrantList() {
    // An empty defaultWarrant is replaced by the built-in list, since an empty warrant would tick
    // every node from 2 on.
    showRole(QString(), QString(),
             var::defaultWarrant.isEmpty() ? DefaultWarrant::oneLine() : var::defaultWarrant, 2);
}

}  // namespace orvo::client
