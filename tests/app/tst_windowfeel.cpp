// The board's company in the main window: a steady board whatever the names, the material beside
// the names.

#include "clockwidget.h"
#include "fakeengine.h"
#include "gametest.h"
#include "materiallabel.h"
#include "soundplayer.h"

#include <QDate>
#include <QFile>
#include <QDir>
#include <QTemporaryDir>
#include <QLabel>
#include <QDockWidget>
#include <QLayout>

using namespace gametest;

namespace {

MaterialLabel* material(const Game& game, std::uint32_t side) {
    return game.window->findChild<MaterialLabel*>(side == White ? "whiteMaterial"
                                                                : "blackMaterial");
}

// What a side's material label shows: the taken pieces by letter, then its lead.
QString shown(const Game& game, std::uint32_t side) {
    QString text;
    for (PieceCode piece : material(game, side)->shown()) text += QLatin1Char("pnbrqk"[piece / 2 - 1]);
    const QString lead = material(game, side)->leadText();
    return lead.isEmpty() ? text : text + QLatin1Char(' ') + lead;
}

void play(Game& game, const char* moves) {
    for (const QString& move : QString::fromLatin1(moves).split(QLatin1Char(' '))) {
        const QByteArray text = move.toLatin1();
        const PieceCode promotion = text.size() > 4 ? Queen : Empty;
        QVERIFY2(game.controller()->enterMove(sq(text.constData()), sq(text.constData() + 2),
                                              promotion),
                 text.constData());
    }
}

// Keeps what it was asked to play, and at what gain.
class RecordingPlayer : public SoundPlayer {
public:
    QList<Sound> played;
    double lastGain = 0;

protected:
    void output(Sound sound, double gain) override {
        played << sound;
        lastGain = gain;
    }
};

RecordingPlayer* recordSounds(Game& game) {
    auto* player = new RecordingPlayer;
    game.window->setSoundPlayer(player);
    return player;
}

} // namespace

Q_DECLARE_METATYPE(Sound)

class WindowFeelTest : public QObject {
    Q_OBJECT

private slots:
    void longNamesKeepTheBoardSize();
    void theBoardKeepsItsPlace();
    void materialBesideTheNames();
    void soundOfEachMove_data();
    void soundOfEachMove();
    void soundsOfTheEnginesMovesAndTheSettings();
    void lowTimeSoundsForAPersonOnly();
    void noAudioNoError();
    void missingPiecesNoted();
    void marksSavedAndOpened();
};

