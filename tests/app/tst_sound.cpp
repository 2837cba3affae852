// The game's sounds: which one a move makes, the player's on/off and volume, the real player
// on this machine (with or without an audio output), and the WAV files as committed.

#include "soundplayer.h"

#include <QApplication>
#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QWidget>
#include <QtEndian>
#include <QtTest>

namespace {

// Records what it is asked to sound, at which gain.
class RecordingPlayer : public SoundPlayer {
public:
    QList<std::pair<Sound, double>> asked;

protected:
    void output(Sound sound, double gain) override { asked.append({sound, gain}); }
};

} // namespace

class SoundTest : public QObject {
    Q_OBJECT

private slots:
    void soundForMove_data();
    void soundForMove();
    void onOffAndVolume();
    void realPlayer();
    void wavFiles();
};

void SoundTest::soundForMove_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("moves");
    QTest::addColumn<Sound>("expected");

    const QString start;
    QTest::newRow("pawn step") << start << "e4" << Sound::Move;
    QTest::newRow("capture") << start << "e4 d5 exd5" << Sound::Capture;
    QTest::newRow("en passant") << start << "e4 a6 e5 d5 exd6" << Sound::Capture;
    QTest::newRow("castling") << "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"
                              << "O-O-O" << Sound::Castle;
    QTest::newRow("quiet check") << "4k3/8/8/8/8/8/8/R3K3 w - - 0 1"
                                 << "Ra8+" << Sound::Check;
    QTest::newRow("check over capture") << start << "e4 e5 Bc4 Nc6 Bxf7+" << Sound::Check;
    QTest::newRow("check over castling") << "5k2/8/8/8/8/8/8/4K2R w K - 0 1"
                                         << "O-O+" << Sound::Check;
    QTest::newRow("promotion") << "8/P6k/8/8/8/8/8/K7 w - - 0 1"
                               << "a8=Q" << Sound::Move;
    QTest::newRow("promotion taking") << "1r6/P6k/8/8/8/8/8/K7 w - - 0 1"
                                      << "axb8=Q" << Sound::Capture;
    QTest::newRow("promotion with check") << "7k/P7/8/8/8/8/8/K7 w - - 0 1"
                                          << "a8=R+" << Sound::Check;
    QTest::newRow("mate over check") << start << "f3 e5 g4 Qh4#" << Sound::GameEnd;
    QTest::newRow("stalemate") << "k7/8/8/2Q5/8/8/8/7K w - - 0 1"
                               << "Qb6" << Sound::GameEnd;
    QTest::newRow("capture leaving bare kings") << "k7/8/8/8/8/8/1r6/K7 w - - 0 1"
                                                << "Kxb2" << Sound::GameEnd;
    QTest::newRow("third repetition")
        << start << "Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8" << Sound::GameEnd;
}

void SoundTest::soundForMove() {
    QFETCH(QString, fen);
    QFETCH(QString, moves);
    QFETCH(Sound, expected);

    GameRecord record;
    QVERIFY(!soundForLastMove(record));
    std::string reason;
    if (!fen.isEmpty()) QVERIFY2(record.restart(fen.toStdString(), &reason), reason.c_str());
    for (const QString& san : moves.split(QLatin1Char(' ')))
        QVERIFY2(record.playSan(san.toStdString(), &reason), reason.c_str());
    QCOMPARE(soundForLastMove(record), std::optional<Sound>(expected));
}

