#pragma once
// Requests for a rebuild of the current-stock tables, sent to ORVOServer over the client's link.
// Part of the `mainClass` module (include client/core/mainClass.h for all of it).
//
// After a save or a void that changes stock, a window only announces the change (the server
// rebuilds about 30 s later, once for a burst). Before a window reads current stock for picking,
// it asks for the rebuild now and waits until the server echoes its token.
#include <QString>
#include <QtGlobal>

namespace orvo::client {

namespace mainClass {

// Fire and forget: "updateProStoreInfo" / "updateIngotStoreInfo". True when the request was sent;
// when the link to the server is down, the error dialog says so under the request's name and the
// result is false.
bool updateProStoreInfo();
bool updateIngotStoreInfo();

// Immediate: sends "updateProStoreInfoAtOnce" / "updateIngotStoreInfoAtOnce" followed directly by
// a fresh token, shows "服务器正更新数据，请等待..." and handles events (sleeping while none come)
// until the server echoes the token. After stockWaitPatienceMs() without the echo it asks
// "服务器仍没有返回执行结果，是否仍继续等待？": Yes waits as long again, No gives up. True once the echo
// arrived, false when the user gave up (or the link was down: reported like the requests above, without
// waiting). The status is idle again on return. Every arrival since the wait began counts, not only the
// latest one, so an echo followed at once by another message is still seen. When the echo says that
// the server's rebuild failed, the error dialog says "库存数据更新失败，当前显示的库存可能不是最新数据。"
// with the server's reason as its description before the result (true) is returned.
bool updateProStoreInfoAtOnce();
bool updateIngotStoreInfoAtOnce();

// How long a wait goes before the question, in milliseconds: the per-user setting "ORVO" /
// "server" / "waitMilliseconds" (30 seconds when unset or not a positive number).
int stockWaitPatienceMs();

// A fresh token: digits and one decimal point, never a letter.
QString newStockToken();

}  // namespace mainClass

}  // namespace orvo::client
