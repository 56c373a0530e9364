#pragma once
// What the tests of the list windows share: the texts a list shows, the state of the paging tools,
// and a click on a column heading as the user makes it.
#include "client/forms/ListForm.h"
#include "platform/bar/ActionBar.h"

#include <QHeaderView>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>

namespace listtest {

// The texts of one column, row by row.
inline QStringList shown(const orvo::client::ListForm* list, int column = 0) {
    QStringList texts;
    for (int i = 0; i < list->listView()->topLevelItemCount(); ++i)
        texts << list->listView()->topLevelItem(i)->text(column);
    return texts;
}

// The enabled state of first/pre/next/last in the paging line ("0011": the first page of two).
inline QString navState(orvo::client::ListForm* list) {
    QString s;
    for (const char* key : {"first", "pre", "next", "last"})
        s += list->bar()->tool(QStringLiteral("bottomBand"), QLatin1String(key))->isEnabled()
                 ? QLatin1Char('1')
                 : QLatin1Char('0');
    return s;
}

// Clicks the heading captioned `caption`.
inline void clickHeader(orvo::client::ListForm* list, const QString& caption) {
    QHeaderView* header = list->listView()->header();
    for (int i = 0; i < list->listView()->columnCount(); ++i)
        if (list->listView()->headerItem()->text(i) == caption) {
            const QPoint at(header->sectionViewportPosition(i) + header->sectionSize(i) / 2,
                            header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            return;
        }
    QFAIL("no such column");
}

}  // namespace listtest
