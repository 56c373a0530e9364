#pragma once
// The program's window table: every window command of the main menu, in the menu's order, with
// the window it opens and how that window is made. See client/WindowTable.cpp.
#include "client/core/FormFactory.h"

#include <QList>

namespace orvo::client {

QList<FormFactory::WindowEntry> windowTable();
// The windows that other windows open by key (the statistics windows' pivot windows).
QList<FormFactory::WindowEntry> openedByWindowsTable();

// Hands the table to the main window's dispatch (the program does it once at start-up).
void installWindowTable();

}  // namespace orvo::client
