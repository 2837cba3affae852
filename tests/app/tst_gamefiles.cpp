#include "fakeengine.h"
#include "filesizelimit.h"
#include "gamefiles.h"
#include "gamelistdialog.h"
#include "gamelistview.h"
#include "clockwidget.h"
#include "gametest.h"
#include "san.h"

#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTranslator>

#include <sys/stat.h>

using namespace gametest;

Q_DECLARE_METATYPE(GameFiles::Content::Kind)

namespace {

const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Three short games; the second has an illegal knight move at Black's second move.
const char* const ThreeGames =
    "[Event \"Club\"]\n[Date \"2024.03.01\"]\n[White \"Ann\"]\n"
    "[Black \"Bob\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 "
    "4. Qxf7# 1-0\n\n"
    "[Event \"Club\"]\n[White \"Cid\"]\n[Black \"Dee\"]\n"
    "[Result \"*\"]\n\n1. d4 d5 2. c4 Nd4 *\n\n"
    "[Event \"Open\"]\n[Date \"2024.03.02\"]\n[White \"M\xC3\xBCller\"]\n"
    "[Black \"Eve\"]\n[Result \"1/2-1/2\"]\n\n1. Nf3 Nf6 1/2-1/2\n";

QString cell(const GameListView* view, int row, int column) {
    return view->model()->index(row, column).data().toString();
}

} // namespace

class GameFilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void classify_data();
    void classify();
    void decode();

    void openAndSaveRoundTrip();
    void pasteFenThenPlayTheEngine();
    void engineMissingKeepsTheLoadedGame();
    void saveWritesTheCurrentGame();
    void clocksSavedAndRead();
    void saveFailure();
    void lenientReadIsToldInThePane();
    void saveOnAFullDiskKeepsTheOldFile();
    void gameList();
    void refusedInput_data();
    void refusedInput();
    void illegalMoveInTheSecondGame();
    void germanTexts();

private:
    // The current game as "Copy position" gives it.
    static QString currentFen(Game& game);
    void writeFile(const QString& path, const QByteArray& bytes);
    void openPath(const QString& path);

    GameFileDialogs original;
};

void GameFilesTest::initTestCase() {
    original = GameFiles::dialogs;
}

void GameFilesTest::cleanup() {
    GameFiles::dialogs = original;
    QGuiApplication::clipboard()->clear();
}

QString GameFilesTest::currentFen(Game& game) {
    game.trigger("actionCopy_position");
    return QGuiApplication::clipboard()->text();
}

void GameFilesTest::writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The next "Open game" dialog answers with the path.
void GameFilesTest::openPath(const QString& path) {
    GameFiles::dialogs.openFile = [path](QWidget*, const QString&, const QString&, const QString&) {
        return path;
    };
}

void GameFilesTest::classify_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<GameFiles::Content::Kind>("kind");
    QTest::addColumn<int>("games");
    using Kind = GameFiles::Content::Kind;
    QTest::newRow("FEN") << QByteArray(StartFen) << Kind::Fen << 0;
    QTest::newRow("FEN with blanks and a line feed")
        << QByteArray("  8/8/8/8/8/8/8/K1k5 b - -\r\n") << Kind::Fen << 0;
    QTest::newRow("broken FEN is still a FEN") << QByteArray("rnbqkbnr/pppp w") << Kind::Fen << 0;
    QTest::newRow("one game") << QByteArray("[White \"A\"]\n\n1. e4 *\n") << Kind::Pgn << 1;
    QTest::newRow("moves without tags") << QByteArray("1. e4 e5 2. Nf3") << Kind::Pgn << 1;
    QTest::newRow("three games") << QByteArray(ThreeGames) << Kind::Pgn << 3;
    QTest::newRow("a tagged game with a bad first move")
        << QByteArray("[White \"A\"]\n\n1. e5 *") << Kind::Pgn << 1;
    QTest::newRow("prose") << QByteArray("Dear Ann,\nthe club meets on Friday.\n") << Kind::Neither
                           << 0;
    QTest::newRow("draw result alone is no FEN") << QByteArray("1/2-1/2") << Kind::Pgn << 1;
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << Kind::Neither
                            << 0;
    QTest::newRow("empty") << QByteArray(" \n\n") << Kind::Neither << 0;
}

