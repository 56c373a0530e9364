#pragma once
// The client's frame: an MDI window over the screen's work area that holds every business
// window as a child. Its toolbar-and-menu control "mainBar" carries the menu bar, the menus
// and the status band; choosing a menu item dispatches the item's command key.
#include <QList>
#include <QMainWindow>
#include <QPixmap>

class QMdiArea;
class QMdiSubWindow;

namespace orvo::bar {
class ActionBar;
class Tool;
}  // namespace orvo::bar

namespace orvo::client {

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // The keys that always run, also while the options window is open.
    static const QStringList& actionKeys();

    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The window's load: hides the login window, takes the work area, applies the user's
    // deny-list to the menus and paints the background. Returns false when the deny-list
    // could not be applied (the exit question was then asked; see failClosed()).
    bool load();

    static frmMain* current();

    orvo::bar::ActionBar* mainBar() const { return m_bar; }
    QMdiArea* mdiArea() const { return m_mdi; }

    // Runs one command key exactly as a click on its menu item does.
    void dispatch(const QString& key);
    // The number of open child windows.
    int getChildCount() const;
    // Shows a window as a child (made visible, brought to the front).
    void showChild(QWidget* window);
    // The sub-window that carries a child window, or nullptr.
    QMdiSubWindow* subWindowOf(const QWidget* window) const;

    // Whether the background picture was painted (at 24 bits per pixel or more).
    bool backgroundPainted() const { return m_backgroundPainted; }
    QPixmap background() const { return m_background; }

    // Hides and disables every tool of this window that the rights tree lists: what a user
    // keeps when the deny-list could not be applied and he chose to go on working.
    void failClosed();

    // The supplier's web page that the help menu opens (a setting).
    static QString webSiteAddress();

    // Places the window's frame (title bar and borders included) on the screen's work area.
    void fitToWorkArea();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildBar();
    void paintBackground();
    void onToolClick(orvo::bar::Tool* tool);
    void fillWindowList();
    void pruneFrames();
    bool optionsWindowOpen() const;
    // Ctrl+F4 closes the active child window, Ctrl+Tab and Ctrl+Shift+Tab activate the next and
    // the previous one; true when the event was such a key.
    bool childKey(QObject* watched, QEvent* event);
    // Moves a child's frame wholly into the work area (made smaller first when it is larger).
    void keepInArea(QMdiSubWindow* sub) const;
    // The child the user came from (the last active one still shown), made active again when
    // the active one goes.
    QMdiSubWindow* previousFrame();
    void activate(QMdiSubWindow* sub);

    orvo::bar::ActionBar* m_bar = nullptr;
    QMdiArea* m_mdi = nullptr;
    QPixmap m_background;
    bool m_backgroundPainted = false;
    bool m_closing = false;
    bool m_fitWhenFramed = false;     // shown, not framed yet: fitted to the work area once framed
    QList<QMdiSubWindow*> m_history;  // the frames in the order they were last active, newest last
};

}  // namespace orvo::client
