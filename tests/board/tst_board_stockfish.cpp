// A short game on the board against the real engine Debian ships.

#include "boardtest.h"
#include "notation.h"
#include "replay.h"

#include <QFileInfo>

using namespace boardtest;

// Plays five moves for White by dragging pieces on the board and lets the engine answer each as
// Black. Every turn waits until both moves have been sent, then checks the sent text, the game
// record, the board's position and finally the pixels on screen. The turns share one scene, so
// each starts from the position the last reply left, and the expected counts grow with the turn
// number.
class BoardStockfishTest : public QObject {
    Q_OBJECT

private slots:
    void shortGame();
};

void BoardStockfishTest::shortGame() {
    const QString stockfish = QStringLiteral("/usr/games/stockfish");
    if (!QFileInfo(stockfish).isExecutable())
        QSKIP("Stockfish is not installed (scripts/setup-deps.sh installs it)");

    Scene scene;
    scene.game.setEngineBounds(EngineBounds{});
    scene.game.setSearchLimits({6, 1000});
    RecordingBoard& board = scene.show();
    QVERIFY(scene.playAgainst(stockfish));

    for (int turn = 1; turn <= 5; ++turn) {
        // The person plays the first move the board lists.
        QVERIFY(!board.legalMoves().empty());
        const Move mine = board.legalMoves()[0];
        scene.drag(mine.from, mine.to);
        // Both sides' moves land in one list, so turn 3 waits for six entries: White's at index 4,
        // the reply at index 5.
        QTRY_COMPARE_WITH_TIMEOUT(scene.sent().size(), 2 * turn, HangMarginMs);
        QCOMPARE(scene.sent().at(2 * turn - 2),
                 "White: " + QString::fromStdString(squareName(mine.from) + squareName(mine.to)));

        const QString reply = scene.sent().at(2 * turn - 1);
        QVERIFY2(reply.startsWith(QStringLiteral("Black: ")), qPrintable(reply));
        // Skips the seven characters of "Black: ", leaving just the move to compare with the
        // record.
        QCOMPARE(uciMoves(scene.game).last(), reply.mid(7));
        QString refused;
        // Replaying the moves from the start gives a second position to hold the board against.
        const GameRecord replayed = replayUci(uciMoves(scene.game), &refused);
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        const Move theirs = replayed.lastMove()->move;
        const Square from = theirs.from, to = theirs.to;
        QCOMPARE(scene.entered().size(), turn);
        QCOMPARE(board.position().sideToMove, White);
        QVERIFY(samePlacement(board.position(), replayed.position()));
        QCOMPARE(scene.game.record().plyCount(), 2 * turn);

        // The reply is on the screen: its piece on the destination, nothing on the origin, and
        // its two squares tinted.
        const bool light = ((from & 7) + (from >> 3)) % 2 == 1;
        // Retried, because the screen may catch up later than the position.
        QTRY_COMPARE(QColor(scene.onScreen().pixel(centreOf(to))).name(),
                     pieceColour(board.position().mailbox[to]).name());
        QTRY_COMPARE(QColor(scene.onScreen().pixel(centreOf(from))).name(),
                     tinted(light ? lightImageColour : darkImageColour));
    }
    qInfo().noquote() << "game:" << scene.game.record().uciMoves().c_str();
}

QTEST_MAIN(BoardStockfishTest)
#include "tst_board_stockfish.moc"
