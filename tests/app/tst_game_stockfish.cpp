#include "clockwidget.h"
#include "gametest.h"
#include "notation.h"
#include "replay.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QTableWidget>

#include <optional>
#include <random>

using namespace gametest;

namespace {

const QString stockfish = QStringLiteral("/usr/games/stockfish");

} // namespace

// A whole game from a fresh main window against the real engine, played with the mouse. Every
// reply of the engine must be legal in Quorvel's own model of the game and appear on the board.
class StockfishGameTest : public QObject {
    Q_OBJECT

private slots:
    void wholeGameWithTheMouse();
    void gameAtElo1350();
    void nothingIsQueuedDuringASearch();
    void moveNowAnswersEarly();
    void searchWithoutLimitsIsStopped();
    void takeBackAndResignation();
    void engineMatchToItsEnd();
    void engineMatchWithAClock();
    void personWithAClock();
};

void StockfishGameTest::wholeGameWithTheMouse() {
    if (!QFile::exists(stockfish)) QFAIL("Stockfish is not installed at /usr/games/stockfish");
    Game game(settingsXml(stockfish, 4, 1));
    game.window->setEngineBounds(EngineBounds{});
    QVERIFY(game.startEngineGame());
    QVERIFY(game.asker.headlines.isEmpty());
    QCOMPARE(game.widget<QLabel>("labelBlack")->text(), QString("Stockfish 15.1"));
    QCOMPARE(game.paneLines().mid(0, 3),
             QStringList({"Starting stockfish…", "Stockfish 15.1", "Engine started"}));

    auto* table = game.widget<QTableWidget>("bottom");
    GameRecord shadow; // the game as the test follows it
    std::mt19937 random(20261215);
    int rowsBefore = 0;
    const int whiteMoves = 30;
    int played = 0;
    for (; played < whiteMoves; ++played) {
        Board2D* board = game.board();
        const std::span<const Move> list = shadow.legalMoves();
        // A random legal move, but always the queen when a pawn promotes (the mouse gives a queen).
        Move mine = list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)];
        if (mine.type >= PromoteKnight && mine.type <= PromoteQueen) mine.type = PromoteQueen;
        game.drag(mine.from, mine.to);
        QVERIFY(shadow.play(mine));
        // The engine's reply (or the end of the game) arrives while the window lives on.
        QTRY_VERIFY_WITH_TIMEOUT(!game.controller()->isBusy(), HangMarginMs);

        const QString whiteText = "White: " + QString::fromStdString(shadow.lastMove()->uci);
        QStringList lines = game.paneLines();
        // The engine's remark of its first search ("info string") is the pane's too.
        lines.removeIf([](const QString& line) { return line.startsWith("NNUE evaluation"); });
        const qsizetype at = lines.lastIndexOf(whiteText);
        QVERIFY2(at >= 0, qPrintable(whiteText));
        if (shadow.isFinished()) {
            QCOMPARE(lines.mid(at + 1), QStringList{GameController::endText(shadow)});
            break;
        }
        // The engine's reply: one line after ours, legal in our model, and on the board.
        QVERIFY(lines.size() >= at + 2);
        const QString reply = lines.at(at + 1);
        QVERIFY2(reply.startsWith("Black: "), qPrintable(reply));
        QVERIFY2(shadow.playUci(reply.mid(7).toStdString()), qPrintable(reply));
        QCOMPARE(uciMoves(game).last(), reply.mid(7));
        QVERIFY(samePlacement(board->position(), shadow.position()));
        QCOMPARE(board->position().sideToMove, shadow.sideToMove());
        // Each search's information lines add rows to the table.
        QVERIFY(table->rowCount() > rowsBefore);
        rowsBefore = table->rowCount();
        if (shadow.isFinished()) {
            // The engine's reply ended the game, and the end is told once.
            QCOMPARE(lines.mid(at + 2), QStringList{GameController::endText(shadow)});
            break;
        }
        QCOMPARE(lines.size(), at + 2);
    }
    QVERIFY(played > 3);
    QStringList header;
    for (int c = 0; c < table->columnCount(); ++c) header << table->horizontalHeaderItem(c)->text();
    QVERIFY2(header.contains("depth") && header.contains("pv"), qPrintable(header.join(',')));
    const qint64 pid = game.engine()->processId();
    game.window.reset();
    QVERIFY(processGone(pid));
}

