#pragma once
// The tray-icon control: an icon with a tooltip in the desktop's notification area, whose mouse
// actions become events of the control. The server shows one for its whole run.
//
// The desktop reports mouse actions on the icon as mouse messages (handleTrayMessage); each
// message raises at most one event. Where the desktop only tells clicks (Qt's activation
// reasons), a click is delivered as its button's down and up messages, a double click as the
// left double click; the middle button raises nothing.
#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <QVariant>

namespace orvo::ui {

class SysTray : public QObject {
    Q_OBJECT
public:
    enum MouseMessage {
        MouseMoveMessage = 512,
        LeftButtonDown = 513,
        LeftButtonUp = 514,
        LeftButtonDblClick = 515,
        RightButtonDown = 516,
        RightButtonUp = 517,
        RightButtonDblClick = 518,
    };
    enum Button { LeftButton = 1, RightButton = 2 };
    // The notification area holds at most this many bytes of code page 936 text of the tip.
    static constexpr int MaxTipBytes = 63;

    explicit SysTray(QObject* parent = nullptr);
    ~SysTray() override;  // takes the icon out of the notification area

    QIcon trayIcon() const { return m_icon; }
    // Only an icon is taken (a QIcon that is not null); anything else changes nothing.
    void setTrayIcon(const QVariant& icon);
    QString trayTip() const { return m_tip; }
    // An empty text clears the shown tip.
    void setTrayTip(const QString& tip);
    bool inTray() const { return m_inTray; }
    void setInTray(bool show);

    bool iconAdded() const { return m_added; }
    // The tip as the notification area shows it: cut to MaxTipBytes whole characters.
    QString shownTip() const;
    static QString cutTip(const QString& tip);
    int iconId() const { return 0; }
    // How often the icon was put into the notification area (tests).
    int timesAdded() const { return m_timesAdded; }

    // One mouse message of the notification area for the icon with that id.
    void handleTrayMessage(int mouseMessage, int id);
    // One activation of the desktop's icon, turned into mouse messages: a click into its
    // button's down and up, a double click into the left double click; anything else into none.
    void handleActivation(QSystemTrayIcon::ActivationReason reason);

    // Whether the desktop has a notification area at all. Without one an icon cannot be
    // reached, and a program must show its window instead.
    static bool isAvailable();
    // Tests decide the answer: 0 none, 1 present, -1 (the default) the desktop's own.
    static void setAvailableOverride(int available);

    QSystemTrayIcon* systemTrayIcon() const { return m_system; }
    static QIcon defaultIcon();
    static QString defaultTip();

signals:
    void mouseMove(int id);
    void mouseDown(int button, int id);
    void mouseUp(int button, int id);
    void mouseDblClick(int button, int id);

private:
    void addIcon();
    void removeIcon();

    QIcon m_icon;
    QString m_tip;
    bool m_inTray = false;
    bool m_added = false;
    int m_timesAdded = 0;
    QSystemTrayIcon* m_system = nullptr;
};

}  // namespace orvo::ui
