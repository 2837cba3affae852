#include "gametest.h"
#include "notation.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTableWidget>

#include <random>

using namespace gametest;

namespace {

const QString stockfish = QStringLiteral("/usr/games/stockfish");

// The first listed move of a position with the given squares and, for a promotion, the given type.
const Move* findMove(const MoveList& list, Square from, Square to, MoveType promotion = None) {
    for (const Move* m = list; m->type != None; ++m)
        if (m->from == from && m->to == to && (promotion == None || m->type == promotion))
            return m;
    return nullptr;
}

} // namespace

// A whole game from a fresh main window against the real engine, played with the mouse. Every
// reply of the engine must be legal in Quorvel's own model of the game and appear on the board.
class StockfishGameTest : public QObject {
    Q_OBJECT

private slots:
    void wholeGameWithTheMouse();
    void nothingIsQueuedDuringASearch();
    void moveNowAnswersEarly();
    void searchWithoutLimitsIsStopped();
};

void StockfishGameTest::wholeGameWithTheMouse() {
    if (!QFile::exists(stockfish))
        QFAIL("Stockfish is not installed at /usr/games/stockfish");
    Game game(settingsXml(stockfish, 4, 1));
    game.window->setEngineBounds(EngineBounds{});
    MessageBoxCloser boxes;
    QVERIFY(game.startEngineGame());
    QVERIFY(boxes.texts.isEmpty());
    QCOMPARE(game.widget<QLabel>("labelBlack")->text(), QString("Stockfish"));
    QCOMPARE(game.paneLines().mid(0, 2), QStringList({"Stockfish", "Engine started"}));

    auto* table = game.widget<QTableWidget>("bottom");
    Position shadow; // the game as the test follows it
    std::mt19937 random(20261215);
    int rowsBefore = 0;
    const int whiteMoves = 30;
    int played = 0;
    for (; played < whiteMoves; ++played) {
        Board2D* board = game.board();
        MoveList list;
        shadow.generateMoves(list);
        int count = 0;
        while (list[count].type != None)
            ++count;
        if (count == 0)
            break;
        // A random legal move, but always the queen when a pawn promotes (the mouse gives a queen).
        Move mine = list[std::uniform_int_distribution<int>(0, count - 1)(random)];
        if (mine.type >= PromoteKnight && mine.type <= PromoteQueen)
            mine.type = PromoteQueen;
        game.drag(mine.from, mine.to);
        shadow.makeMove(mine);
        // The engine's reply (or the end of the game) arrives while the window lives on.
        QTRY_VERIFY_WITH_TIMEOUT(!board->engineBusy(), HangMarginMs);

        const QString whiteText = "White: " + QString::fromStdString(squareName(mine.from) +
                                                                     squareName(mine.to));
        QStringList lines = game.paneLines();
        const qsizetype at = lines.lastIndexOf(whiteText);
        QVERIFY2(at >= 0, qPrintable(whiteText));

        shadow.generateMoves(list);
        if (list[0].type == None) {
            QVERIFY(lines.last().startsWith("Mate.") || lines.last().startsWith("Stalemate."));
            break;
        }
        // The engine's reply: one line after ours, legal in our model, and on the board.
        QVERIFY(lines.size() >= at + 2);
        const QString reply = lines.at(at + 1);
        QVERIFY2(reply.startsWith("Black: ") && reply.size() == 11, qPrintable(reply));
        const std::string text = reply.mid(7).toStdString();
        const QByteArray recorded = board->uciMoves.last().toLatin1();
        MoveType promotion = None;
        if (recorded.size() == 5)
            promotion = MoveType(QByteArray("nbrq").indexOf(recorded[4]) * 2 + 4);
        const Move* theirs = findMove(list, squareFromText(text.substr(0, 2)),
                                      squareFromText(text.substr(2, 2)), promotion);
        QVERIFY2(theirs, text.c_str());
        Move copy = *theirs;
        shadow.makeMove(copy);
        QCOMPARE(QByteArray::fromStdString(moveText(copy)), recorded);
        QVERIFY(std::equal(std::begin(shadow.mailbox), std::end(shadow.mailbox),
                           std::begin(board->mailbox)));
        QCOMPARE(board->sideToMove, shadow.sideToMove);
        // Each search's information lines add rows to the table.
        QVERIFY(table->rowCount() > rowsBefore);
        rowsBefore = table->rowCount();
        shadow.generateMoves(list);
        if (list[0].type == None) {
            // The engine's reply ended the game; the release announced it.
            QCOMPARE(lines.size(), at + 3);
            QVERIFY(lines.last() == "Mate. Black wins!" || lines.last().startsWith("Stalemate."));
            break;
        }
        QCOMPARE(lines.size(), at + 2);
    }
    QVERIFY(played > 3);
    QStringList header;
    for (int c = 0; c < table->columnCount(); ++c)
        header << table->horizontalHeaderItem(c)->text();
    QVERIFY2(header.contains("depth") && header.contains("pv"), qPrintable(header.join(',')));
    const qint64 pid = game.engine()->processId();
    game.window.reset();
    QVERIFY(processGone(pid));
}