void SoundTest::onOffAndVolume() {
    RecordingPlayer player;
    QVERIFY(player.isEnabled());
    player.play(Sound::Capture);
    QCOMPARE(player.asked.size(), 1);
    QCOMPARE(player.asked[0].first, Sound::Capture);
    QCOMPARE(player.asked[0].second, SoundPlayer::gainFor(player.volume()));

    player.setEnabled(false);
    player.play(Sound::Move);
    player.setEnabled(true);
    player.setVolume(0);
    player.play(Sound::Move);
    QCOMPARE(player.asked.size(), 1);

    // Out of range clamps; full volume is full gain.
    player.setVolume(250);
    QCOMPARE(player.volume(), SoundPlayer::MaxVolume);
    player.play(Sound::Check);
    QCOMPARE(player.asked.last(), std::make_pair(Sound::Check, 1.0));
    player.setVolume(-3);
    QCOMPARE(player.volume(), 0);

    // Loudness as heard: the gain rises with the volume, half way well below half the gain.
    QCOMPARE(SoundPlayer::gainFor(0), 0.0);
    double previous = 0.0;
    for (int v = 10; v <= 100; v += 10) {
        QVERIFY(SoundPlayer::gainFor(v) > previous);
        previous = SoundPlayer::gainFor(v);
    }
    QVERIFY(SoundPlayer::gainFor(50) < 0.3);
}

// On any machine, with or without an audio output: the sounds are asked for without an error
// shown to the person, and a folder without the files says which are missing. At the lowest
// volume, so that a machine with speakers stays all but quiet.
void SoundTest::realPlayer() {
    EffectSoundPlayer player(QStringLiteral(QUORVEL_SOURCE_DIR "/media/sounds"));
    player.setVolume(1);
    QVERIFY(SoundPlayer::gainFor(1) < 0.01);
    QVERIFY(player.missingFiles().isEmpty());
    QVERIFY(!player.hasOutput());
    for (Sound sound : AllSounds) player.play(sound);
    QCOMPARE(player.hasOutput(), !QMediaDevices::audioOutputs().isEmpty());
    player.play(Sound::Move);
    QCoreApplication::processEvents();
    for (QWidget* widget : QApplication::topLevelWidgets()) QVERIFY(!widget->isVisible());

    QTemporaryDir empty;
    EffectSoundPlayer nothing(empty.path());
    QCOMPARE(nothing.missingFiles(), QStringList({"move.wav", "capture.wav", "castle.wav",
                                                  "check.wav", "end.wav", "lowtime.wav"}));
    for (Sound sound : AllSounds) nothing.play(sound);
    QCoreApplication::processEvents();
}

// Every sound is a small 16-bit mono PCM file at 44.1 kHz that is heard and never clips.
void SoundTest::wavFiles() {
    for (Sound sound : AllSounds) {
        const QString name = soundFileName(sound);
        QFile file(QStringLiteral(QUORVEL_SOURCE_DIR "/media/sounds/") + name);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        const QByteArray bytes = file.readAll();
        QVERIFY2(bytes.size() < 80 * 1024, qPrintable(name));
        QVERIFY(bytes.size() > 44);
        const char* h = bytes.constData();
        QCOMPARE(bytes.left(4), QByteArray("RIFF"));
        QCOMPARE(bytes.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(qFromLittleEndian<quint16>(h + 20), quint16(1)); // PCM
        QCOMPARE(qFromLittleEndian<quint16>(h + 22), quint16(1)); // mono
        QCOMPARE(qFromLittleEndian<quint32>(h + 24), quint32(44100));
        QCOMPARE(qFromLittleEndian<quint16>(h + 34), quint16(16));
        QCOMPARE(bytes.mid(36, 4), QByteArray("data"));
        const quint32 size = qFromLittleEndian<quint32>(h + 40);
        QCOMPARE(qsizetype(size), bytes.size() - 44);
        int peak = 0;
        for (quint32 i = 0; i + 1 < size; i += 2)
            peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(h + 44 + i))));
        // Heard (above -20 dBFS) and with room to spare below full scale (-3 dBFS).
        QVERIFY2(peak > 3277 && peak < 23198, qPrintable(name + ": " + QString::number(peak)));
        // Silent at both ends: no click when it starts or stops.
        QVERIFY(std::abs(int(qFromLittleEndian<qint16>(h + 44))) < 64);
        QVERIFY(std::abs(int(qFromLittleEndian<qint16>(h + 44 + size - 2))) < 64);
    }
}

QTEST_MAIN(SoundTest)
#include "tst_sound.moc"