// A loaded game's long names are cut short; the squares keep their size, to the pixel.
void WindowFeelTest::longNamesKeepTheBoardSize() {
    Game game(settingsXml(QStringLiteral("none")));
    game.window->layout()->activate();
    const int square = game.board()->squareSize();
    const QSize boardSize = game.board()->size();
    const QString longName = QString("Bartholomew Featherstonehaugh-Wolfeschlegel ").repeated(3).trimmed();
    QFile file(game.path("long.pgn"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[White \"" + longName.toUtf8() + "\"]\n[Black \"" + longName.toUtf8() +
               " II\"]\n\n1. e4 e5 2. Nf3 *\n");
    file.close();
    game.document()->openFile(file.fileName());
    QCOMPARE(game.widget<QLabel>("labelWhite")->text(), longName);
    QCoreApplication::sendPostedEvents();
    game.window->layout()->activate();
    QCOMPARE(game.board()->squareSize(), square);
    QCOMPARE(game.board()->size(), boardSize);
    auto* label = game.widget<QLabel>("labelBlack");
    label->grab();
    QCOMPARE(label->toolTip(), longName + " II");
    // And back to short names: still the same board.
    game.trigger("actionNew_game");
    QCoreApplication::sendPostedEvents();
    game.window->layout()->activate();
    QCOMPARE(game.board()->size(), boardSize);
}

// The board keeps its squares and its place when a pane opens or closes in an area that is
// already there (analysis, the review, the engine's output), and at 1000 x 700 it has the
// squares where the package check and the screenshot look for them: 55 pixels, a8's top left
// at (138, 67).
void WindowFeelTest::theBoardKeepsItsPlace() {
    Game game(settingsXml(QStringLiteral("none")));
    game.window->resetLayout();
    game.window->resize(1000, 700);
    QTRY_COMPARE(game.window->size(), QSize(1000, 700));
    QCoreApplication::processEvents();
    Board2D* board = game.board();
    const auto a8 = [&] { return board->mapTo(game.window.get(), board->cellRect(sq("a8")).topLeft()); };
    QTRY_COMPARE(board->squareSize(), 55);
    QCOMPARE(a8(), QPoint(138, 67));

    const QAction* analyse = game.window->findChild<QAction*>("actionAnalyse");
    for (const char* step : {"actionAnalyse", "actionAnalyse", "actionReviewGame"}) {
        game.trigger(step);
        QCoreApplication::processEvents();
        QCOMPARE(board->squareSize(), 55);
        QCOMPARE(a8(), QPoint(138, 67));
    }
    QVERIFY(!analyse->isChecked());
    for (Quorvel::Pane pane : {Quorvel::Pane::Analysis, Quorvel::Pane::Review,
                               Quorvel::Pane::EngineOutput, Quorvel::Pane::Graph}) {
        game.window->dock(pane)->show();
        QCoreApplication::processEvents();
        QCOMPARE(board->squareSize(), 55);
        game.window->dock(pane)->close();
        QCoreApplication::processEvents();
        QCOMPARE(board->squareSize(), 55);
        QCOMPARE(a8(), QPoint(138, 67));
    }
}

// After each move, take-back, new game and loaded game.
void WindowFeelTest::materialBesideTheNames() {
    Game game(settingsXml(QStringLiteral("none")));
    QVERIFY(material(game, White)->isVisible());
    QCOMPARE(shown(game, White), QString());
    QCOMPARE(shown(game, Black), QString());

    play(game, "e2e4 d7d5 e4d5");
    QCOMPARE(shown(game, White), QString("p +1"));
    QCOMPARE(shown(game, Black), QString());
    play(game, "d8d5");
    QCOMPARE(shown(game, White), QString("p"));
    QCOMPARE(shown(game, Black), QString("p"));
    QVERIFY(game.controller()->takeBack());
    QCOMPARE(shown(game, White), QString("p +1"));
    QCOMPARE(shown(game, Black), QString());
    game.trigger("actionNew_game");
    QCOMPARE(game.asker.questions, QStringList("Save the current game?"));
    QCOMPARE(shown(game, White), QString());

    // A position set up lacks pieces against the starting material: they count as taken.
    game.document()->startFromFen(QStringLiteral("k7/4P3/8/8/8/8/7r/K7 w - - 0 1"));
    QCOMPARE(shown(game, White), QString("ppppppppnnbbrq"));
    QCOMPARE(shown(game, Black), QString("pppppppnnbbrrq +4"));
    // The promoted pawn is a pawn lost, its queen on the board.
    play(game, "e7e8q");
    QCOMPARE(shown(game, White), QString("ppppppppnnbbrq +4"));
    QCOMPARE(shown(game, Black), QString("ppppppppnnbbrr"));
}

void WindowFeelTest::soundOfEachMove_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QList<Sound>>("sounds");

    using S = Sound;
    QTest::newRow("moves and a capture")
        << QString() << "e2e4 d7d5 e4d5" << QList<S>{S::Move, S::Move, S::Capture};
    QTest::newRow("castling") << "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1" << "e1g1 e8c8"
                              << QList<S>{S::Castle, S::Castle};
    QTest::newRow("check") << QString() << "e2e4 f7f6 d1h5"
                           << QList<S>{S::Move, S::Move, S::Check};
    QTest::newRow("mate") << QString() << "f2f3 e7e5 g2g4 d8h4"
                          << QList<S>{S::Move, S::Move, S::Move, S::GameEnd};
    QTest::newRow("a promotion that takes")
        << "1r6/P6k/8/8/8/8/8/K7 w - - 0 1" << "a7b8q" << QList<S>{S::Capture};
    QTest::newRow("stalemate") << "k7/8/1Q6/8/8/8/8/K7 w - - 0 1" << "b6c7"
                               << QList<S>{S::GameEnd};
}

// The person's moves, one sound each, the end heard once.
void WindowFeelTest::soundOfEachMove() {
    QFETCH(QString, fen);
    QFETCH(QString, moves);
    QFETCH(QList<Sound>, sounds);

    Game game(settingsXml(QStringLiteral("none")));
    RecordingPlayer* player = recordSounds(game);
    if (!fen.isEmpty()) game.document()->startFromFen(fen);
    play(game, moves.toLatin1().constData());
    QCOMPARE(player->played, sounds);
}

// The engine's reply sounds as the person's move does; a resignation ends with the end's sound;
// the settings turn the sound off and set its volume.
void WindowFeelTest::soundsOfTheEnginesMovesAndTheSettings() {
    Game game(settingsXml(QUORVEL_FAKE_ENGINE));
    FakeEngine fake(QStringLiteral("on go\nsay bestmove d7d5\n"));
    RecordingPlayer* player = recordSounds(game);
    QVERIFY(game.startEngineGame());
    game.drag(sq("e2"), sq("e4"));
    QTRY_COMPARE(uciMoves(game), QStringList({"e2e4", "d7d5"}));
    QCOMPARE(player->played, (QList<Sound>{Sound::Move, Sound::Move}));
    QVERIFY(game.controller()->resign());
    QCOMPARE(player->played.last(), Sound::GameEnd);
    QCOMPARE(player->played.size(), 3);

    game.changeSettings([](SettingsValues& values) { values.soundVolume = 30; });
    game.trigger("actionNew_game");
    play(game, "e2e4");
    QCOMPARE(player->played.size(), 4);
    QCOMPARE(player->lastGain, SoundPlayer::gainFor(30));
    game.changeSettings([](SettingsValues& values) { values.sound = false; });
    play(game, "e7e5");
    QCOMPARE(player->played.size(), 4);
}

// A person's clock running low sounds; the engine's does not.
void WindowFeelTest::lowTimeSoundsForAPersonOnly() {
    Game game(settingsXml(QUORVEL_FAKE_ENGINE));
    FakeEngine fake(QStringLiteral("on go\nsay bestmove d7d5\n"));
    RecordingPlayer* player = recordSounds(game);
    QVERIFY(game.startEngineGame());
    QVERIFY(game.controller()->isHuman(White) && !game.controller()->isHuman(Black));
    auto* white = game.widget<ClockWidget>("clockWhite");
    auto* black = game.widget<ClockWidget>("clockBlack");
    emit black->ranLow();
    QVERIFY(player->played.isEmpty());
    emit white->ranLow();
    QCOMPARE(player->played, QList<Sound>{Sound::LowTime});
}

// A piece folder emptied since it was chosen: our own pieces stand in, and the pane says so at
// start and again with each new game.
void WindowFeelTest::missingPiecesNoted() {
    QTemporaryDir folder;
    QVERIFY(QFile::copy(":/wk", folder.filePath("wk.png")));
    Game game("<Board2D><enginePath>none</enginePath><piecePath>" + folder.path().toUtf8() +
              "</piecePath></Board2D>\n");
    const QString note =
        "The piece folder " + QDir::toNativeSeparators(folder.path()) +
        " lacks wp, bp, wn, bn, wb, bb, wr, br, wq, bq, bk; Quorvel's own pictures stand in for "
        "them.";
    QVERIFY2(game.paneLines().contains(note), qPrintable(game.paneLines().join('\n')));
    game.trigger("actionNew_game");
    QVERIFY2(game.paneLines().contains(note), qPrintable(game.paneLines().join('\n')));
}

// The real player on a machine that may have no audio at all: moves play on, nothing is told.
void WindowFeelTest::noAudioNoError() {
    Game game(settingsXml(QStringLiteral("none")));
    QVERIFY(qobject_cast<EffectSoundPlayer*>(game.window->soundPlayer()));
    play(game, "f2f3 e7e5 g2g4 d8h4");
    QVERIFY(game.record().isFinished());
    QCoreApplication::processEvents();
    QVERIFY(game.asker.headlines.isEmpty());
    QVERIFY(!game.paneLines().join('\n').contains("sound", Qt::CaseInsensitive));
}

// Circles and arrows through the real Open and Save: read with their positions, shown when the
// game is on the board at that position, written back the same with the comments' other text;
// marks drawn in the window are saved in their move's comment.
void WindowFeelTest::marksSavedAndOpened() {
    Game game(settingsXml(QStringLiteral("none")));
    const QByteArray moves =
        "1. e4 {[%csl Gd4][%cal Ge2e4,Rd8d4]} 1... e5 {[%clk 0:04:58] a plan [%evp 1,2]}\n"
        "2. Nf3 {[%cal Bf3e5]} *\n\n";
    const QByteArray tags = "[Event \"?\"]\n[Site \"?\"]\n[Date \"" +
                            QDate::currentDate().toString("yyyy.MM.dd").toLatin1() +
                            "\"]\n[Round \"?\"]\n[White \"Ann\"]\n[Black \"Bob\"]\n"
                            "[Result \"*\"]\n\n";
    QFile file(game.path("marked.pgn"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(tags + moves);
    file.close();
    game.openNext(file.fileName());
    game.trigger("actionOpen_game");
    QCOMPARE(game.record().plyCount(), 3);
    // The last position's arrow is on the board; taken back, the first move's marks are.
    QCOMPARE(QString::fromStdString(markCommands(game.board()->marks())),
             QString("[%cal Bf3e5]"));
    QCOMPARE(game.save("same.pgn"), tags + moves);

    game.trigger("actionTake_back");
    game.trigger("actionTake_back");
    QCOMPARE(QString::fromStdString(markCommands(game.board()->marks())),
             QString("[%csl Gd4][%cal Ge2e4,Rd8d4]"));
    // Drawn in the window: a red circle on e5 after 1. e4, then 1... e5 played anew.
    Board2D* board = game.board();
    const QPoint e5 = board->cellRect(sq("e5")).center();
    QTest::mouseClick(board, Qt::RightButton, Qt::ShiftModifier, e5);
    game.drag(sq("e7"), sq("e5"));
    QVERIFY(board->marks().empty());
    QCOMPARE(game.save("drawn.pgn"),
             tags + "1. e4 {[%csl Gd4,Re5][%cal Ge2e4,Rd8d4]} 1... e5 *\n\n");
}

QTEST_MAIN(WindowFeelTest)
#include "tst_windowfeel.moc"
