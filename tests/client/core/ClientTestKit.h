#pragma once
// Fixture code the client core tests share.
#include "client/core/DE.h"
#include "client/core/var.h"
#include "database/Creator.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMdiSubWindow>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionTitleBar>

namespace clienttest {

enum class Schema { Empty, Created };

// The client's one connection (DE::cn) open on a fresh database of the run's engine, with the
// system's tables when asked, for the life of the object. The connection closes before the
// database goes.
class ClientDb {
public:
    explicit ClientDb(Schema schema = Schema::Created)
        : m_db(schema == Schema::Created ? orvo::test::TestDb::Schema : orvo::test::TestDb::Empty) {
        reopen();
    }
    ~ClientDb() { orvo::client::DE::cn().close(); }
    ClientDb(const ClientDb&) = delete;
    ClientDb& operator=(const ClientDb&) = delete;

    // Opens the connection again after a test closed it to make something fail.
    void reopen() {
        orvo::client::DE::cn().open(m_db.connectionString());
        // The analyser reads the same database on connections of its own.
        orvo::client::var::readConnectionString = m_db.connectionString();
    }

private:
    orvo::test::TestDb m_db;
};

// The texts of the message boxes shown since the last Messages::reset(), in order.
inline QStringList messagesShown() {
    QStringList texts;
    for (const auto& r : orvo::ui::Messages::shown())
        texts << r.text;
    return texts;
}

// The room a child frame's caption bar gives its title, and the width the title needs there (bold,
// as the active frame draws it). The title shows unshortened when the room is enough.
inline int titleRoom(QMdiSubWindow* frame) {
    QStyleOptionTitleBar option;
    option.initFrom(frame);
    option.text = frame->windowTitle();
    option.titleBarFlags = frame->windowFlags();
    option.titleBarState = int(frame->windowState());
    option.subControls = QStyle::SC_All;
    option.rect =
        QRect(0, 0, frame->width(), frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, frame));
    return frame->style()
        ->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, frame)
        .width();
}

inline int titleWidth(QMdiSubWindow* frame) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(frame->windowTitle());
}

}  // namespace clienttest
