#include "client/core/FormFactory.h"

#include "client/core/MainClassUi.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace orvo::client {

namespace {

struct WindowKey {
    const char* key;
    const char* form;
};

// The main menu's window commands and the window each opens.
const WindowKey kWindowKeys[] = {
    {"cstList", "frmCstList"},
    {"cstArea", "frmAreaSet"},
    {"cstTotal", "frmCstTotal"},
    {"saleOrderForm", "frmSaleOrderFormList"},
    {"saleOrderBack", "frmSaleOrderBackList"},
    {"orderFormTotal", "frmOrderFormTotal"},
    {"orderBackTotal", "frmOrderBackTotal"},
    {"proInStore", "frmInStoreList"},
    {"proOutStore", "frmProOutStoreList"},
    {"proStoreChange", "frmInstoreProChangePosList"},
    {"ingotInStore", "frmIngotList"},
    {"ingotOutStore", "frmIngotOutList"},
    {"ingotInStoreChange", "frmIngotChangePosList"},
    {"instoreProExists", "frmInstoreProExists"},
    {"instoreIngotExists", "frmInstoreIngotExists"},
    {"proInStoreTotal", "frmInstoreInTotal"},
    {"proOutStoreTotal", "frmInstoreOutTotal"},
    {"ingotInStoreTotal", "frmIngotInTotal"},
    {"ingotOutStoreTotal", "frmIngotOutTotal"},
    {"proStoreTotal", "frmInstoreTotal"},
    {"ingotStoreTotal", "frmIngotStoreTotal"},
    {"modelExplorer", "frmModelList"},
    {"modelIn", "frmModelCurList"},
    {"modelTest", "frmModelTestList"},
    {"modelUse", "frmModelUseList"},
    {"modelFix", "frmModelFixList"},
    {"modelReject", "frmModelRejectList"},
    {"curModelTotal", "frmModelCurTotal"},
    {"rejectModelTotal", "frmModelRejectTotal"},
    {"modelUseTotal", "frmModelUseTotal"},
    {"modelFixTotal", "frmModelFixTotal"},
    {"modelTestTotal", "frmModelTestTotal"},
    {"queryAnaly", "frmAnalysDesign"},
    {"gridEdit", "frmCellEdit"},
    {"accountSet", "frmAccountSet"},
    {"accountPassword", "frmAccountPassword"},
    {"option", "frmOption"},
    {"deptMng", "frmDeptList"},
    {"psnMng", "frmPsnList"},
    {"companySet", "frmCompanySet"},
    {"dicMng", "frmDicMng"},
    {"characterSet", "frmCharacterList"},
    {"warrantSet", "frmWarrantSet"},
};

struct Registration {
    QString formName;
    FormFactory::Creator creator;
};

struct State {
    QHash<QString, Registration> registered;  // key -> creator
    QHash<QString, QPointer<QWidget>> open;   // key -> the window it opened
    FormFactory::ChildHost host;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

const QStringList& FormFactory::windowKeys() {
    static const QStringList keys = [] {
        QStringList list;
        for (const WindowKey& k : kWindowKeys)
            list.append(QString::fromLatin1(k.key));
        return list;
    }();
    return keys;
}

QString FormFactory::formName(const QString& key) {
    for (const WindowKey& k : kWindowKeys) {
        if (key == QLatin1String(k.key))
            return QString::fromLatin1(k.form);
    }
    return {};
}

bool FormFactory::isWindowKey(const QString& key) {
    return !formName(key).isEmpty();
}

bool FormFactory::registerForm(const QString& key, const QString& formName, Creator creator) {
    state().registered.insert(key, Registration{formName, std::move(creator)});
    return true;
}

bool FormFactory::isRegistered(const QString& key) {
    return state().registered.contains(key);
}

QWidget* FormFactory::openWindow(const QString& key) {
    const auto it = state().open.constFind(key);
    if (it == state().open.constEnd() || it->isNull() || mainClass::wasUnloaded(it->data()))
        return nullptr;
    return it->data();
}

QWidget* FormFactory::open(const QString& key) {
    if (QWidget* window = openWindow(key)) {
        showChild(window);
        return window;
    }
    const auto it = state().registered.constFind(key);
    if (it == state().registered.constEnd() || !it->creator)
        return nullptr;
    QWidget* window = it->creator();
    // A window that refused to open while it loaded (permission error, a wait given up) is
    // simply not shown; the command ends without error.
    if (!window || mainClass::wasUnloaded(window))
        return nullptr;
    if (window->objectName().isEmpty())
        window->setObjectName(it->formName);
    state().open.insert(key, window);
    showChild(window);
    return window;
}

void FormFactory::showChild(QWidget* window) {
    if (!window)
        return;
    if (state().host) {
        state().host(window);
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void FormFactory::setChildHost(ChildHost host) {
    state().host = std::move(host);
}

void FormFactory::unregisterForm(const QString& key) {
    state().registered.remove(key);
}

void FormFactory::reset() {
    state().open.clear();
    state().host = nullptr;
}

}  // namespace orvo::client
