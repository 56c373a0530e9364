/*
 * Keeps a fixed table of outdated key texts beside their current ones and applies it to warrant
 * strings. A warrant is first stripped of blanks and line breaks, because the lookups are exact,
 * case-sensitive substring matches; then each old text is replaced in table order. The test for
 * old texts and the mending share the same stripping and the same table, so a warrant that tests
 * positive is one that mending changes.
 */
#include "database/WarrantTexts.h"

namespace orvo::database {

namespace {

QString repairKey(const char* item) {
    return QStringLiteral(
               "frmmodelFixList:ActiveBar21:functionBand:del,frmmodelFixList:ActiveBar21:mnuModelTotal:%1,")
        .arg(QLatin1String(item));
}

QString mainKey(const char* item) {
    return QStringLiteral("frmMain:mainBar:mnuModelTotal:%1,").arg(QLatin1String(item));
}

}  // namespace

const QList<MendedKey>& mendedKeys() {
    static const QList<MendedKey> keys = [] {
        QList<MendedKey> k;
        k.append(
            {14,
             QStringLiteral("frmCstDetail.AciterBar21:myBand:order,frmMain:mainBar:mnuSelMng:saleOrderForm,"),
             QStringLiteral("frmCstDetail:ActiveBar21:myBand:order,frmCstDetail:ActiveBar21:mnuBand:order,"
                            "frmMain:mainBar:mnuSelMng:saleOrderForm,")});
        // Only the third of the four entries differs. The whole run is matched, so a warrant that
        // holds the issue detail's edit entry elsewhere keeps it.
        k.append(
            {47,
             QStringLiteral("frmIngotChangePosList:ActiveBar21:functionBand:modify,frmIngotChangePosList:"
                            "ActiveBar21:mnuBand:modify,frmIngotOutDetail:ActiveBar21:myBand:edit,"
                            "frmIngotChangePosDetail:ActiveBar21:mnuBand:edit,"),
             QStringLiteral("frmIngotChangePosList:ActiveBar21:functionBand:modify,frmIngotChangePosList:"
                            "ActiveBar21:mnuBand:modify,frmIngotChangePosDetail:ActiveBar21:myBand:edit,"
                            "frmIngotChangePosDetail:ActiveBar21:mnuBand:edit,")});
        // Numbers follow list order: curModelTotal gets 83 and modelTestTotal 87, so reordering
        // the items would shift their nodes.
        int node = 83;
        for (const char* item :
             {"curModelTotal", "rejectModelTotal", "modelUseTotal", "modelFixTotal", "modelTestTotal"})
            k.append({node++, repairKey(item), mainKey(item)});
        return k;
    }();
    return keys;
}

QString preparedWarrant(const QString& warrant) {
    QString text = warrant;
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

QString withTodaysKeys(const QString& text) {
    QString out = text;
    // No current text contains an old one, so a second pass changes nothing.
    for (const MendedKey& k : mendedKeys())
        out.replace(k.oldKey, k.key);
    return out;
}

QString mendedWarrant(const QString& warrant) {
    return withTodaysKeys(preparedWarrant(warrant));
}

bool holdsOldKeys(const QString& warrant) {
    const QString text = preparedWarrant(warrant);
    for (const MendedKey& k : mendedKeys())
        if (text.contains(k.oldKey))
            return true;
    return false;
}

}  // namespace orvo::database
