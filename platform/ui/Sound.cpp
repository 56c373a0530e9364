/*
 * Resolves sound file names inside one folder and plays them through one shared effect, or notes
 * their paths instead while recording. Calls share a single static state holding the folder
 * override, the recording flag, the noted paths and the effect.
 */
#include "platform/ui/Sound.h"

#include "platform/core/Paths.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace orvo::ui {
namespace {

using orvo::core::Paths;
using orvo::core::testMode;

struct SoundState {
    QString folder;
    bool recording = false;
    QStringList played;
    QPointer<QSoundEffect> effect;  // one player, like one multimedia device: a new sound cuts the last
};

SoundState& soundState() {
    static SoundState s;
    return s;
}

}  // namespace

QString Sound::soundFolder() {
    const SoundState& s = soundState();
    return s.folder.isEmpty() ? orvo::core::Paths::soundDir() : s.folder;
}

void Sound::setSoundFolder(const QString& folder) {
    soundState().folder = folder;
}

// The dot needs a name of its own, because "." would otherwise give "..wav"; "7" gives "7.wav".
QString Sound::keyFileName(const QString& character) {
    if (character == QLatin1String("."))
        return QStringLiteral("dot.wav");
    return character.trimmed() + QStringLiteral(".wav");
}

QString Sound::pathOf(const QString& fileName) {
    // A typed "/" or "\" must not reach outside the sound folder.
    if (!Paths::isPlainName(fileName))
        return QString();
    return QDir(soundFolder()).filePath(fileName);
}

void Sound::play(const QString& fileName) {
    const QString path = pathOf(fileName);
    if (path.isEmpty())
        return;
    const QFileInfo fi(path);
    if (!fi.isFile())
        return;
    SoundState& s = soundState();
    // Checked after the file test, so played() lists files that exist, and before the device test,
    // so recording works without audio hardware.
    if (recording()) {
        s.played.append(fi.absoluteFilePath());
        return;
    }
    if (!QCoreApplication::instance() || QMediaDevices::audioOutputs().isEmpty())
        return;
    // The application owns the effect. The QPointer turns null when the application deletes it, so
    // a later application gets a new effect.
    if (!s.effect)
        s.effect = new QSoundEffect(QCoreApplication::instance());
    s.effect->stop();
    s.effect->setSource(QUrl::fromLocalFile(fi.absoluteFilePath()));
    s.effect->play();
}

void Sound::playKey(const QString& character) {
    play(keyFileName(character));
}

void Sound::setRecording(bool on) {
    soundState().recording = on;
}

bool Sound::recording() {
    return soundState().recording || testMode();
}

const QStringList& Sound::played() {
    return soundState().played;
}

// Test mode still counts as recording after this, since recording() asks for it separately.
void Sound::reset() {
    SoundState& s = soundState();
    s.folder.clear();
    s.recording = false;
    s.played.clear();
}

}  // namespace orvo::ui
