/*
 * Keeps a machine store (Registry) and a per-user store (UserSettings) as INI-style text files,
 * both handled through IniData. The objects hold only a path: each read parses the file afresh, so
 * changes by other processes are seen. Each change goes through updateIni, which locks, rereads,
 * edits and replaces the file. Registry wants a key to exist before values are set in it, while
 * UserSettings adds sections as they are needed.
 */
#include "platform/core/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace orvo::core {

namespace {

const QString kMachineFileName = QStringLiteral("ORVO-machine.ini");
const QString kUserFileName = QStringLiteral("ORVO-user.ini");
const QString kVendorFolder = QStringLiteral("Veltracon");

// Only the value "1" moves the stores to the test folder.
bool settingsTestMode() {
    return qEnvironmentVariable("ORVO_TEST_MODE") == QLatin1String("1");
}

QString testFolder() {
    // The user id keeps the test stores of different users apart in a shared temporary folder.
    return QDir(QDir::tempPath()).filePath(QStringLiteral("orvo-test-%1").arg(::getuid()));
}

// ---------------------------------------------------------------------------
// A small INI-style file: sections of name=value lines. Section names, value
// names and values are stored in UTF-8; '%', control characters and the few
// characters that would change a line's meaning are written as %XX.

QString escapeText(const QString& text, const QString& extra, bool escapeLeading) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Only the first character can make a line look like a section header or a comment, so a
        // later "#" stays readable. Section names pass escapeLeading as false because they stand
        // inside brackets.
        const bool leadingMark =
            escapeLeading && i == 0 && (c == u'[' || c == u';' || c == u'#' || c == u' ' || c == u'\t');
        const bool trailingSpace = (i == text.size() - 1) && (c == u' ' || c == u'\t');
        // "%" is escaped as well, so that a stored "%41" is written "%2541" and comes back as
        // typed, not as "A". An unescaped line break would split the value over two lines.
        if (c == u'%' || c.unicode() < 0x20 || c.unicode() == 0x7F || extra.contains(c) || leadingMark ||
            trailingSpace) {
            // Two digits are enough, as the characters escaped here are all below 0x80; a line
            // feed becomes "%0A".
            out += QStringLiteral("%%1").arg(c.unicode() & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
        } else {
            out += c;
        }
    }
    return out;
}

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

