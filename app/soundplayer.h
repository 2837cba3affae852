#pragma once

#include "sounds.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

class QMediaDevices;
class QSoundEffect;

// Plays the game's sounds, only while sounds are on and at the volume set. The sound itself is
// made by output(): EffectSoundPlayer plays the WAV files; tests put in a player that records
// what was asked for.
class SoundPlayer : public QObject {
    Q_OBJECT

public:
    static constexpr int MaxVolume = 100;

    explicit SoundPlayer(QObject* parent = nullptr);

    // Asks for a sound; nothing happens while sounds are off or the volume is 0. Never blocks.
    void play(Sound sound);

    void setEnabled(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }
    // 0 … MaxVolume, as the settings keep it; values outside are clamped.
    void setVolume(int percent);
    int volume() const { return percent; }

    // The output gain (0 … 1, linear) of a volume: the scale is one of loudness as heard, so
    // that half way sounds half as loud rather than nearly as loud as full.
    static double gainFor(int percent);

protected:
    virtual void output(Sound sound, double gain) = 0;

private:
    bool enabled = true;
    int percent = 80;
};

// The real player: Qt Multimedia's QSoundEffect on the machine's default audio output, one
// effect a sound, made when the sound is first asked for. Without an audio output it stays
// silent: no effect is made, nothing is reported to the person. It looks for an output when a
// sound is first asked for, and again after the machine's outputs change.
class EffectSoundPlayer : public SoundPlayer {
    Q_OBJECT

public:
    // folder: where the WAV files are (the run directory's media/sounds).
    explicit EffectSoundPlayer(const QString& folder = QStringLiteral("media/sounds"),
                               QObject* parent = nullptr);
    ~EffectSoundPlayer() override;

    // The sound files the folder lacks, by file name, for a note in the pane; those sounds are
    // not played.
    const QStringList& missingFiles() const { return missing; }
    // Whether an audio output was found when a sound was last asked for.
    bool hasOutput() const { return audio == Audio::Present; }

protected:
    void output(Sound sound, double gain) override;

private:
    enum class Audio { Unknown, Present, Absent };

    void outputsChanged();

    QString folder;
    QStringList missing;
    Audio audio = Audio::Unknown;
    QMediaDevices* devices = nullptr;
    std::array<QSoundEffect*, AllSounds.size()> effects{};
};
