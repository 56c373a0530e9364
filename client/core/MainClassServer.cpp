#include "client/core/MainClassServer.h"

#include "client/core/MainClassUi.h"
#include "client/core/ServerLink.h"
#include "platform/core/Settings.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wait.h"

#include <QHash>
#include <QRandomGenerator>

#include <stdexcept>

namespace orvo::client {

namespace mainClass {
namespace {

const QString kBusyText = QStringLiteral("服务器正更新数据，请等待...");
const QString kStillWait = QStringLiteral("服务器仍没有返回执行结果，是否仍继续等待？");
const QString kRebuildFailed = QStringLiteral("库存数据更新失败，当前显示的库存可能不是最新数据。");
constexpr int kDefaultPatienceMs = 30000;

bool sendRequest(const QString& message, const QString& procName) {
    if (ServerLink::instance().send(message))
        return true;
    showError(std::runtime_error("与服务器的连接已断开，请求未能发出"), procName);
    return false;
}

// The user learns once that the figures that follow may be old: the server's stock stays as the
// failed run left it until a run succeeds, so every wait until then says the same, and the second
// of a window's two waits (its set-up and its new document) or the next window would only repeat
// it. A wait that ends on a successful run starts over.
void tellFailedRebuild(const QString& prefix, const QString& failure) {
    static QHash<QString, QString> told;  // by request: the failure the user has been told of
    if (failure.isEmpty()) {
        told.remove(prefix);
        return;
    }
    if (told.value(prefix) == failure)
        return;
    told.insert(prefix, failure);
    showError(-1, QStringLiteral("ORVOServer"), failure, prefix, kRebuildFailed);
}

bool requestAtOnce(const QString& prefix) {
    const QString token = newStockToken();

    // Every arrival from now on is kept, so that an echo is not lost when another message
    // follows it before the wait looks again. An echo is the token, followed on a second line by
    // the server's error when the rebuild it waited for failed.
    QHash<QString, QString> arrived;
    QObject guard;
    QObject::connect(
        &ServerLink::instance(), &ServerLink::messageArrived, &guard, [&arrived](const QString& trimmed) {
            const qsizetype cut = trimmed.indexOf(QLatin1Char('\n'));
            arrived.insert(cut < 0 ? trimmed : trimmed.left(cut), cut < 0 ? QString() : trimmed.mid(cut + 1));
        });

    if (!sendRequest(prefix + token, prefix))
        return false;

    setStatus(kBusyText, false, 0);
    const bool echoed = orvo::ui::Wait::until(
        [&] { return arrived.contains(token); }, stockWaitPatienceMs(),
        [] {
            return orvo::ui::Messages::show(kStillWait, orvo::ui::Buttons::YesNo, orvo::ui::Icon::Question) ==
                   orvo::ui::AnswerYes;
        });
    setStatus(QString(), true, 0);
    if (echoed)
        tellFailedRebuild(prefix, arrived.value(token));
    return echoed;
}

}  // namespace

int stockWaitPatienceMs() {
    const QString text = orvo::core::UserSettings().value(QStringLiteral("ORVO"), QStringLiteral("server"),
                                                          QStringLiteral("waitMilliseconds"));
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n > 0 ? n : kDefaultPatienceMs;
}

QString newStockToken() {
    // A single-precision draw times ten, written with six decimals: "3.141593".
    const float r = float(QRandomGenerator::global()->generateDouble());
    return QString::number(double(r * 10.0f), 'f', 6);
}

bool updateProStoreInfo() {
    return sendRequest(QStringLiteral("updateProStoreInfo"), QStringLiteral("updateProStoreInfo"));
}

bool updateIngotStoreInfo() {
    return sendRequest(QStringLiteral("updateIngotStoreInfo"), QStringLiteral("updateIngotStoreInfo"));
}

bool updateProStoreInfoAtOnce() {
    return requestAtOnce(QStringLiteral("updateProStoreInfoAtOnce"));
}

bool updateIngotStoreInfoAtOnce() {
    return requestAtOnce(QStringLiteral("updateIngotStoreInfoAtOnce"));
}

}  // namespace mainClass

}  // namespace orvo::client