void GameFilesTest::classify() {
    QFETCH(QByteArray, text);
    QFETCH(GameFiles::Content::Kind, kind);
    QFETCH(int, games);
    const GameFiles::Content content =
        GameFiles::classify(std::string_view(text.constData(), std::size_t(text.size())));
    QCOMPARE(content.kind, kind);
    QCOMPARE(int(content.games.size()), games);
}

void GameFilesTest::decode() {
    QCOMPARE(GameFiles::decode("M\xC3\xBCller"), QString::fromUtf8("Müller"));
    QCOMPARE(GameFiles::decode("M\xFCller"), QString::fromUtf8("Müller")); // Latin-1
}

// A game from a FEN with a resignation: opened, it shows its last position and plays on; saved
// unchanged it comes back with its event, result and start; a take-back reopens its result.
void GameFilesTest::openAndSaveRoundTrip() {
    Game game(settingsXml(QString()));
    const QByteArray tags = "[Event \"Club\"]\n[Site \"Here\"]\n[Date \"2024.03.01\"]\n"
                            "[Round \"2\"]\n[White \"Ann\"]\n[Black \"Bob\"]\n";
    const QByteArray fen = "[SetUp \"1\"]\n[FEN \"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 20\"]\n";
    writeFile(game.path("game.pgn"), tags + "[Result \"1-0\"]\n" + fen +
                                         "\n20. O-O O-O-O 21. Rf7 {Black resigns} Rd2 1-0\n");
    openPath(game.path("game.pgn"));
    game.trigger("actionOpen_game");

    const GameRecord& record = game.record();
    QCOMPARE(uciMoves(game), QStringList({"e1g1", "e8c8", "f1f7", "d8d2"}));
    QCOMPARE(QString::fromStdString(record.startFen()),
             QString("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 20"));
    QVERIFY(!record.isFinished()); // played on from the last position
    QCOMPARE(game.board()->position().mailbox[sq("d2")], Rook + int(Black));
    QCOMPARE(game.widget<QLabel>("labelWhite")->text(), QString("Ann"));
    QCOMPARE(game.widget<QLabel>("labelBlack")->text(), QString("Bob"));
    QCOMPARE(game.paneLines(),
             QStringList({"Loaded from game.pgn.", "20. O-O O-O-O 21. Rf7 Rd2 1-0"}));
    QVERIFY(game.betweenPeople());

    const QByteArray today = QDate::currentDate().toString("yyyy.MM.dd").toLatin1();
    const QByteArray savedTags = "[Event \"Club\"]\n[Site \"Here\"]\n[Date \"" + today +
                                 "\"]\n[Round \"2\"]\n[White \"Ann\"]\n[Black \"Bob\"]\n";
    const auto save = [&](const QString& name) {
        GameFiles::dialogs.saveFile = [&](QWidget*, const QString&, const QString&,
                                          const QString&) { return game.path(name); };
        game.trigger("actionSave_game");
        QFile file(game.path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The file's comment is kept with the position it follows.
    QCOMPARE(save("unchanged.pgn"),
             savedTags + "[Result \"1-0\"]\n" + fen +
                 "\n20. O-O O-O-O 21. Rf7 {Black resigns} 21... Rd2 1-0\n\n");

    // Take-back walks back through the loaded moves; the file's result goes with the change.
    game.trigger("actionTake_back");
    QCOMPARE(record.plyCount(), 3);
    QCOMPARE(save("taken.pgn"), savedTags + "[Result \"*\"]\n" + fen +
                                    "\n20. O-O O-O-O 21. Rf7 {Black resigns} *\n\n");
    game.drag(sq("d8"), sq("d1"));
    QCOMPARE(uciMoves(game).last(), QString("d8d1"));

    // The saved file opens to the same game.
    openPath(game.path("taken.pgn"));
    game.trigger("actionOpen_game");
    QCOMPARE(uciMoves(game), QStringList({"e1g1", "e8c8", "f1f7"}));
    QCOMPARE(QString::fromStdString(game.record().startFen()),
             QString("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 20"));
}

// A pasted FEN is a game between two people; "New game against computer" then plays it on, and
// the engine, whose side is to move, is told the position by its FEN and moves first. The game
// after that starts from the usual position again.
void GameFilesTest::pasteFenThenPlayTheEngine() {
    FakeEngine fake;
    Game game(settingsXml(QUORVEL_FAKE_ENGINE));
    const QString fen = "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1";
    QGuiApplication::clipboard()->setText(fen + "\n");
    game.trigger("actionPaste");
    QCOMPARE(currentFen(game), fen);
    QCOMPARE(game.paneLines(), QStringList("Pasted from the clipboard."));
    QVERIFY(game.betweenPeople());

    QVERIFY(game.startEngineGame());
    QVERIFY(!game.controller()->isHuman(Black));
    QTRY_COMPARE(uciMoves(game).size(), 1);
    const QString reply = uciMoves(game).first();
    QVERIFY(fake.commands().contains("position fen " + fen + " moves"));
    game.drag(sq("e2"), sq("e4"));
    QTRY_COMPARE(uciMoves(game).size(), 3);
    QVERIFY(fake.commands().contains("position fen " + fen + " moves " + reply + " e2e4"));
    QCOMPARE(QString::fromStdString(game.record().startFen()), fen);

    QVERIFY(game.startEngineGame());
    QCOMPARE(currentFen(game), QString(StartFen));
    game.drag(sq("e2"), sq("e4"));
    QTRY_COMPARE(uciMoves(game).size(), 2);
}

// When the engine cannot be started the opened game stays, between two people.
void GameFilesTest::engineMissingKeepsTheLoadedGame() {
    Game game(settingsXml("/nonexistent/engine"));
    QGuiApplication::clipboard()->setText("[White \"Ann\"]\n\n1. d4 d5 2. c4 *");
    game.trigger("actionPaste");
    const QString fen = currentFen(game);
    MessageBoxCloser boxes;
    game.trigger("actionNew_game_against_computer");
    QCOMPARE(boxes.texts.size(), 1);
    QCOMPARE(currentFen(game), fen);
    QCOMPARE(uciMoves(game), QStringList({"d2d4", "d7d5", "c2c4"}));
    QVERIFY(game.betweenPeople());
}

// Through the real "Save game" path with the dialog replaced: the moves played with the mouse,
// the names on the labels, today's date and the open result.
// A game played with a clock is saved with its TimeControl tag and each move's time left;
// a file with them shows the clocks of its last position, and saved again keeps them with the
// moves' other comments.
void GameFilesTest::clocksSavedAndRead() {
    Game game(settingsXml(QString()));
    game.changeSettings(
        [](SettingsValues& values) { values.timeControl = *TimeControl::parse(u"300+3"); });
    game.trigger("actionNew_game");
    game.drag(sq("e2"), sq("e4"));
    game.drag(sq("e7"), sq("e5"));
    game.drag(sq("g1"), sq("f3"));
    const auto save = [&](const QString& name) {
        GameFiles::dialogs.saveFile = [&](QWidget*, const QString&, const QString&,
                                          const QString&) { return game.path(name); };
        game.trigger("actionSave_game");
        QFile file(game.path(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const QString played = save("played.pgn");
    QVERIFY2(played.contains("[TimeControl \"300+3\"]\n"), qPrintable(played));
    // The first move is untimed; the others earn their increment.
    QVERIFY2(QRegularExpression(R"(\n1\. e4 \{\[%clk 0:05:00\]\} 1\.\.\. e5 \{\[%clk 0:05:0[0-3]\]\} 2\. Nf3 )"
                                R"(\{\[%clk 0:05:0[0-3]\]\} \*)")
                 .match(played)
                 .hasMatch(),
             qPrintable(played));

    writeFile(game.path("clocks.pgn"),
              "[White \"Ann\"]\n[Black \"Bob\"]\n[TimeControl \"180+2\"]\n\n"
              "1. e4 {[%clk 0:03:00]} e5 {[%csl Gd4][%clk 0:02:58.5] ok} 2. Nf3 {[%clk 0:02:41]} *\n");
    openPath(game.path("clocks.pgn"));
    game.trigger("actionOpen_game");
    auto* white = game.widget<ClockWidget>("clockWhite");
    auto* black = game.widget<ClockWidget>("clockBlack");
    QVERIFY(white->isVisible() && black->isVisible());
    QCOMPARE(white->text(), QString("2:41"));
    QCOMPARE(black->text(), QString("2:59"));
    QVERIFY(!white->isRunning() && !black->isRunning());
    const QString again = save("again.pgn");
    QVERIFY2(again.contains("[TimeControl \"180+2\"]\n"), qPrintable(again));
    // After a comment Black's move carries its number, as the export format has it.
    QVERIFY2(again.contains("1. e4 {[%clk 0:03:00]} 1... e5 {[%csl Gd4][%clk 0:02:58] ok} 2. Nf3\n"
                            "{[%clk 0:02:41]} *"),
             qPrintable(again));

    // Taken back, the clocks show the times kept for the position reached.
    game.trigger("actionTake_back");
    QCOMPARE(white->text(), QString("3:00"));
    QCOMPARE(black->text(), QString("2:59"));
    game.trigger("actionTake_back");
    QCOMPARE(white->text(), QString("3:00"));
    QCOMPARE(black->text(), QString("3:00"));
}

void GameFilesTest::saveWritesTheCurrentGame() {
    Game game(settingsXml(QString()));
    game.drag(sq("e2"), sq("e4"));
    game.drag(sq("e7"), sq("e5"));
    QString offered;
    const QString chosen = game.path("saved"); // no suffix: ".pgn" is added
    GameFiles::dialogs.saveFile = [&](QWidget*, const QString&, const QString& start,
                                      const QString&) {
        offered = start;
        return chosen;
    };
    game.trigger("actionSave_game");
    QCOMPARE(QFileInfo(offered).fileName(), QString("game.pgn"));
    QFile file(chosen + ".pgn");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString today = QDate::currentDate().toString("yyyy.MM.dd");
    QCOMPARE(QString::fromUtf8(file.readAll()),
             "[Event \"?\"]\n[Site \"?\"]\n[Date \"" + today +
                 "\"]\n[Round \"?\"]\n[White \"Player 1\"]\n[Black \"Player 2\"]\n"
                 "[Result \"*\"]\n\n1. e4 e5 *\n\n");
    QCOMPARE(game.paneLines().last(), QString("Game saved to saved.pgn."));

    // "Copy game" gives the same text.
    game.trigger("actionCopy_game");
    QVERIFY(QGuiApplication::clipboard()->text().endsWith("\n\n1. e4 e5 *\n\n"));
}

// A game a stricter reader would refuse is loaded, with a note under its origin.
void GameFilesTest::lenientReadIsToldInThePane() {
    Game game(settingsXml(QString()));
    writeFile(game.path("puzzle.pgn"), "[Variant \"From Position\"]\n[White \"\"Mirage\"\"]\n"
                                       "[Black \"Bob\"]\n\n1. e4 e5 *\n");
    openPath(game.path("puzzle.pgn"));
    MessageBoxCloser boxes;
    game.trigger("actionOpen_game");
    QVERIFY(boxes.texts.isEmpty());
    QCOMPARE(uciMoves(game), QStringList({"e2e4", "e7e5"}));
    QCOMPARE(game.widget<QLabel>("labelWhite")->text(), QString("Mirage"));
    QCOMPARE(game.paneLines().mid(0, 2),
             QStringList({"Loaded from puzzle.pgn.",
                          "The tag White is written with doubled quotes; it is read as "
                          "\"Mirage\"."}));
}

// A save that cannot be written says so and writes nothing.
void GameFilesTest::saveFailure() {
    Game game(settingsXml(QString()));
    const QString path = game.path("file.pgn");
    writeFile(path, "a file, not a folder");
    GameFiles::dialogs.saveFile = [&](QWidget*, const QString&, const QString&, const QString&) {
        return path + "/inside.pgn";
    };
    MessageBoxCloser boxes;
    game.trigger("actionSave_game");
    QCOMPARE(boxes.texts, QStringList("Cannot save inside.pgn: Not a directory."));
    QVERIFY(!game.paneLines().last().startsWith("Game saved"));
}

// Saving over a game on a full disk (here: a file size limit) says so with the system's
// reason and leaves the old file byte for byte, with no temporary file beside it.
void GameFilesTest::saveOnAFullDiskKeepsTheOldFile() {
    Game game(settingsXml(QString()));
    const QString path = game.path("game.pgn");
    const QByteArray old = "1. e4 e5 *\n\n\n";
    writeFile(path, old);
    game.drag(sq("d2"), sq("d4"));
    GameFiles::dialogs.saveFile = [&](QWidget*, const QString&, const QString&, const QString&) {
        return path;
    };
    MessageBoxCloser boxes;
    {
        FileSizeLimit limit(64);
        QVERIFY(limit.isSet());
        game.trigger("actionSave_game");
        QTRY_COMPARE(boxes.texts.size(), 1);
    }
    QCOMPARE(boxes.texts, QStringList("Cannot save game.pgn: File too large."));
    QVERIFY(!game.paneLines().last().startsWith("Game saved"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    QCOMPARE(QFileInfo(path).dir().entryList({"game.pgn*"}, QDir::Files),
             QStringList("game.pgn"));
}

// A file of three games: the list shows them without parsing them; Cancel keeps the game, a
// double-click picks one.
void GameFilesTest::gameList() {
    Game game(settingsXml(QString()));
    const QString path = game.path("three.pgn");
    writeFile(path, ThreeGames);
    game.drag(sq("e2"), sq("e4"));
    const QString before = currentFen(game);
    openPath(path);

    QStringList rows;
    QString label;
    OnModal<GameListDialog> cancel([&](GameListDialog* dialog) {
        GameListView* view = dialog->view();
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < GameListModel::ColumnCount; ++column)
                cells << cell(view, row, column);
            rows << cells.join('|');
        }
        QStringList headers;
        for (int column = 0; column < GameListModel::ColumnCount; ++column)
            headers << view->model()->headerData(column, Qt::Horizontal).toString();
        rows.prepend(headers.join('|'));
        label = dialog->findChild<QLabel*>("summary")->text();
        QCOMPARE(dialog->chosenGame(), 0);
        dialog->reject();
    });
    game.trigger("actionOpen_game");
    QTRY_COMPARE(cancel.seen, 1);
    QCOMPARE(rows, QStringList({"No.|White|Black|Event|Date|Result|Moves",
                                "1|Ann|Bob|Club|2024.03.01|1-0|4", "2|Cid|Dee|Club||*|2",
                                QString::fromUtf8("3|Müller|Eve|Open|2024.03.02|1/2-1/2|1")}));
    QCOMPARE(label, QString("three.pgn holds 3 games."));
    QCOMPARE(currentFen(game), before);

    OnModal<GameListDialog> pick([&](GameListDialog* dialog) {
        GameListView* view = dialog->view();
        const QRect third = view->visualRect(2, 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, third.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, third.center());
    });
    MessageBoxCloser boxes;
    game.trigger("actionOpen_game");
    QTRY_COMPARE(pick.seen, 1);
    QVERIFY(boxes.texts.isEmpty());
    QCOMPARE(game.widget<QLabel>("labelWhite")->text(), QString::fromUtf8("Müller"));
    QCOMPARE(game.widget<QLabel>("labelBlack")->text(), QString("Eve"));
    QCOMPARE(game.paneLines(),
             QStringList({"Game 3 loaded from three.pgn.", "1. Nf3 Nf6 1/2-1/2"}));
}

// Each refusal names what is wrong, and the game in play stays as it was.
void GameFilesTest::refusedInput_data() {
    QTest::addColumn<QString>("how"); // "paste" or "open"
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("file"); // what the dialog answers: a name in the scratch folder
    QTest::addColumn<QString>("message");
    QTest::newRow("broken FEN pasted")
        << "paste" << QByteArray("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1") << ""
        << "Cannot paste.\nThe position (FEN) is refused: rank 1 does not have 8 squares.";
    QTest::newRow("FEN with two white kings")
        << "paste" << QByteArray("4k3/8/8/8/8/8/8/K3K3 w - - 0 1") << ""
        << "Cannot paste.\nThe position (FEN) is refused: White must have exactly one king.";
    QTest::newRow("prose pasted")
        << "paste" << QByteArray("see you at the club") << ""
        << "Cannot paste.\nThe clipboard holds neither a game (PGN) nor a position (FEN).";
    QTest::newRow("ambiguous move pasted")
        << "paste" << QByteArray("[FEN \"4k3/8/8/8/8/8/8/K4N1N w - - 0 1\"]\n\n1. Ng3 *") << ""
        << "Cannot paste.\nGame 1, move 1: ambiguous move \"Ng3\": the knights on f1 and h1 "
           "can each move to g3.";
    QTest::newRow("no such file") << "open" << QByteArray() << "missing.pgn"
                                  << "Cannot open missing.pgn.\nThe file missing.pgn does not "
                                     "exist.";
    QTest::newRow("a folder") << "open" << QByteArray() << "folder.pgn"
                              << "Cannot open folder.pgn.\nfolder.pgn is a folder, not a file.";
    QTest::newRow("a named pipe") << "open" << QByteArray() << "pipe.pgn"
                                  << "Cannot open pipe.pgn.\npipe.pgn is not a regular file.";
    QTest::newRow("too much pasted")
        << "paste" << QByteArray(2000, ' ') << ""
        << "Cannot paste.\nThe clipboard holds more than 0.000954 MB of text.";
    QTest::newRow("an empty file") << "open" << QByteArray("") << "empty.pgn"
                                   << "Cannot open empty.pgn.\nempty.pgn holds neither a game "
                                      "(PGN) nor a position (FEN).";
    QTest::newRow("a picture") << "open" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                               << "board.png"
                               << "Cannot open board.png.\nboard.png holds neither a game (PGN) "
                                  "nor a position (FEN).";
    QTest::newRow("broken FEN tag in a file")
        << "open" << QByteArray("[FEN \"8/8/8 w - - 0 1\"]\n\n1. e4 *") << "fen.pgn"
        << "Cannot open fen.pgn.\nGame 1: the FEN \"8/8/8 w - - 0 1\" is refused: the placement "
           "has fewer than 8 ranks.";
}

void GameFilesTest::refusedInput() {
    QFETCH(QString, how);
    QFETCH(QByteArray, content);
    QFETCH(QString, file);
    QFETCH(QString, message);
    Game game(settingsXml(QString()));
    game.window->setMaxPasteBytes(1000);
    game.drag(sq("d2"), sq("d4"));
    game.window->findChild<QAction*>("actionCopy_game")->trigger();
    const QString pgnBefore = QGuiApplication::clipboard()->text();
    const QString before = currentFen(game);
    const QString white = game.widget<QLabel>("labelWhite")->text();

    MessageBoxCloser boxes;
    if (how == "paste") {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(content));
        game.trigger("actionPaste");
    } else {
        const QString path = game.path(file);
        if (file == "folder.pgn")
            QVERIFY(QDir().mkpath(path));
        else if (file == "pipe.pgn")
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (!content.isNull())
            writeFile(path, content);
        openPath(path);
        game.trigger("actionOpen_game");
    }
    QCOMPARE(boxes.texts, QStringList(message));
    QCOMPARE(currentFen(game), before);
    game.trigger("actionCopy_game");
    QCOMPARE(QGuiApplication::clipboard()->text(), pgnBefore);
    QCOMPARE(game.widget<QLabel>("labelWhite")->text(), white);
}

// The game picked from the list is read whole only then, and its fault names the game.
void GameFilesTest::illegalMoveInTheSecondGame() {
    Game game(settingsXml(QString()));
    const QString path = game.path("three.pgn");
    writeFile(path, ThreeGames);
    const QString before = currentFen(game);
    openPath(path);
    OnModal<GameListDialog> pick([](GameListDialog* dialog) {
        dialog->view()->selectRow(1);
        dialog->accept();
    });
    MessageBoxCloser boxes;
    game.trigger("actionOpen_game");
    QTRY_COMPARE(boxes.texts,
                 QStringList("Cannot open three.pgn.\nGame 2, move 2...: illegal move \"Nd4\": "
                             "no knight can move to d4."));
    QCOMPARE(currentFen(game), before);
}

// Every reason the rules give reads in German, and so do the menus and a whole message.
void GameFilesTest::germanTexts() {
    QTranslator translator;
    QVERIFY(translator.load(QUORVEL_BUILD_DIR "/quorvel_de.qm"));
    QCoreApplication::installTranslator(&translator);
    const auto removeTranslator =
        qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });

    std::vector<std::string> reasons;
    const char* const fens[] = {"8/8/8 w",
                                "8/8/8/8/8/8/8/7 w - -",
                                "44/8/8/8/8/8/8/8 w - -",
                                "8/8/8/8/8/8/8/8/8 w - -",
                                "8/8/8/8/8/8/8 w - -",
                                "8/8/8/8/8/8/8/7x w - -",
                                "4k3/8/8/8/8/8/8/4K3 x - -",
                                "4k3/8/8/8/8/8/8/4K3 w X -",
                                "4k3/8/8/8/8/8/8/4K3 w KK -",
                                "4k3/8/8/8/8/8/8/4K3 w - z9",
                                "4k3/8/8/8/8/8/8/4K3 w - e3",
                                "4k3/8/8/8/8/8/8/4K3 w - - x 1",
                                "8/8/8/8/8/8/8/4K3 w - -",
                                "4k3/8/8/8/8/8/8/8 w - -",
                                "4k3/8/8/8/8/8/8/PPPPKPPP w - -",
                                "pppppppp/pppkpppp/p7/8/8/8/8/4K3 w - -",
                                "QQQQQQQQ/QQQQQQQQ/Q7/8/8/8/8/4K2k w - -",
                                "4k3/8/8/8/8/8/8/4QK2 w - -"};
    for (const char* fen : fens) {
        Position pos;
        std::string reason;
        QVERIFY2(!pos.setFen(fen, &reason), fen);
        reasons.push_back(reason);
    }
    const char* const moves[][2] = {
        {"4k3/8/8/8/8/8/8/4K3 w - -", "Nf3xxxxxxxxxxxxxxxxxxxxxxxxx"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "+"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "O-O"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "O-O-O"},
        {"4k3/P7/8/8/8/8/8/4K3 w - -", "a8=K"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "N"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "hello"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "Ne4=Q"},
        {"4k3/8/8/8/8/8/8/N3K2N w - -", "Nb3xyz"},
        {"4k3/8/8/8/8/8/8/K4N1N w - -", "Ng3"},
        {"4k3/8/8/8/8/8/8/K1B1B3 w - -", "Bd2"},
        {"4k3/8/8/8/8/8/K7/R6R w - -", "Rd1"},
        {"4k3/8/8/8/8/8/K7/Q6Q w - -", "Qd1"},
        {"4k3/8/8/8/3P1P2/8/8/4K3 w - -", "e5"},
        {"4k3/P7/8/8/8/8/8/4K3 w - -", "a8"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "b8=Q"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "e4"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "Nf3"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "Bf3"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "Rf3"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "Qf3"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "Kf3"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", "Kxe2"},
    };
    for (const auto& [fen, move] : moves) {
        Position pos;
        QVERIFY2(pos.setFen(fen), fen);
        const SanRead read = readSan(pos, move);
        QVERIFY2(!read, move);
        reasons.push_back(read.reason);
    }
    GameRecord record;
    std::string reason;
    QVERIFY(!record.playUci("e2e5", &reason));
    reasons.push_back(reason);
    QVERIFY(record.restart("7k/5KQ1/8/8/8/8/8/8 b - - 0 1"));
    QVERIFY(!record.playUci("h8g8", &reason));
    reasons.push_back(reason);
    for (const char* pgn : {"[ \"x\"]", "[White x]", "[White \"x]", "[White \"x\"", ""}) {
        const PgnRead read = readPgnGame(pgn);
        if (!read.error.reason.empty()) reasons.push_back(read.error.reason);
    }
    std::string tooMany;
    for (int i = 0; i <= MaxPgnTags; ++i) tooMany += "[T" + std::to_string(i) + " \"v\"]\n";
    reasons.push_back(readPgnGame(tooMany).error.reason);

    QStringList untranslated;
    for (const std::string& english : reasons) {
        QVERIFY(!english.empty());
        const QString german = GameFiles::reasonText(english);
        if (german == QString::fromStdString(english)) untranslated << german;
    }
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(" | ")));
    QCOMPARE(GameFiles::reasonText("the knights on f1 and h1 can each move to g3"),
             QString("die Springer auf f1 und h1 können jeweils nach g3 ziehen"));

    Game game(settingsXml(QString()));
    QCOMPARE(game.window->findChild<QMenu*>("menuEdit")->title(), QString("&Bearbeiten"));
    QGuiApplication::clipboard()->setText("[Event \"x\"]\n\n1. e4 e5 2. Nf6 *");
    MessageBoxCloser boxes;
    game.trigger("actionPaste");
    QCOMPARE(boxes.texts, QStringList(QString::fromUtf8(
                              "Einfügen nicht möglich.\nPartie 1, Zug 2: unzulässiger Zug "
                              "„Nf6“: kein Springer kann nach f6 ziehen.")));
}

QTEST_MAIN(GameFilesTest)
#include "tst_gamefiles.moc"
