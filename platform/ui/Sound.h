#pragma once
// Short WAV sounds of the installation's "sound" folder: the key clicks of the document grids.
// A new sound cuts off the one still playing; playing never waits. A missing file, a name that is
// not a plain file name, or a machine without an audio device gives silence, never an error.
//
// In test mode (ORVO_TEST_MODE set) or while recording, no device is touched: the files that
// would play are recorded (played()).
#include <QString>
#include <QStringList>

namespace orvo::ui {

class Sound {
public:
    // Plays a file of the sound folder by its file name ("7.wav").
    static void play(const QString& fileName);
    // Plays the sound of a typed character: "." gives "dot.wav", anything else the character with
    // surrounding blanks trimmed followed by ".wav" (a blank asks for ".wav", which is not there).
    static void playKey(const QString& character);
    // The file name playKey asks for.
    static QString keyFileName(const QString& character);
    // The absolute path of a file of the sound folder, or empty when the name is refused.
    static QString pathOf(const QString& fileName);

    // The sound folder: "sound" in the installation folder unless set (tests).
    static QString soundFolder();
    static void setSoundFolder(const QString& folder);

    // --- For tests ---
    static void setRecording(bool on);
    static bool recording();             // set, or test mode
    static const QStringList& played();  // absolute paths of files that would have played
    static void reset();
};

}  // namespace orvo::ui
