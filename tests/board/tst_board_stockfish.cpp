// A short game on the board against the real engine Debian ships.

#include "boardtest.h"
#include "notation.h"
#include "replay.h"

#include <QFileInfo>

using namespace boardtest;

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
    QVERIFY(scene.startEngine(stockfish, EngineBounds{}));
    scene.settings->blackIsHuman = false;
    scene.settings->depth = 6;
    scene.settings->time = 1;
    RecordingBoard& board = scene.show();
    board.setEngine(scene.engine.get());

    for (int turn = 1; turn <= 5; ++turn) {
        // The person plays the first move the board lists.
        const Move mine = board.legalMoves[0];
        QVERIFY(mine.type != None);
        scene.drag(mine.from, mine.to);
        QTRY_COMPARE_WITH_TIMEOUT(scene.sent().size(), 2 * turn, HangMarginMs);
        QCOMPARE(scene.sent().at(2 * turn - 2),
                 "White: " + QString::fromStdString(squareName(mine.from) + squareName(mine.to)));

        const QString reply = scene.sent().at(2 * turn - 1);
        QVERIFY2(reply.startsWith(QStringLiteral("Black: ")), qPrintable(reply));
        QCOMPARE(uciMoves(board).last(), reply.mid(7));
        QString refused;
        const GameRecord replayed = replayUci(uciMoves(board), &refused);
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        const Move theirs = replayed.lastMove()->move;
        const Square from = theirs.from, to = theirs.to;
        QVERIFY(!board.lastMoveIllegal);
        QCOMPARE(board.sideToMove, White);
        QVERIFY(samePlacement(board, replayed.position()));
        QCOMPARE(board.record().plyCount(), 2 * turn);

        // The reply is on the screen: its piece on the destination, nothing on the origin, and
        // its two squares tinted.
        const bool light = ((from & 7) + (from >> 3)) % 2 == 1;
        QTRY_COMPARE(QColor(scene.onScreen().pixel(centreOf(to))).name(),
                     pieceColour(board.mailbox[to]).name());
        QTRY_COMPARE(QColor(scene.onScreen().pixel(centreOf(from))).name(),
                     tinted(light ? lightImageColour : darkImageColour));
    }
    qInfo().noquote() << "game:" << board.record().uciMoves().c_str();
}

QTEST_MAIN(BoardStockfishTest)
#include "tst_board_stockfish.moc"
