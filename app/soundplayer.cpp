#include "soundplayer.h"

#include <QAudio>
#include <QAudioDevice>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {}

void SoundPlayer::setVolume(int value) {
    percent = std::clamp(value, 0, MaxVolume);
}

double SoundPlayer::gainFor(int value) {
    const double level = double(std::clamp(value, 0, MaxVolume)) / MaxVolume;
    return QAudio::convertVolume(level, QAudio::LogarithmicVolumeScale, QAudio::LinearVolumeScale);
}

void SoundPlayer::play(Sound sound) {
    if (!enabled || percent == 0) return;
    output(sound, gainFor(percent));
}

EffectSoundPlayer::EffectSoundPlayer(const QString& folder, QObject* parent)
    : SoundPlayer(parent), folder(folder) {
    for (Sound sound : AllSounds)
        if (!QFileInfo(QDir(folder).filePath(soundFileName(sound))).isFile())
            missing << soundFileName(sound);
}

EffectSoundPlayer::~EffectSoundPlayer() = default;

// The effects are made for the output that was the default when they were made; after a change
// they are made again, for the new one, when next needed.
void EffectSoundPlayer::outputsChanged() {
    for (QSoundEffect*& effect : effects) {
        delete effect;
        effect = nullptr;
    }
    audio = Audio::Unknown;
}

void EffectSoundPlayer::output(Sound sound, double gain) {
    if (audio == Audio::Unknown) {
        // Asking for the outputs the first time connects to the sound server, so it waits for
        // the first sound rather than slowing down the start.
        if (!devices) {
            devices = new QMediaDevices(this);
            connect(devices, &QMediaDevices::audioOutputsChanged, this,
                    &EffectSoundPlayer::outputsChanged);
        }
        audio = QMediaDevices::audioOutputs().isEmpty() ? Audio::Absent : Audio::Present;
    }
    if (audio != Audio::Present) return;

    const QString name = soundFileName(sound);
    if (missing.contains(name)) return;
    QSoundEffect*& effect = effects[std::size_t(sound)];
    if (!effect) {
        effect = new QSoundEffect(QMediaDevices::defaultAudioOutput(), this);
        effect->setSource(
            QUrl::fromLocalFile(QFileInfo(QDir(folder).filePath(name)).absoluteFilePath()));
    }
    effect->setVolume(float(gain));
    // A sound still playing starts again rather than queueing behind itself.
    effect->stop();
    effect->play();
}