// The weakest Elo Stockfish offers, as a newcomer would choose it: the strength commands go out
// right after the Hash option, and the engine's replies to moves made with the mouse are legal.
void StockfishGameTest::gameAtElo1350() {
    if (!QFile::exists(stockfish)) QFAIL("Stockfish is not installed at /usr/games/stockfish");
    QByteArray settings = settingsXml(stockfish, 4, 1);
    settings.replace("</Board2D>", "    <limitStrength>1</limitStrength>\n    <elo>1350</elo>\n"
                                   "</Board2D>");
    Game game(settings);
    game.window->setEngineBounds(EngineBounds{});
    game.trigger("actionNew_game_against_computer");
    Engine* engine = game.engine();
    QVERIFY(engine);
    // Nothing is written before the event loop runs again, so every command is heard.
    QSignalSpy sent(engine, &Engine::commandSent);
    QSignalSpy launched(engine, &Engine::launched);
    QVERIFY(waitLaunched(launched));
    QCoreApplication::processEvents();
    QStringList commands;
    for (const QList<QVariant>& arguments : sent) commands << arguments.at(0).toString();
    QCOMPARE(commands, QStringList({"uci\n", "setoption name Hash value 32\n",
                                    "setoption name UCI_LimitStrength value true\n",
                                    "setoption name UCI_Elo value 1350\n", "ucinewgame\n",
                                    "isready\n", "position startpos\n"}));
    QCOMPARE(game.paneLines(), QStringList({"Starting stockfish…", "Stockfish 15.1",
                                            "Engine started", "Strength: Elo 1350"}));
    QCOMPARE(game.widget<QLabel>("labelBlack")->text(), QString("Stockfish 15.1"));

    GameRecord shadow; // the game as the test follows it
    int played = 0;
    for (const char* planned : {"e2e4", "g1f3", "f1c4", "b1c3", "d2d3"}) {
        Board2D* board = game.board();
        if (shadow.isFinished()) break;
        // The planned move while the engine's replies leave it legal, else the first legal one.
        std::optional<Move> mine = shadow.findMove(sq(planned), sq(planned + 2));
        if (!mine) mine = shadow.legalMoves().front();
        game.drag(mine->from, mine->to);
        QVERIFY(shadow.play(*mine));
        ++played;
        QTRY_VERIFY_WITH_TIMEOUT(!game.controller()->isBusy(), HangMarginMs);
        if (shadow.isFinished()) break;
        // The engine's reply is legal in Quorvel's own model and stands on the board.
        QCOMPARE(uciMoves(game).size(), 2 * played);
        const QString reply = uciMoves(game).last();
        QVERIFY2(shadow.playUci(reply.toStdString()), qPrintable(reply));
        QVERIFY(samePlacement(board->position(), shadow.position()));
    }
    QVERIFY(played >= 3);
    QVERIFY(game.asker.headlines.isEmpty());
}

// A 3-second search: moves tried meanwhile are refused, and none is played later.
void StockfishGameTest::nothingIsQueuedDuringASearch() {
    if (!QFile::exists(stockfish)) QFAIL("Stockfish is not installed at /usr/games/stockfish");
    Game game(settingsXml(stockfish, 40, 1));
    game.window->setEngineBounds(EngineBounds{});
    QVERIFY(game.startEngineGame());
    Board2D* board = game.board();
    auto* table = game.widget<QTableWidget>("bottom");

    game.drag(sq("e2"), sq("e4"));
    QVERIFY(game.controller()->isBusy());
    game.drag(sq("d2"), sq("d4"));
    game.drag(sq("e7"), sq("e5"));
    game.drag(sq("g1"), sq("f3"));
    // The table gains rows while the engine still thinks.
    QTRY_VERIFY(table->rowCount() > 0);
    QVERIFY(game.controller()->isBusy());
    const int rowsDuring = table->rowCount();
    QTRY_VERIFY_WITH_TIMEOUT(!game.controller()->isBusy(), 1000 + HangMarginMs);
    QVERIFY(table->rowCount() >= rowsDuring);
    QCOMPARE(uciMoves(game).size(), 2);
    QCOMPARE(uciMoves(game).first(), QString("e2e4"));
    QCOMPARE(board->position().mailbox[sq("d2")], Pawn + int(White));
    QCOMPARE(board->position().mailbox[sq("g1")], Knight + int(White));
    // None of them comes later either: the next move played is the next one entered.
    game.drag(sq("d2"), sq("d4"));
    QTRY_VERIFY_WITH_TIMEOUT(!game.controller()->isBusy() && uciMoves(game).size() == 4,
                             1000 + HangMarginMs);
    QCOMPARE(uciMoves(game).at(2), QString("d2d4"));
    QCOMPARE(game.paneLines().filter("White: ").size(), 2);
}

