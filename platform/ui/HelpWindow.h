#pragma once
// HelpWindow: the programs' HTML help, shown in a window of their own, so that help needs no
// browser or desktop opener on the workstation. One window serves the whole process: opening
// another page brings it to the front at that page. Links between help pages open in it; a web
// address goes to the desktop's browser through the launcher. A page that is not there is said
// so in words in the window, never shown as an empty page.
#include <QString>
#include <QWidget>

class QTextBrowser;
class QUrl;

namespace orvo::ui {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the help page at `path` (an absolute file path) in the process's help window, made
    // on first use, and brings the window to the front.
    static HelpWindow* showPage(const QString& path);
    // The help window, or nullptr while none is open.
    static HelpWindow* current();

    QTextBrowser* browser() const { return m_browser; }
    // The file shown, or empty when the page asked for is missing.
    QString page() const { return m_page; }
    // The words shown for a missing page.
    static QString missingText(const QString& fileName);

private:
    HelpWindow();
    void open(const QString& path);
    void follow(const QUrl& link);

    QTextBrowser* m_browser = nullptr;
    QString m_page;
};

}  // namespace orvo::ui