// A 3-second search: moves tried meanwhile are refused, and none is played later.
void StockfishGameTest::nothingIsQueuedDuringASearch() {
    if (!QFile::exists(stockfish)) QFAIL("Stockfish is not installed at /usr/games/stockfish");
    Game game(settingsXml(stockfish, 40, 3));
    game.window->setEngineBounds(EngineBounds{});
    MessageBoxCloser boxes;
    QVERIFY(game.startEngineGame());
    Board2D* board = game.board();
    auto* table = game.widget<QTableWidget>("bottom");

    game.drag(sq("e2"), sq("e4"));
    QVERIFY(board->engineBusy());
    game.drag(sq("d2"), sq("d4"));
    game.drag(sq("e7"), sq("e5"));
    game.drag(sq("g1"), sq("f3"));
    // The table gains rows while the engine still thinks.
    QTRY_VERIFY(table->rowCount() > 0);
    QVERIFY(board->engineBusy());
    const int rowsDuring = table->rowCount();
    QTRY_VERIFY_WITH_TIMEOUT(!board->engineBusy(), 3000 + HangMarginMs);
    QVERIFY(table->rowCount() >= rowsDuring);
    QCOMPARE(board->uciMoves.size(), 2);
    QCOMPARE(board->uciMoves.first(), QString("e2e4"));
    QCOMPARE(board->mailbox[sq("d2")], Pawn + int(White));
    QCOMPARE(board->mailbox[sq("g1")], Knight + int(White));
    QTest::qWait(300);
    QCOMPARE(board->uciMoves.size(), 2);
    QCOMPARE(game.paneLines().filter("White: ").size(), 1);
}

// "Move now" during a 30-second search brings the engine's move at once.
void StockfishGameTest::moveNowAnswersEarly() {
    if (!QFile::exists(stockfish)) QFAIL("Stockfish is not installed at /usr/games/stockfish");
    const int moveTimeMs = 30000;
    Game game(settingsXml(stockfish, 60, moveTimeMs / 1000));
    game.window->setEngineBounds(EngineBounds{});
    MessageBoxCloser boxes;
    QVERIFY(game.startEngineGame());
    auto* action = game.window->findChild<QAction*>("actionMove_now");

    QElapsedTimer timer;
    timer.start();
    game.drag(sq("e2"), sq("e4"));
    QTRY_VERIFY(action->isEnabled());
    QTRY_VERIFY(game.widget<QTableWidget>("bottom")->rowCount() > 0);
    action->trigger();
    QTRY_COMPARE(game.board()->uciMoves.size(), 2);
    QVERIFY2(timer.elapsed() < moveTimeMs / 3, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(game.paneLines().last().startsWith("Black: "));
    QVERIFY(!action->isEnabled());
}

// An engine that overruns its limits: Stockfish given depth 0 and time 0 searches without end
// (the settings file can no longer give them, so the test sets them). After the grace it is told
// to stop, its move is played, and the next search is clean.
void StockfishGameTest::searchWithoutLimitsIsStopped() {
    if (!QFile::exists(stockfish))
        QFAIL("Stockfish is not installed at /usr/games/stockfish");
    Game game(settingsXml(stockfish, 1, 1));
    game.settings()->depth = 0;
    game.settings()->time = 0;
    EngineBounds bounds;
    bounds.searchGraceMs = 500;
    game.window->setEngineBounds(bounds);
    MessageBoxCloser boxes;
    QVERIFY(game.startEngineGame());
    Board2D* board = game.board();
    DebugCapture debug;

    QElapsedTimer timer;
    timer.start();
    game.drag(sq("e2"), sq("e4"));
    QTRY_COMPARE_WITH_TIMEOUT(board->uciMoves.size(), 2, HangMarginMs);
    QVERIFY(timer.elapsed() >= bounds.searchGraceMs);
    QVERIFY(debug.lines().contains("Engine did not end its search in time."));
    game.drag(sq("d2"), sq("d4"));
    QTRY_COMPARE_WITH_TIMEOUT(board->uciMoves.size(), 4, HangMarginMs);
    QVERIFY(!board->isStopped());
    QVERIFY(game.paneLines().last().startsWith("Black: "));
}

QTEST_MAIN(StockfishGameTest)
#include "tst_game_stockfish.moc"
