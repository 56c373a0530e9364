/*
 * Appends through one QFile that open() creates on demand and later writes reuse. write() checks
 * the size first; rotate() closes the file and moves it aside, so the next open() starts again
 * under the plain name.
 */
#include "server/ServerLog.h"

#include "platform/core/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvo::server {

ServerLog::ServerLog(const QString& filePath) : m_file(filePath.isEmpty() ? defaultFilePath() : filePath) {}

ServerLog::~ServerLog() = default;

QString ServerLog::defaultFilePath() {
    return QFileInfo(core::Registry().filePath()).dir().filePath(QStringLiteral("ORVOServer.log"));
}

void ServerLog::write(const QString& text) {
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + line;
    const QByteArray bytes = line.toUtf8() + '\n';
    if (!open())
        return;
    // Measured in UTF-8 bytes; a line that fills the file to exactly 1,048,576 still fits.
    if (m_out->size() + bytes.size() > MaxBytes) {
        rotate();
        if (!open())
            return;
    }
    m_out->write(bytes);
    m_out->flush();
}

bool ServerLog::open() {
    if (m_out && m_out->isOpen())
        return true;
    m_out = std::make_unique<QFile>(m_file);
    // Asked before opening, because Append creates a missing file.
    const bool fresh = !m_out->exists();
    if (!m_out->open(QIODevice::WriteOnly | QIODevice::Append)) {
        m_out.reset();
        return false;
    }
    if (fresh)
        m_out->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

void ServerLog::rotate() {
    m_out.reset();
    const auto numbered = [this](int n) { return m_file + QLatin1Char('.') + QString::number(n); };
    QFile::remove(numbered(Keep));
    // Highest number first, since QFile::rename() does not overwrite: .2 becomes .3, then .1
    // becomes .2, which frees .1.
    for (int n = Keep - 1; n >= 1; --n)
        QFile::rename(numbered(n), numbered(n + 1));
    QFile::rename(m_file, numbered(1));
}

QString ServerLog::scrub(QString text, const QStringList& secrets) {
    for (const QString& secret : secrets) {
        // Replacing an empty string would insert asterisks between all the characters.
        if (!secret.isEmpty())
            text.replace(secret, QStringLiteral("***"));
    }
    return text;
}

}  // namespace orvo::server
