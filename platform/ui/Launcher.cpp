/*
 * Checks what is to be opened, turns it into an address or an absolute path, and passes it to
 * dispatch(), which either records the call or carries it out. Refusals and missing files are
 * settled before dispatch(), so they leave no record. The folder override, the recorder and the
 * recorded calls share one process-wide State, and calls pile up there until reset().
 */
#include "platform/ui/Launcher.h"

#include "platform/core/Paths.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/Messages.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace orvo::ui {
namespace {

using orvo::core::Paths;
using orvo::core::testMode;

struct State {
    Launcher::Recorder recorder;
    QList<LaunchCall> calls;
    QString folder;
};

State& state() {
    static State s;
    return s;
}

// A folder of that name does not count as found; the result is empty for it, as for a missing
// file.
QString existingIn(const QString& folder, const QString& name) {
    const QFileInfo fi(QDir(folder).filePath(name));
    return fi.isFile() ? fi.absoluteFilePath() : QString();
}

// Recorded calls are answered by the recorder (or succeed in plain test mode); the others run.
bool dispatch(const LaunchCall& call, const std::function<bool()>& run) {
    State& s = state();
    if (s.recorder || testMode()) {
        // The call is stored before the recorder runs, so a recorder that reads calls() finds the
        // current one last. A recorder works outside test mode too.
        s.calls.append(call);
        return s.recorder ? s.recorder(call) : true;
    }
    return run();
}

}  // namespace

QString Launcher::installationFolder() {
    const State& s = state();
    // An empty override means none, so setting an empty folder brings back the program's own.
    return s.folder.isEmpty() ? orvo::core::Paths::appDir() : s.folder;
}

void Launcher::setInstallationFolder(const QString& folder) {
    state().folder = folder;
}

QString Launcher::programPath(const QString& fileName) {
    return programPathIn(QString(), fileName);
}

QString Launcher::programPathIn(const QString& subFolder, const QString& fileName) {
    // An empty sub-folder is allowed and stands for the installation folder itself. A refused name
    // gives the same empty result as a missing file.
    if (!Paths::isPlainName(fileName) || (!subFolder.isEmpty() && !Paths::isPlainName(subFolder)))
        return QString();
    const QString folder = QDir(installationFolder()).filePath(subFolder);
    // The exact name wins: "dbpass.exe" is looked for first, and "dbpass" only when that is not
    // there.
    QString path = existingIn(folder, fileName);
    // The installation's programs are named after their Windows files ("dbpass.exe"); where
    // programs carry no ending the same name without it is the program.
    if (path.isEmpty() && fileName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        path = existingIn(folder, fileName.chopped(4));
#ifdef Q_OS_WIN
    // The reverse case: "dbpass" is tried as "dbpass.exe", while a name that already has an ending
    // is left alone.
    if (path.isEmpty() && QFileInfo(fileName).suffix().isEmpty())
        path = existingIn(folder, fileName + ".exe");
#endif
    return path;
}

QString Launcher::helpPath(const QString& fileName) {
    if (!Paths::isPlainName(fileName))
        return QString();
    return existingIn(QDir(installationFolder()).filePath(QStringLiteral("help")), fileName);
}

bool Launcher::openUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // The scheme alone is not enough: an address without a host is refused as well.
    if (!url.isValid() || url.isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return false;
    return dispatch({LaunchCall::OpenUrl, url.toString(), {}},
                    [&] { return QDesktopServices::openUrl(url); });
}

bool Launcher::openUrl(const QString& address) {
    if (address.trimmed().isEmpty())
        return false;
    // fromUserInput() adds http to a bare host name, which then passes the scheme test. An
    // absolute local path becomes a file: address and is refused there.
    return openUrl(QUrl::fromUserInput(address.trimmed()));
}

bool Launcher::openFile(const QString& path) {
    const QFileInfo fi(path);
    // exists() is true for folders too, so a folder can be opened this way.
    if (path.isEmpty() || !fi.exists())
        return false;
    const QString abs = fi.absoluteFilePath();
    return dispatch({LaunchCall::OpenFile, abs, {}},
                    [&] { return QDesktopServices::openUrl(QUrl::fromLocalFile(abs)); });
}

bool Launcher::startProgram(const QString& fileName, const QStringList& arguments) {
    return startProgramIn(QString(), fileName, arguments);
}

bool Launcher::startProgramIn(const QString& subFolder, const QString& fileName,
                              const QStringList& arguments) {
    const QString path = programPathIn(subFolder, fileName);
    if (path.isEmpty())
        return false;
    // The working directory is the program's own folder, so a program in a sub-folder starts in
    // that sub-folder.
    return dispatch({LaunchCall::StartProgram, path, arguments}, [&] {
        // Arguments go to the program as they are, never through a shell.
        return QProcess::startDetached(path, arguments, QFileInfo(path).absolutePath());
    });
}

bool Launcher::openHelp(const QString& fileName) {
    const QString path = helpPath(fileName);
    // This message goes through Messages and not through dispatch(), so a missing page does not
    // appear in calls().
    if (path.isEmpty()) {
        // A help key that shows nothing looks broken: the user is told which page is missing.
        Messages::show(HelpWindow::missingText(fileName), Buttons::OK, Icon::Information);
        return false;
    }
    // The program's own help window: no browser or desktop opener is needed.
    return dispatch({LaunchCall::OpenHelp, path, {}}, [&] { return HelpWindow::showPage(path) != nullptr; });
}

void Launcher::setRecorder(Recorder recorder) {
    state().recorder = std::move(recorder);
}

bool Launcher::recording() {
    return state().recorder || testMode();
}

const QList<LaunchCall>& Launcher::calls() {
    return state().calls;
}

void Launcher::reset() {
    // Test mode is not part of this state: while it is on, recording() stays true after a reset.
    State& s = state();
    s.recorder = nullptr;
    s.calls.clear();
    s.folder.clear();
}

}  // namespace orvo::ui
