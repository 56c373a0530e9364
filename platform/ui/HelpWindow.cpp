/*
 * Shows local HTML pages in one text browser and tracks which page is displayed. showPage()
 * creates or reuses the single window and calls open(), which loads the file or puts a
 * missing-page text in its place. A clicked link goes to follow(), which sends web addresses to
 * the launcher and pages of the current folder back to open(). m_page is empty whenever the
 * missing-page text is displayed, and follow() relies on that before it scrolls to a fragment.
 */
#include "platform/ui/HelpWindow.h"

#include "platform/ui/Launcher.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace orvo::ui {
namespace {

// Closing the window deletes it, which nulls this pointer, so the next showPage() builds a new
// one.
QPointer<HelpWindow>& theWindow() {
    static QPointer<HelpWindow> window;
    return window;
}

}  // namespace

HelpWindow::HelpWindow() {
    setObjectName(QStringLiteral("frmHelp"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("帮助"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    // Every link comes to follow(): pages of the help open here, web addresses in the browser.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::follow);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("帮助") : title);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    // Wide enough for the pages' tables, and never larger than the screen's work area.
    QSize size(900, 700);
    // On a work area of 1024 by 728 the limit is nine tenths of each side, so the window becomes
    // 900 wide and 655 high.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        size = size.boundedTo(s->availableGeometry().size() * 9 / 10);
    resize(size);
}

HelpWindow* HelpWindow::current() {
    return theWindow().data();
}

HelpWindow* HelpWindow::showPage(const QString& path) {
    QPointer<HelpWindow>& window = theWindow();
    if (!window)
        window = new HelpWindow;
    window->open(path);
    window->show();
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
    return window;
}

QString HelpWindow::missingText(const QString& fileName) {
    return QStringLiteral("找不到帮助页面“%1”。").arg(fileName);
}

void HelpWindow::open(const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile()) {
        m_page.clear();
        m_browser->setSource(QUrl());
        m_browser->setPlainText(missingText(file.fileName()));
        // setPlainText() does not emit sourceChanged, so the title is set here by hand.
        setWindowTitle(QStringLiteral("帮助"));
        return;
    }
    m_page = file.absoluteFilePath();
    // follow() reads this path back as the folder that links must stay in.
    m_browser->setSearchPaths({file.absolutePath()});
    m_browser->setSource(QUrl::fromLocalFile(m_page));
}

void HelpWindow::follow(const QUrl& link) {
    if (link.scheme() == QLatin1String("http") || link.scheme() == QLatin1String("https")) {
        Launcher::openUrl(link);
        return;
    }
    // Relative links resolve against the page shown: from help/index.html, "a.html" stays in help,
    // while "../b.html" lands one folder up and is answered with the missing-page text.
    const QUrl target = m_browser->source().resolved(link);
    // Only pages of the help folder open here.
    const QString folder = m_browser->searchPaths().value(0);
    if (!target.isLocalFile() || folder.isEmpty() ||
        QFileInfo(target.toLocalFile()).absolutePath() != folder) {
        m_page.clear();
        m_browser->setPlainText(
            missingText(target.isLocalFile() ? QFileInfo(target.toLocalFile()).fileName() : link.toString()));
        return;
    }
    // A place on the page shown stays on it.
    if (target.adjusted(QUrl::RemoveFragment) == m_browser->source().adjusted(QUrl::RemoveFragment) &&
        !m_page.isEmpty() && target.hasFragment()) {
        m_browser->scrollToAnchor(target.fragment());
        return;
    }
    // toLocalFile() drops the fragment, so open() gets a bare file path and the scrolling is done
    // afterwards, if the page was loaded.
    open(target.toLocalFile());
    if (!m_page.isEmpty() && target.hasFragment())
        m_browser->scrollToAnchor(target.fragment());
}

}  // namespace orvo::ui