QString unescapeText(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits after it is copied as it stands, so a hand-written "100%"
        // reads as "100%".
        if (text.at(i) == u'%' && i + 2 < text.size()) {
            const int hi = hexValue(text.at(i + 1));
            const int lo = hexValue(text.at(i + 2));
            if (hi >= 0 && lo >= 0) {
                // The two digits are a character code, not a UTF-8 byte: decoding of UTF-8 was
                // done on the whole file before.
                out += QChar(char16_t(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

// The vector keeps the order of the file, so a rewrite does not shuffle the values. Names are
// compared without regard to case and kept unique by IniData::setValue.
struct Section {
    QString name;
    std::vector<std::pair<QString, QString>> values;
};

bool sameName(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

class IniData {
public:
    // Adding a section can move the others in memory, so a pointer or reference from find or
    // findOrAdd must not be used after a later addition.
    std::vector<Section> sections;

    Section* find(const QString& name) {
        for (auto& s : sections)
            if (sameName(s.name, name))
                return &s;
        return nullptr;
    }
    const Section* find(const QString& name) const { return const_cast<IniData*>(this)->find(name); }
    // The section of that name, added empty when there is none.
    Section& findOrAdd(const QString& name) {
        if (Section* s = find(name))
            return *s;
        sections.push_back(Section{name, {}});
        return sections.back();
    }

    // A section exists as itself, or as the ancestor of a section that exists.
    bool sectionOrParentOfOne(const QString& name) const {
        // The backslash limits the match to whole levels: with a section "App\Main", "App" exists
        // but "Ap" does not.
        const QString prefix = name + QLatin1Char('\\');
        for (const auto& s : sections) {
            if (sameName(s.name, name) || s.name.startsWith(prefix, Qt::CaseInsensitive))
                return true;
        }
        return false;
    }

    // The pointer leads into the section and ends with it, or with the next change to its values.
    static const QString* findValue(const Section& s, const QString& name) {
        for (const auto& [n, v] : s.values)
            if (sameName(n, name))
                return &v;
        return nullptr;
    }

    // True when the section changed: a value that is already there is left as it is.
    static bool setValue(Section& s, const QString& name, const QString& value) {
        for (auto& [n, v] : s.values) {
            if (sameName(n, name)) {
                // Reporting no change lets updateIni leave the file untouched.
                if (v == value)
                    return false;
                // The name keeps the spelling it was first stored with, even when the caller's
                // differs in case.
                v = value;
                return true;
            }
        }
        s.values.emplace_back(name, value);
        return true;
    }

    static bool removeValue(Section& s, const QString& name) {
        for (auto it = s.values.begin(); it != s.values.end(); ++it) {
            if (sameName(it->first, name)) {
                s.values.erase(it);
                return true;
            }
        }
        return false;
    }

    // Reads what serialize writes and tolerates hand-edited files: a line it cannot place is
    // skipped, not treated as an error. Comments and skipped lines are not kept, so they are gone
    // after the next rewrite.
    void parse(const QByteArray& bytes) {
        sections.clear();
        const QString text = QString::fromUtf8(bytes);
        Section* current = nullptr;
        const auto lines = QStringView(text).split(u'\n');
        for (QStringView line : lines) {
            // Files saved with CRLF line ends read the same as those with LF.
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
                continue;
            if (line.startsWith(u'[') && line.endsWith(u']')) {
                const QString name = unescapeText(line.mid(1, line.size() - 2));
                // A header that occurs twice continues the first section, so lookups by name find
                // the values of both.
                current = find(name);
                if (!current) {
                    sections.push_back(Section{name, {}});
                    current = &sections.back();
                }
                continue;
            }
            // Values before the first header belong to no section and are dropped.
            if (!current)
                continue;
            // The first "=" divides the line, since serialize escapes it in names but not in
            // values: "a=b=c" is the name "a" with the value "b=c".
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0)
                continue;
            // Going through setValue means that for a repeated name the last value wins.
            setValue(*current, unescapeText(line.left(eq)), unescapeText(line.mid(eq + 1)));
        }
    }

    // Each field is escaped with the characters that would end it early: brackets in section
    // names, "=" in value names. Values need no extra ones, as they run to the end of the line.
    QByteArray serialize() const {
        QString out;
        for (const auto& s : sections) {
            out += QLatin1Char('[') + escapeText(s.name, QStringLiteral("[]"), false) + QStringLiteral("]\n");
            for (const auto& [n, v] : s.values)
                out += escapeText(n, QStringLiteral("="), true) + QLatin1Char('=') +
                       escapeText(v, QString(), true) + QLatin1Char('\n');
            out += QLatin1Char('\n');
        }
        return out.toUtf8();
    }
};

bool readIni(const QString& path, IniData& data) {
    QFile f(path);
    // A missing file is an empty store, so the first write can create it. A file that exists but
    // cannot be opened is a failure instead; otherwise updateIni would replace its content with
    // the one new value.
    if (!f.exists()) {
        data.sections.clear();
        return true;
    }
    if (!f.open(QIODevice::ReadOnly))
        return false;
    data.parse(f.readAll());
    return true;
}

void syncFolder(const QString& folder) {
    // Flushes the folder entry after a rename. Failure is ignored because the new file is already
    // in place.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The named section of the store, read into data; null when the store cannot be read or has no
// such section.
const Section* readSection(const QString& path, const QString& name, IniData& data) {
    // The result points into data, so the caller has to keep data alive while using it.
    if (!readIni(path, data))
        return nullptr;
    return data.find(name);
}

// Read-modify-write under the file's lock; the new content replaces the file
// in one step (written beside it, flushed to disk, then renamed over it).
template <typename Change>
bool updateIni(const QString& path, Change change) {
    // change edits the data and sets changed; returning false refuses the edit and leaves the file
    // as it was. The result is true when the store holds what was asked, even if nothing had to be
    // written.
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // The lock is a file of its own, because the store file is replaced on each write and a lock
    // tied to it would be lost.
    QLockFile lock(path + QStringLiteral(".lock"));
    // A lock older than 30 seconds counts as left behind. A live one is waited for up to 10
    // seconds, after which the change fails.
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(10000))
        return false;
    IniData data;
    // Read only once the lock is held, so a change another process has just saved is kept and not
    // overwritten with older data.
    if (!readIni(path, data))
        return false;
    bool changed = false;
    if (!change(data, changed))
        return false;
    if (!changed)
        return true;
    // The content goes to a temporary file first. Any return before commit drops that file and
    // leaves the old store intact.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = data.serialize();
    if (out.write(bytes) != bytes.size())
        return false;
    if (!out.commit())
        return false;
    syncFolder(info.absolutePath());
    return true;
}

// Key paths: backslash-separated, empty components dropped. Empty -> refused.
QString normalizeKeyPath(const QString& keyPath) {
    // "\App\\Main\" becomes "App\Main", so differently written paths reach the same section. A
    // path of backslashes alone becomes empty.
    return keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

// Title "A\B" with section "C" gives "A%5CB\C", which differs from title "A" with section "B\C".
// serialize escapes the "%" once more and parse undoes just that, so the name in memory stays the
// same.
QString userSection(const QString& appTitle, const QString& section) {
    // The title and the section are two levels, as in the per-user store of the
    // platform the programs come from; a backslash inside either would merge levels.
    return escapeText(appTitle, QStringLiteral("\\"), false) + QLatin1Char('\\') +
           escapeText(section, QStringLiteral("\\"), false);
}

// Changes the section of a key that exists (as a section or as the parent of one) under the
// store's lock; edit returns whether it changed anything. False for an empty or unknown key or a
// store that cannot be written.
template <typename Edit>
bool editExistingKey(const QString& path, const QString& keyPath, Edit edit) {
    const QString key = normalizeKeyPath(keyPath);
    if (key.isEmpty())
        return false;
    return updateIni(path, [&](IniData& data, bool& changed) {
        // Refusing here makes the whole call fail, so a mistyped key is not silently created.
        if (!data.sectionOrParentOfOne(key))
            return false;
        // An edit that finds nothing to do still counts as success; it only spares the write.
        changed = edit(data, key);
        return true;
    });
}

// Judges by permissions alone and creates nothing. The folder counts as well as the file, because
// saving puts a new file beside the old one and renames it.
bool canWriteStore(const QString& path) {
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (info.exists() && !info.isWritable())
        return false;
    if (folder.exists())
        return folder.isWritable();
    // A folder that does not exist yet is made on the first write.
    QFileInfo parent(folder.absolutePath());
    // Climbs to the nearest folder that exists, since that is where mkpath would begin creating;
    // the root ends the climb.
    while (!parent.exists() && !parent.isRoot())
        parent = QFileInfo(parent.absolutePath());
    return parent.isWritable();
}

}  // namespace

// ---------------------------------------------------------------------------

QString Registry::machineConfigDir() {
    const QString overridden = qEnvironmentVariable("ORVO_MACHINE_SETTINGS");
    // The variable names the store file, so its folder is the answer.
    if (!overridden.isEmpty())
        return QFileInfo(overridden).absolutePath();
    if (settingsTestMode())
        return testFolder();

    // Two passes over the system locations: a store that already exists is preferred to a place
    // that is merely writable, even one earlier in the list. Otherwise a second store could be
    // started and hide the first.
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    // The first location is the user's own; the others are the system's.
    for (qsizetype i = 1; i < locations.size(); ++i) {
        const QString folder = QDir(locations.at(i)).filePath(kVendorFolder);
        if (QFileInfo::exists(QDir(folder).filePath(kMachineFileName)))
            return folder;
    }
    for (qsizetype i = 1; i < locations.size(); ++i) {
        const QString folder = QDir(locations.at(i)).filePath(kVendorFolder);
        if (canWriteStore(QDir(folder).filePath(kMachineFileName)))
            return folder;
    }
    // With no usable system location, as for an ordinary user on a fresh machine, the store goes
    // into the user's own configuration folder.
    const QString own = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(own.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : own).filePath(kVendorFolder);
}

QString Registry::defaultFilePath() {
    const QString overridden = qEnvironmentVariable("ORVO_MACHINE_SETTINGS");
    if (!overridden.isEmpty())
        return QFileInfo(overridden).absoluteFilePath();
    return QDir(machineConfigDir()).filePath(kMachineFileName);
}

// The path is made absolute once, so a later change of the working directory does not move the
// store.
Registry::Registry(const QString& filePath)
    : m_file(filePath.isEmpty() ? defaultFilePath() : QFileInfo(filePath).absoluteFilePath()) {}

QString Registry::filePath() const {
    return m_file;
}

bool Registry::createKey(const QString& keyPath) {
    const QString key = normalizeKeyPath(keyPath);
    if (key.isEmpty())
        return false;
    return updateIni(m_file, [&](IniData& data, bool& changed) {
        // A key that exists, even only as a parent, is left alone and the call succeeds. Parents
        // need no sections of their own: creating "App\Main" makes "App" exist too.
        if (!data.sectionOrParentOfOne(key)) {
            data.sections.push_back(Section{key, {}});
            changed = true;
        }
        return true;
    });
}

bool Registry::keyExists(const QString& keyPath) const {
    const QString key = normalizeKeyPath(keyPath);
    if (key.isEmpty())
        return false;
    IniData data;
    return readIni(m_file, data) && data.sectionOrParentOfOne(key);
}

bool Registry::openKey(const QString& keyPath, Access access) const {
    if (!keyExists(keyPath))
        return false;
    // Tells what the permissions allow at this moment; a later write can still fail, for instance
    // on the lock.
    if (access == Access::ReadWrite)
        return canWriteStore(m_file);
    return true;
}

// Fails for a key that createKey has not made, directly or as a parent. Storing the value already
// there succeeds without touching the file.
bool Registry::setValue(const QString& keyPath, const QString& name, const QString& text) {
    return editExistingKey(m_file, keyPath, [&](IniData& data, const QString& key) {
        // A key that exists only as the parent of another gets a section of its own.
        return IniData::setValue(data.findOrAdd(key), name, text);
    });
}

// *exists tells a stored empty text from a missing value, as both return an empty string.
QString Registry::value(const QString& keyPath, const QString& name, bool* exists) const {
    if (exists)
        *exists = false;
    const QString key = normalizeKeyPath(keyPath);
    if (key.isEmpty())
        return QString();
    IniData data;
    const Section* s = readSection(m_file, key, data);
    if (!s)
        return QString();
    const QString* v = IniData::findValue(*s, name);
    if (!v)
        return QString();
    if (exists)
        *exists = true;
    // Returned as a copy, since the pointer leads into the local data.
    return *v;
}

bool Registry::valueExists(const QString& keyPath, const QString& name) const {
    bool exists = false;
    value(keyPath, name, &exists);
    return exists;
}

bool Registry::deleteValue(const QString& keyPath, const QString& name) {
    return editExistingKey(m_file, keyPath, [&](IniData& data, const QString& key) {
        Section* s = data.find(key);
        // s is null for a key that exists only as a parent. Like a missing name, this is no
        // change, so deleteValue still returns true.
        return s && IniData::removeValue(*s, name);
    });
}

QStringList Registry::valueNames(const QString& keyPath) const {
    QStringList names;
    const QString key = normalizeKeyPath(keyPath);
    if (key.isEmpty())
        return names;
    IniData data;
    // Names come in file order. An unknown key, an unreadable store and a key without values all
    // give an empty list.
    if (const Section* s = readSection(m_file, key, data))
        for (const auto& [n, v] : s->values)
            names << n;
    return names;
}

// ---------------------------------------------------------------------------

QString UserSettings::defaultFilePath() {
    // An explicit file comes before the test folder, so a test can still choose its own store.
    const QString overridden = qEnvironmentVariable("ORVO_USER_SETTINGS");
    if (!overridden.isEmpty())
        return QFileInfo(overridden).absoluteFilePath();
    if (settingsTestMode())
        return QDir(testFolder()).filePath(kUserFileName);
    QString own = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (own.isEmpty())
        own = QDir::homePath() + QStringLiteral("/.config");
    return QDir(QDir(own).filePath(kVendorFolder)).filePath(kUserFileName);
}

UserSettings::UserSettings(const QString& filePath)
    : m_file(filePath.isEmpty() ? defaultFilePath() : QFileInfo(filePath).absoluteFilePath()) {}

QString UserSettings::filePath() const {
    return m_file;
}

QString UserSettings::value(const QString& appTitle, const QString& section, const QString& key,
                            const QString& defaultValue) const {
    IniData data;
    const Section* s = readSection(m_file, userSection(appTitle, section), data);
    if (!s)
        return defaultValue;
    const QString* v = IniData::findValue(*s, key);
    // A stored empty text is returned as it is; the default stands in only for a missing value or
    // a store that cannot be read.
    return v ? *v : defaultValue;
}

bool UserSettings::contains(const QString& appTitle, const QString& section, const QString& key) const {
    IniData data;
    const Section* s = readSection(m_file, userSection(appTitle, section), data);
    return s && IniData::findValue(*s, key);
}

bool UserSettings::setValue(const QString& appTitle, const QString& section, const QString& key,
                            const QString& value) {
    const QString name = userSection(appTitle, section);
    return updateIni(m_file, [&](IniData& data, bool& changed) {
        // A section added here is empty, so setValue reports a change and the section is always
        // saved with its first value.
        changed = IniData::setValue(data.findOrAdd(name), key, value);
        return true;
    });
}

// Removing something that is not there succeeds without a write. A section that loses its last
// value stays in the file as a bare header.
bool UserSettings::remove(const QString& appTitle, const QString& section, const QString& key) {
    const QString name = userSection(appTitle, section);
    return updateIni(m_file, [&](IniData& data, bool& changed) {
        if (Section* s = data.find(name))
            changed = IniData::removeValue(*s, key);
        return true;
    });
}

}  // namespace orvo::core
