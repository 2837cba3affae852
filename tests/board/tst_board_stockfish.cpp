// A short game on the board against the real engine Debian ships.

#include "boardtest.h"
#include "notation.h"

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
    engineInstance = new Engine;
    QVERIFY(engineInstance->launch(stockfish));
    scene.settings->blackIsHuman = false;
    scene.settings->depth = 6;
    scene.settings->time = 1;
    RecordingBoard& board = scene.show();

    for (int turn = 1; turn <= 5; ++turn) {
        // The person plays the first move the board lists.
        const Move mine = board.legalMoves[0];
        QVERIFY(mine.type != None);
        scene.drag(mine.from, mine.to);
        QCOMPARE(scene.sent().size(), 2 * turn);
        QCOMPARE(scene.sent().at(2 * turn - 2),
                 "White: " + QString::fromStdString(squareName(mine.from) + squareName(mine.to)));

        const QString reply = scene.sent().at(2 * turn - 1);
        QVERIFY2(reply.startsWith(QStringLiteral("Black: ")), qPrintable(reply));
        const std::string text = reply.mid(7).toStdString();
        const Square from = squareFromText(text);
        const Square to = squareFromText(text.substr(2));
        QVERIFY(!board.lastMoveIllegal);
        QCOMPARE(board.sideToMove, White);
        QCOMPARE(board.mailbox[from], Empty);
        QCOMPARE(board.mailbox[to] & 1, PieceCode(Black));
        QCOMPARE(engineInstance->moves.count(' '), 2 * turn);

        // The reply is on the screen: its piece on the destination, nothing on the origin, and
        // its two squares tinted.
        const QImage screen = scene.onScreen();
        QCOMPARE(QColor(screen.pixel(centreOf(to))).name(), pieceColour(board.mailbox[to]).name());
        const bool light = ((from & 7) + (from >> 3)) % 2 == 1;
        QCOMPARE(QColor(screen.pixel(centreOf(from))).name(),
                 tinted(light ? lightImageColour : darkImageColour));
    }
    qInfo().noquote() << "game:" << engineInstance->moves;
}

QTEST_MAIN(BoardStockfishTest)
#include "tst_board_stockfish.moc"
