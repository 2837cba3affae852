// Games in and out of the main window: Open, Save, Paste and Copy game through the window's
// menus reach the game document, and what it loads shows on the board, the labels, the clocks
// and the pane. The document's own flows, refusals and texts are tested without a window in
// tests/files.

#include "clockwidget.h"
#include "fakeengine.h"
#include "gamelistdialog.h"
#include "gamelistview.h"
#include "gametest.h"
#include "pgnsamples.h"

#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTranslator>

using namespace gametest;

namespace {

const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

QString cell(const GameListView* view, int row, int column) {
    return view->model()->index(row, column).data().toString();
}

} // namespace

class GameFilesTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void openAndSaveRoundTrip();
    void pasteFenThenPlayTheEngine();
    void engineMissingKeepsTheLoadedGame();
    void saveWritesTheCurrentGame();
    void clocksSavedAndRead();
    void lenientReadIsToldInThePane();
    void gameList();
    void germanTexts();

private:
    // The current game as "Copy position" gives it.
    static QString currentFen(Game& game);
    void writeFile(const QString& path, const QByteArray& bytes);
};

void GameFilesTest::cleanup() {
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

// A game from a FEN with a resignation: opened, it shows its last position and plays on; saved
// unchanged it comes back with its event, result and start; a take-back reopens its result.
void GameFilesTest::openAndSaveRoundTrip() {
    Game game(settingsXml(QString()));
    const QByteArray tags = "[Event \"Club\"]\n[Site \"Here\"]\n[Date \"2024.03.01\"]\n"
                            "[Round \"2\"]\n[White \"Ann\"]\n[Black \"Bob\"]\n";
    const QByteArray fen = "[SetUp \"1\"]\n[FEN \"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 20\"]\n";
    writeFile(game.path("game.pgn"), tags + "[Result \"1-0\"]\n" + fen +
                                         "\n20. O-O O-O-O 21. Rf7 {Black resigns} Rd2 1-0\n");
    game.openNext("game.pgn");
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

    // The file's tags, its date too, are written as read.
    const QByteArray savedTags = tags;
    // The file's comment is kept with the position it follows.
    QCOMPARE(game.save("unchanged.pgn"),
             savedTags + "[Result \"1-0\"]\n" + fen +
                 "\n20. O-O O-O-O 21. Rf7 {Black resigns} 21... Rd2 1-0\n\n");

    // Take-back walks back through the loaded moves; the file's result goes with the change.
    game.trigger("actionTake_back");
    QCOMPARE(record.plyCount(), 3);
    QCOMPARE(game.save("taken.pgn"), savedTags + "[Result \"*\"]\n" + fen +
                                    "\n20. O-O O-O-O 21. Rf7 {Black resigns} *\n\n");
    game.drag(sq("d8"), sq("d1"));
    QCOMPARE(uciMoves(game).last(), QString("d8d1"));

    // The saved file opens to the same game, the move played since set aside.
    game.openNext("taken.pgn");
    game.asker.saveAnswers = {Asker::Answer::Discard};
    game.trigger("actionOpen_game");
    QCOMPARE(game.asker.questions, QStringList("Save the current game?"));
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
    QCOMPARE(game.asker.questions, QStringList("Save the current game?"));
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
    game.trigger("actionNew_game_against_computer");
    QCOMPARE(game.asker.headlines.size(), 1);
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
    const auto save = [&](const QString& name) { return QString::fromUtf8(game.save(name)); };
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
    game.openNext("clocks.pgn");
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
    const QString chosen = game.path("saved"); // no suffix: ".pgn" is added
    game.asker.fileToSave = chosen;
    game.trigger("actionSave_game");
    QCOMPARE(game.asker.saveOffers.size(), 1);
    QCOMPARE(QFileInfo(game.asker.saveOffers.first()).fileName(), QString("game.pgn"));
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
    game.openNext("puzzle.pgn");
    game.trigger("actionOpen_game");
    QVERIFY(game.asker.headlines.isEmpty());
    QCOMPARE(uciMoves(game), QStringList({"e2e4", "e7e5"}));
    QCOMPARE(game.widget<QLabel>("labelWhite")->text(), QString("Mirage"));
    QCOMPARE(game.paneLines().mid(0, 2),
             QStringList({"Loaded from puzzle.pgn.",
                          "The tag White is written with doubled quotes; it is read as "
                          "\"Mirage\"."}));
}

// A file of three games: the list shows them without parsing them; Cancel keeps the game, a
// double-click picks one.
void GameFilesTest::gameList() {
    Game game(settingsXml(QString()));
    const QString path = game.path("three.pgn");
    writeFile(path, ThreeGames);
    game.drag(sq("e2"), sq("e4"));
    const QString before = currentFen(game);
    game.openNext(path);

    QStringList rows;
    QString label;
    game.onGameList([&](GameListDialog* dialog) {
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
    QCOMPARE(game.listsHandled, 1);
    QCOMPARE(rows, QStringList({"No.|White|Black|Event|Date|Result|Moves",
                                "1|Ann|Bob|Club|2024.03.01|1-0|4", "2|Cid|Dee|Club||*|2",
                                QString::fromUtf8("3|Müller|Eve|Open|2024.03.02|1/2-1/2|1")}));
    QCOMPARE(label, QString("three.pgn holds 3 games."));
    QCOMPARE(currentFen(game), before);

    game.onGameList([&](GameListDialog* dialog) {
        GameListView* view = dialog->view();
        const QRect third = view->visualRect(2, 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, third.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, third.center());
    });
    game.trigger("actionOpen_game");
    QCOMPARE(game.listsHandled, 2);
    QVERIFY(game.asker.headlines.isEmpty());
    QCOMPARE(game.widget<QLabel>("labelWhite")->text(), QString::fromUtf8("Müller"));
    QCOMPARE(game.widget<QLabel>("labelBlack")->text(), QString("Eve"));
    QCOMPARE(game.paneLines(),
             QStringList({"Game 3 loaded from three.pgn.", "1. Nf3 Nf6 1/2-1/2"}));
}

// The menus and a whole refusal read in German (every reason the rules give is checked in
// tests/files).
void GameFilesTest::germanTexts() {
    QTranslator translator;
    QVERIFY(translator.load(QUORVEL_BUILD_DIR "/quorvel_de.qm"));
    QCoreApplication::installTranslator(&translator);
    const auto removeTranslator =
        qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });

    Game game(settingsXml(QString()));
    QCOMPARE(game.window->findChild<QMenu*>("menuEdit")->title(), QString("&Bearbeiten"));
    QGuiApplication::clipboard()->setText("[Event \"x\"]\n\n1. e4 e5 2. Nf6 *");
    game.trigger("actionPaste");
    QCOMPARE(game.asker.warnings(), QStringList(QString::fromUtf8(
                                        "Einfügen nicht möglich.\nPartie 1, Zug 2: unzulässiger "
                                        "Zug „Nf6“: kein Springer kann nach f6 ziehen.")));
}

QTEST_MAIN(GameFilesTest)
#include "tst_gamefiles.moc"
