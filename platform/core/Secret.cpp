/*
 * Encrypts and decrypts short texts with a key kept in a file, and gives out random bytes. protect
 * and unprotect both get the key through loadKey, but only protect may cause it to be created. The
 * key lives in a Key object for the length of one call, and each failure ends in an empty text
 * with *ok false.
 */
#include "platform/core/Secret.h"

#include "platform/core/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace orvo::core {

bool sodiumReady() {
    // sodium_init gives 1 when the library is already initialised, so only a negative result is
    // failure. The static makes the call happen once, also with several threads.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

namespace {

const QString kMarker = QStringLiteral("ORVOPROT1:");
constexpr int kKeySize = crypto_secretbox_KEYBYTES;

// Holds the key only while it is needed and wipes it afterwards.
struct Key {
    unsigned char bytes[kKeySize];
    Key() { sodium_memzero(bytes, sizeof bytes); }
    ~Key() { sodium_memzero(bytes, sizeof bytes); }
    // Without copies there is one buffer to wipe, and the destructor reaches it on every return
    // path.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
};

// read may deliver less than asked or be interrupted by a signal, so it is repeated until the
// buffer is full. A file that ends early gives 0 and fails.
bool readFully(int fd, unsigned char* buffer, int size) {
    int done = 0;
    while (done < size) {
        const ssize_t r = ::read(fd, buffer + done, size_t(size - done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        done += int(r);
    }
    unsigned char extra;
    return ::read(fd, &extra, 1) == 0;  // exactly the key, nothing more
}

bool writeFully(int fd, const unsigned char* buffer, int size) {
    int done = 0;
    while (done < size) {
        // A partial write continues from the first byte not yet written.
        const ssize_t w = ::write(fd, buffer + done, size_t(size - done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        done += int(w);
    }
    return true;
}

bool readKey(const QString& path, Key& key) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = readFully(fd, key.bytes, kKeySize);
    ::close(fd);
    // On failure the key may be partly filled, so callers must not use it.
    return ok;
}

// Creates the key file with owner-only access. The file is written under
// another name and renamed into place, so no process ever reads half a key,
// and the lock keeps two first starts from making two different keys.
bool createKey(const QString& path, Key& key) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(10000))
        return false;
    // Looked up again under the lock: another process may have made the key after loadKey found
    // none, and its key must be used, not replaced.
    if (QFileInfo::exists(path))
        return readKey(path, key);

    // A file left by an interrupted attempt would make O_EXCL below fail for good.
    const QByteArray temp = QFile::encodeName(path + QStringLiteral(".new"));
    ::unlink(temp.constData());
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    randombytes_buf(key.bytes, sizeof key.bytes);
    // The process umask can take bits away from the mode given to open; fchmod sets it exactly.
    // The fsync comes before the rename, so that after a crash the final name does not stand for
    // unwritten data.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeFully(fd, key.bytes, kKeySize) && ::fsync(fd) == 0;
    // close stands first so that it runs even when an earlier step failed.
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(temp.constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok) {
        ::unlink(temp.constData());
        return false;
    }
    // Flushes the folder entry so that the rename survives a power loss. The key is already in
    // place, so a failure here is not reported.
    const int dir = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool loadKey(Key& key, bool createWhenMissing) {
    if (!sodiumReady())
        return false;
    const QString path = Secret::keyFilePath();
    // An existing file that cannot be read or has the wrong size is a failure and is not replaced,
    // since values protected under it would be lost.
    if (QFileInfo::exists(path))
        return readKey(path, key);
    return createWhenMissing && createKey(path, key);
}

}  // namespace

QString Secret::marker() {
    return kMarker;
}

QString Secret::keyFilePath() {
    const QString overridden = qEnvironmentVariable("ORVO_SECRET_KEY_FILE");
    if (!overridden.isEmpty())
        return QFileInfo(overridden).absoluteFilePath();
    return QDir(Registry::machineConfigDir()).filePath(QStringLiteral("ORVO-secret.key"));
}

bool Secret::isProtected(const QString& stored) {
    return stored.startsWith(kMarker);
}

QString Secret::protect(const QString& plain, bool* ok) {
    if (ok)
        *ok = false;
    Key key;
    if (!loadKey(key, true))
        return QString();
    const QByteArray message = plain.toUtf8();
    // Layout: nonce (24 bytes), authentication tag (16), ciphertext as long as the text. A 5-byte
    // text makes 45 bytes, or 60 Base64 characters.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    // A fresh nonce each time: repeating one under the same key would break the secrecy. It also
    // makes two results for the same text differ.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    if (crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                              reinterpret_cast<const unsigned char*>(message.constData()),
                              static_cast<unsigned long long>(message.size()), nonce, key.bytes) != 0)
        return QString();
    if (ok)
        *ok = true;
    return kMarker + QString::fromLatin1(box.toBase64());
}

QString Secret::unprotect(const QString& stored, bool* ok) {
    if (ok)
        *ok = false;
    if (!isProtected(stored)) {
        if (ok)
            *ok = true;
        return stored;
    }
    const QString body = stored.mid(kMarker.size());
    for (const QChar c : body)  // Base64 text only; anything else is damage
        if (c.unicode() > 0x7F)
            return QString();
    const auto decoded =
        QByteArray::fromBase64Encoding(body.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QString();
    const QByteArray& box = decoded.decoded;
    // Anything shorter would give the message buffer below a negative size. Exactly 40 bytes is
    // the protected empty text.
    if (box.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return QString();
    Key key;
    // No key is created here, as a new one could not open an existing value.
    if (!loadKey(key, false))
        return QString();
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    // Counts the authentication tag too, as crypto_secretbox_open_easy expects.
    const qsizetype cipherSize = box.size() - qsizetype(crypto_secretbox_NONCEBYTES);
    QByteArray message(cipherSize - qsizetype(crypto_secretbox_MACBYTES), '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(cipherSize), nonce, key.bytes) != 0)
        return QString();
    if (ok)
        *ok = true;
    return QString::fromUtf8(message);
}

QByteArray Secret::randomBytes(int bytes) {
    // A count of zero or less gives an empty array, and so an empty text from randomKeyHex.
    if (bytes <= 0 || !sodiumReady())
        return QByteArray();
    QByteArray out(bytes, '\0');
    randombytes_buf(out.data(), size_t(bytes));
    return out;
}

QString Secret::randomKeyHex(int bytes) {
    return QString::fromLatin1(randomBytes(bytes).toHex());
}

}  // namespace orvo::core
