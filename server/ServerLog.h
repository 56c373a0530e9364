#pragma once
// The server's log: rebuild errors, refused and dropped peers, pauses of the listener. One line
// per event, with its date and time, in ORVOServer.log beside the machine settings. When the
// file passes MaxBytes it becomes ORVOServer.log.1 (older ones move up to .log.<Keep>; the oldest
// is dropped) and a new file begins, so the log never takes more than (Keep + 1) × MaxBytes.
//
// No line carries a password, a key or a connection string: callers write what names peers,
// routines and reasons, and pass error texts that may quote a login through scrub() first.
#include <QString>
#include <QStringList>

#include <memory>

class QFile;

namespace orvo::server {

class ServerLog {
public:
    static constexpr qint64 MaxBytes = 1 << 20;
    static constexpr int Keep = 3;

    // An empty path means defaultFilePath().
    explicit ServerLog(const QString& filePath = QString());
    ~ServerLog();
    ServerLog(const ServerLog&) = delete;
    ServerLog& operator=(const ServerLog&) = delete;

    static QString defaultFilePath();  // ORVOServer.log in the folder of the machine settings
    QString filePath() const { return m_file; }

    // Appends one line (date and time, a blank, the text with its line ends folded to blanks).
    // The file stays open from the first line on, so that the log still takes lines when the
    // process has no descriptor left. A log that cannot be written loses the line; the server
    // goes on.
    void write(const QString& text);

    // The text with every non-empty secret in it replaced by "***".
    static QString scrub(QString text, const QStringList& secrets);

private:
    bool open();
    void rotate();

    QString m_file;
    std::unique_ptr<QFile> m_out;
};

}  // namespace orvo::server