// "Move now" during a 30-second search brings the engine's move at once.
void StockfishGameTest::moveNowAnswersEarly() {
    if (!QFile::exists(stockfish)) QFAIL("Stockfish is not installed at /usr/games/stockfish");
    const int moveTimeMs = 30000;
    Game game(settingsXml(stockfish, 60, moveTimeMs / 1000));
    game.window->setEngineBounds(EngineBounds{});
    QVERIFY(game.startEngineGame());
    auto* action = game.window->findChild<QAction*>("actionMove_now");

    QElapsedTimer timer;
    timer.start();
    game.drag(sq("e2"), sq("e4"));
    QTRY_VERIFY(action->isEnabled());
    QTRY_VERIFY(game.widget<QTableWidget>("bottom")->rowCount() > 0);
    action->trigger();
    QTRY_COMPARE(uciMoves(game).size(), 2);
    QVERIFY2(timer.elapsed() < moveTimeMs / 3, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(game.paneLines().last().startsWith("Black: "));
    QVERIFY(!action->isEnabled());
}

// An engine that overruns its limits: Stockfish given depth 0 and time 0 searches without end
// (the settings file can no longer give them, so the test sets them). After the grace it is told
// to stop, its move is played, and the next search is clean.
void StockfishGameTest::searchWithoutLimitsIsStopped() {
    if (!QFile::exists(stockfish)) QFAIL("Stockfish is not installed at /usr/games/stockfish");
    Game game(settingsXml(stockfish, 1, 1));
    game.controller()->setSearchLimits({0, 0});
    EngineBounds bounds;
    bounds.searchGraceMs = 500;
    game.window->setEngineBounds(bounds);
    QVERIFY(game.startEngineGame());
    DebugCapture debug;

    QElapsedTimer timer;
    timer.start();
    game.drag(sq("e2"), sq("e4"));
    QTRY_COMPARE_WITH_TIMEOUT(uciMoves(game).size(), 2, HangMarginMs);
    QVERIFY(timer.elapsed() >= bounds.searchGraceMs);
    QVERIFY(debug.lines().contains("Engine did not end its search in time."));
    game.drag(sq("d2"), sq("d4"));
    QTRY_COMPARE_WITH_TIMEOUT(uciMoves(game).size(), 4, HangMarginMs);
    QVERIFY(!game.controller()->isStopped());
    QVERIFY(game.paneLines().last().startsWith("Black: "));
}

// Take-back during a long search gives the search up at once; take-back after the engine's reply
// goes back to the person's turn and the engine answers the shortened game; the person resigns,
// and a take-back reopens the game.
void StockfishGameTest::takeBackAndResignation() {
    if (!QFile::exists(stockfish)) QFAIL("Stockfish is not installed at /usr/games/stockfish");
    Game game(settingsXml(stockfish, 60, 30));
    game.window->setEngineBounds(EngineBounds{});
    QVERIFY(game.startEngineGame());
    Board2D* board = game.board();
    auto* takeBack = game.window->findChild<QAction*>("actionTake_back");
    auto* resign = game.window->findChild<QAction*>("actionResign");
    auto* moveNow = game.window->findChild<QAction*>("actionMove_now");

    QElapsedTimer timer;
    timer.start();
    game.drag(sq("e2"), sq("e4"));
    QTRY_VERIFY(moveNow->isEnabled());
    QVERIFY(takeBack->isEnabled());
    QTest::keyClick(game.window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(game.record().plyCount(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!game.controller()->isBusy(), HangMarginMs);
    QVERIFY2(timer.elapsed() < 15000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(game.record().plyCount(), 0);
    QCOMPARE(game.paneLines().filter("Black: ").size(), 0);

    game.controller()->setSearchLimits({4, 1000});
    game.drag(sq("d2"), sq("d4"));
    QTRY_COMPARE_WITH_TIMEOUT(game.record().plyCount(), 2, HangMarginMs);
    game.drag(sq("g1"), sq("f3"));
    QTRY_COMPARE_WITH_TIMEOUT(game.record().plyCount(), 4, HangMarginMs);
    QTRY_VERIFY(!game.controller()->isBusy());
    const QStringList opening = uciMoves(game).mid(0, 2);
    const QStringList pane = game.paneLines();
    QTest::keyClick(game.window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(uciMoves(game), opening);
    QCOMPARE(board->position().sideToMove, White);
    QCOMPARE(board->position().mailbox[sq("g1")], Knight + int(White));
    QCOMPARE(game.paneLines(), pane);
    game.drag(sq("c2"), sq("c4"));
    QTRY_COMPARE_WITH_TIMEOUT(game.record().plyCount(), 4, HangMarginMs);
    QCOMPARE(uciMoves(game).at(2), QString("c2c4"));
    QVERIFY(game.paneLines().last().startsWith("Black: "));

    resign->trigger();
    QCOMPARE(game.paneLines().last(), QString("White resigns. Black wins."));
    QVERIFY(!resign->isEnabled());
    QVERIFY(!game.engine()->isSearching());
    game.drag(sq("e2"), sq("e4"));
    QCOMPARE(game.record().plyCount(), 4);

    // Taken back, the game is open again at the person's turn.
    QVERIFY(takeBack->isEnabled());
    takeBack->trigger();
    QCOMPARE(game.record().plyCount(), 2);
    QVERIFY(resign->isEnabled());
    game.drag(sq("e2"), sq("e4"));
    QTRY_COMPARE_WITH_TIMEOUT(game.record().plyCount(), 4, HangMarginMs);
    QVERIFY(!game.controller()->isStopped());
    QVERIFY(game.asker.headlines.isEmpty());
}

// Two Stockfish processes play a pasted rook ending from the menu to its end by the rules; both
// processes are gone afterwards.
void StockfishGameTest::engineMatchToItsEnd() {
    if (!QFile::exists(stockfish)) QFAIL("Stockfish is not installed at /usr/games/stockfish");
    Game game(settingsXml(stockfish, 8, 1));
    game.window->setEngineBounds(EngineBounds{});
    QGuiApplication::clipboard()->setText("8/8/8/4k3/8/8/8/R3K3 w - - 0 1");
    game.trigger("actionPaste");
    game.trigger("actionNew_game_engines");
    const qint64 pids[2] = {game.controller()->engine(White)->processId(),
                            game.controller()->engine(Black)->processId()};
    QVERIFY(pids[0] > 0 && pids[1] > 0 && pids[0] != pids[1]);

    QTRY_VERIFY_WITH_TIMEOUT(game.record().isFinished(), 120000);
    const GameRecord& record = game.record();
    QVERIFY(record.end() != GameEnd::Resignation && record.end() != GameEnd::Recorded);
    QCOMPARE(game.paneLines().last(), GameController::endText(record));
    QCOMPARE(game.widget<QLabel>("labelWhite")->text(), QString("Stockfish 15.1"));
    QCOMPARE(game.widget<QLabel>("labelBlack")->text(), QString("Stockfish 15.1"));
    // Every move is legal in Quorvel's own model of the game, from the pasted position.
    QString refused;
    replayUci(uciMoves(game), &refused, record.startFen());
    QVERIFY2(refused.isEmpty(), qPrintable(refused));
    QTRY_VERIFY_WITH_TIMEOUT(processGone(pids[0]) && processGone(pids[1]), HangMarginMs);
    QVERIFY(game.engines().isEmpty());
    QVERIFY(game.asker.headlines.isEmpty());
    qInfo().noquote() << "game:" << record.uciMoves().c_str() << "-"
                      << GameController::endText(record);
}

// Two Stockfish processes at 4 seconds each for the whole game, from the start: the game ends
// on time or by the board, no clock on screen ever shows less than nothing, and no time kept
// for a move is below zero.
void StockfishGameTest::engineMatchWithAClock() {
    if (!QFile::exists(stockfish)) QFAIL("Stockfish is not installed at /usr/games/stockfish");
    Game game(settingsXml(stockfish, 8, 1));
    game.window->setEngineBounds(EngineBounds{});
    game.changeSettings(
        [](SettingsValues& values) { values.timeControl = *TimeControl::parse(u"4+0"); });
    QStringList shown;
    const ClockWidget* clocks[2] = {game.widget<ClockWidget>("clockWhite"),
                                    game.widget<ClockWidget>("clockBlack")};
    // What the clocks show, looked at often while the game runs.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (const ClockWidget* clock : clocks) shown << clock->text();
    });
    watch.start(25);
    QElapsedTimer wall;
    wall.start();
    game.trigger("actionNew_game_engines");
    QTRY_VERIFY_WITH_TIMEOUT(game.record().isFinished(), 120000);
    watch.stop();
    const GameRecord& record = game.record();
    QVERIFY(record.end() != GameEnd::Resignation && record.end() != GameEnd::Recorded);
    QCOMPARE(game.paneLines().last(), GameController::endText(record));
    QVERIFY(shown.size() > 20);
    for (const QString& text : std::as_const(shown))
        QVERIFY2(!text.contains('-') && text.contains(':'), qPrintable(text));
    for (const std::optional<qint64>& left : game.controller()->moveClocks())
        QVERIFY(left && *left >= 0 && *left <= 4000);
    QVERIFY(!game.controller()->clock().isStarted());
    QString refused;
    replayUci(uciMoves(game), &refused);
    QVERIFY2(refused.isEmpty(), qPrintable(refused));
    QVERIFY(game.asker.headlines.isEmpty());
    qInfo().noquote() << "4+0 match:" << record.plyCount() << "half-moves in" << wall.elapsed()
                      << "ms, left" << game.controller()->clock().remainingMs(White) << "and"
                      << game.controller()->clock().remainingMs(Black) << "ms -"
                      << GameController::endText(record);
}

// A person at 60+1 against Stockfish, the moves entered at once: the engine is told the clocks
// and spends its time as it sees fit. Its one legal reply to a check comes far sooner than its
// replies with a choice.
void StockfishGameTest::personWithAClock() {
    if (!QFile::exists(stockfish)) QFAIL("Stockfish is not installed at /usr/games/stockfish");
    Game game(settingsXml(stockfish, 8, 1));
    game.window->setEngineBounds(EngineBounds{});
    game.changeSettings(
        [](SettingsValues& values) { values.timeControl = *TimeControl::parse(u"60+1"); });
    game.personPlays(White);
    // After 1. e4 f5 the queen's check leaves one reply: g6.
    QGuiApplication::clipboard()->setText(
        "rnbqkbnr/ppppp1pp/8/5p2/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
    game.trigger("actionPaste");
    QVERIFY(game.startEngineGame());
    GameController* controller = game.controller();
    QSignalSpy sent(game.engine(), &Engine::commandSent);
    QTRY_VERIFY_WITH_TIMEOUT(controller->acceptsMoves(), HangMarginMs);

    QList<qint64> replyMs;
    for (const char* planned : {"d1h5", "b1c3", "g1f3", "f1c4"}) {
        if (controller->record().isFinished()) break;
        std::optional<Move> mine =
            controller->record().findMove(sq(planned), sq(planned + 2), Queen);
        if (!mine) mine = controller->record().legalMoves().front();
        const int plies = controller->record().plyCount();
        QElapsedTimer reply;
        reply.start();
        QVERIFY(controller->enterMove(mine->from, mine->to));
        QTRY_VERIFY_WITH_TIMEOUT(controller->record().isFinished() ||
                                     controller->record().plyCount() == plies + 2,
                                 HangMarginMs + 20000);
        if (controller->record().plyCount() == plies + 2) replyMs << reply.elapsed();
    }
    QCOMPARE(uciMoves(game).mid(0, 2), (QStringList{"d1h5", "g7g6"}));
    QVERIFY(replyMs.size() >= 3);
    QStringList go;
    for (const QList<QVariant>& arguments : sent)
        if (arguments.at(0).toString().startsWith("go")) go << arguments.at(0).toString().trimmed();
    QCOMPARE(go.size(), replyMs.size());
    for (const QString& command : std::as_const(go))
        QVERIFY2(QRegularExpression("^go wtime \\d+ btime \\d+ winc 1000 binc 1000$")
                     .match(command)
                     .hasMatch(),
                 qPrintable(command));
    const qint64 forced = replyMs.first();
    const qint64 longest = *std::max_element(replyMs.begin() + 1, replyMs.end());
    qInfo() << "60+1 replies (ms):" << replyMs;
    QVERIFY2(forced * 2 < longest, qPrintable(QString("%1 %2").arg(forced).arg(longest)));
    // The person's own clock ran too, and the engine's never went below what it was told.
    QVERIFY(controller->clock().remainingMs(White) > 0);
    QVERIFY(controller->clock().remainingMs(Black) > 0);
    QVERIFY(game.asker.headlines.isEmpty());
}

QTEST_MAIN(StockfishGameTest)
#include "tst_game_stockfish.moc"
