#pragma once
// Hands files, web addresses and programs to the desktop: open a document or address with the
// program the desktop associates with it, start one of the installation's own programs, show a
// help page. Programs are started detached, without waiting for them; a program is named by a
// plain file name of the installation folder, never by a path or a command line.
//
// In test mode (ORVO_TEST_MODE set) or while a recorder is set, nothing is executed: each call
// is recorded (calls()) and handed to the recorder, whose answer becomes the call's result.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QUrl;

namespace orvo::ui {

struct LaunchCall {
    enum Kind { OpenUrl, OpenFile, StartProgram, OpenHelp };
    Kind kind = OpenUrl;
    QString target;         // the address, or the absolute path of the file or program
    QStringList arguments;  // StartProgram
};

class Launcher {
public:
    // A web address (http or https only), with the desktop's browser. Any other scheme (file:,
    // javascript:, a program's own) is refused (false), so that a stored address can never run
    // or open anything but a web page.
    static bool openUrl(const QUrl& url);
    static bool openUrl(const QString& address);
    // A local file with the program the desktop associates with it. False when it does not exist.
    static bool openFile(const QString& path);
    // Starts a program of the installation folder, detached, in that folder. `fileName` must be
    // a plain file name ("dbpass.exe"); a name with a folder part, "..", or a file that is not
    // there is refused (false). A name ending in ".exe" also finds the program without that
    // ending, where programs carry none.
    static bool startProgram(const QString& fileName, const QStringList& arguments = {});
    // The same for a program in a sub-folder of the installation folder (the launcher's
    // "Server/setup"): both names must be plain names.
    static bool startProgramIn(const QString& subFolder, const QString& fileName,
                               const QStringList& arguments = {});
    // Shows a page of the "help" folder of the installation (a plain file name, as above) in the
    // help window (HelpWindow). A page that is not there is said so in a message; false then.
    static bool openHelp(const QString& fileName);

    // The absolute path startProgram/openHelp would use, or empty when the name is refused or
    // the file is missing.
    static QString programPath(const QString& fileName);
    static QString programPathIn(const QString& subFolder, const QString& fileName);
    static QString helpPath(const QString& fileName);

    // The installation folder: the program's own folder unless set (tests).
    static QString installationFolder();
    static void setInstallationFolder(const QString& folder);

    // --- For tests ---
    using Recorder = std::function<bool(const LaunchCall&)>;
    // While set, calls are recorded and answered by the recorder instead of being executed.
    static void setRecorder(Recorder recorder);
    static bool recording();  // a recorder is set or test mode is on
    static const QList<LaunchCall>& calls();
    static void reset();  // forget recorder, calls and the installation folder override
};

}  // namespace orvo::ui
