// The game record in play on the board, between two people at the mouse: every way a game
// ends, take-back, resignation, the last move's tint, the promotion chooser and flipping.

#include "boardtest.h"
#include "promotionchooser.h"

#include <QLineEdit>
#include <QToolButton>

#include <array>

using namespace boardtest;

namespace {

QString colourAt(const QImage& image, QPoint at) {
    return QColor(image.pixel(at)).name();
}

bool isLight(Square q) {
    return ((q & 7) + (q >> 3)) % 2 == 1;
}
QString squareColour(Square q) {
    return (isLight(q) ? lightImageColour : darkImageColour).name();
}

// Drags the moves given in UCI text ("e2e4 e7e5"), each from its origin to its destination.
void play(Scene& scene, const QString& moves) {
    for (const QString& move : moves.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QByteArray text = move.toLatin1();
        scene.drag(sq(text.constData()), sq(text.constData() + 2));
    }
}

// Whether a piece of the side to move can still be picked up anywhere on the board.
bool anythingMovable(Scene& scene) {
    Board2D& board = *scene.board;
    for (Square q = 0; q < 64; ++q) {
        if (board.position().mailbox[q] == Empty ||
            PieceCode(board.position().mailbox[q] & 1) != PieceCode(board.position().sideToMove))
            continue;
        scene.press(q);
        const bool held = board.selectedSquare() != NoSquare;
        QTest::mouseRelease(&board, Qt::LeftButton, {}, centreOf(q, board.isFlipped()));
        if (held) return true;
    }
    return false;
}

// The colour at the middle of a chooser button's icon.
QString iconColour(QToolButton* button) {
    const QImage image = button->icon().pixmap(button->iconSize()).toImage();
    return QColor(image.pixel(image.width() / 2, image.height() / 2)).name();
}

} // namespace

class BoardGameTest : public QObject {
    Q_OBJECT

private slots:
    void drawsEndTheGame_data();
    void drawsEndTheGame();
    void takeBackRestoresTheBoard();
    void takeBackReopensAFinishedGame();
    void resignation();
    void promotionChooser_data();
    void promotionChooser();
    void promotionCancelled_data();
    void promotionCancelled();
    void flip();
};

void BoardGameTest::drawsEndTheGame_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QString>("text");
    QTest::addColumn<GameEnd>("end");

    QTest::newRow("threefold repetition")
        << QString() << "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8"
        << "Draw by threefold repetition." << GameEnd::ThreefoldRepetition;
    QTest::newRow("fifty-move rule") << "k7/8/8/8/8/8/1R6/K7 w - - 99 80"
                                     << "b2c2"
                                     << "Draw by the fifty-move rule." << GameEnd::FiftyMoveRule;
    QTest::newRow("insufficient material")
        << "k7/8/8/8/8/8/1r6/K7 w - - 0 1"
        << "a1b2"
        << "Draw by insufficient material." << GameEnd::InsufficientMaterial;
}

// The draw is announced once, right after the move that makes it, and from then on nothing can
// be picked up.
void BoardGameTest::drawsEndTheGame() {
    QFETCH(QString, fen);
    QFETCH(QString, moves);
    QFETCH(QString, text);
    QFETCH(GameEnd, end);

    Scene scene;
    RecordingBoard& board = scene.show();
    if (!fen.isEmpty()) scene.setPosition(fen.toLatin1().constData());
    const QStringList played = moves.split(QLatin1Char(' '));
    play(scene, moves.section(QLatin1Char(' '), 0, -2));
    QVERIFY(!scene.game.record().isFinished());
    QVERIFY(anythingMovable(scene));
    play(scene, played.last());

    QCOMPARE(scene.sent().size(), played.size() + 1);
    QCOMPARE(scene.sent().last(), text);
    QCOMPARE(scene.game.record().end(), end);
    QCOMPARE(scene.game.record().result(), GameResult::Draw);
    QVERIFY(board.legalMoves().empty());

    const auto before = std::to_array(board.position().mailbox);
    QVERIFY(!anythingMovable(scene));
    play(scene, played.first());
    QVERIFY(std::to_array(board.position().mailbox) == before);
    QCOMPARE(scene.sent().size(), played.size() + 1);
}

// 1. e4 f5 2. Qh5+ taken back step by step: the pieces, the check mark, the tint and the legal
// moves follow the record, on the screen too.
void BoardGameTest::takeBackRestoresTheBoard() {
    Scene scene;
    RecordingBoard& board = scene.show();
    QSignalSpy moves(&scene.game, &GameController::moveMade);
    QSignalSpy resets(&scene.game, &GameController::recordReset);
    play(scene, "e2e4 f7f5 d1h5");
    QCOMPARE(scene.checkMarked(), squares("e8"));
    QCOMPARE(moves.size(), 3);
    QImage image = scene.rendered();
    QCOMPARE(colourAt(image, cornerOf(sq("h5"))), tinted(squareColour(sq("h5"))));
    QCOMPARE(colourAt(image, cornerOf(sq("d1"))), tinted(squareColour(sq("d1"))));
    QCOMPARE(colourAt(image, cornerOf(sq("e8"))), QStringLiteral("#ff0000"));

    QVERIFY(scene.game.takeBack());
    QCOMPARE(resets.size(), 1);
    QCOMPARE(board.position().mailbox[sq("d1")], Queen + White);
    QCOMPARE(board.position().mailbox[sq("h5")], Empty);
    QCOMPARE(board.position().sideToMove, White);
    QVERIFY(scene.checkMarked().isEmpty());
    QCOMPARE(scene.game.record().plyCount(), 2);
    image = scene.rendered();
    QCOMPARE(colourAt(image, centreOf(sq("d1"))), pieceColour(Queen + White).name());
    QCOMPARE(colourAt(image, cornerOf(sq("d1"))), squareColour(sq("d1")));
    QCOMPARE(colourAt(image, centreOf(sq("h5"))), squareColour(sq("h5")));
    QCOMPARE(colourAt(image, cornerOf(sq("e8"))), squareColour(sq("e8")));
    // Black's last move is the one tinted now.
    QCOMPARE(colourAt(image, cornerOf(sq("f7"))), tinted(squareColour(sq("f7"))));
    QCOMPARE(colourAt(image, cornerOf(sq("f5"))), tinted(squareColour(sq("f5"))));
    QTRY_COMPARE(scene.onScreen(), scene.rendered());

    // Another move from there; a piece held during a take-back goes back to its square; then
    // everything back to the start, where nothing is tinted.
    play(scene, "g1f3");
    scene.press(sq("e7"));
    QCOMPARE(board.selectedSquare(), sq("e7"));
    QCOMPARE(scene.sent().last(), QStringLiteral("White: g1f3"));
    QVERIFY(scene.game.takeBack());
    QCOMPARE(board.selectedSquare(), NoSquare);
    QVERIFY(scene.highlighted().isEmpty());
    // The pawn no longer follows the pointer.
    QTest::mouseMove(&board, centreOf(sq("e5")));
    image = scene.rendered();
    QCOMPARE(colourAt(image, centreOf(sq("e7"))), pieceColour(Pawn + Black).name());
    QCOMPARE(colourAt(image, centreOf(sq("e5"))), squareColour(sq("e5")));
    QTest::mouseRelease(&board, Qt::LeftButton, {}, centreOf(sq("e5")));
    QVERIFY(scene.game.takeBack());
    QVERIFY(scene.game.takeBack());
    QCOMPARE(scene.game.record().plyCount(), 0);
    QVERIFY(!scene.game.takeBack());
    QVERIFY(std::to_array(board.position().mailbox) == std::to_array(Position().mailbox));
    QCOMPARE(board.legalMoves().size(), std::size_t(20));
    image = scene.rendered();
    for (Square q : {sq("e2"), sq("e4"), sq("f7"), sq("f5"), sq("g1"), sq("f3")})
        QCOMPARE(colourAt(image, cornerOf(q)), squareColour(q));
    QTRY_COMPARE(scene.onScreen(), scene.rendered());
    // Taking back writes nothing into the pane.
    QCOMPARE(scene.sent().size(), 4);
}

void BoardGameTest::takeBackReopensAFinishedGame() {
    Scene scene;
    scene.show();
    play(scene, "f2f3 e7e5 g2g4 d8h4");
    QCOMPARE(scene.sent().last(), QStringLiteral("Mate. Black wins!"));
    QVERIFY(!anythingMovable(scene));

    QVERIFY(scene.game.takeBack());
    QVERIFY(!scene.game.record().isFinished());
    QVERIFY(scene.checkMarked().isEmpty());
    // Another move, and the mate again: announced again, once.
    play(scene, "d8g5 g1h3 g5h4");
    QVERIFY(!scene.game.record().isFinished());
    play(scene, "h3f2");
    QCOMPARE(scene.sent().last(), QStringLiteral("White: h3f2"));
    for (int i = 0; i < 3; ++i) QVERIFY(scene.game.takeBack());
    play(scene, "a2a3 g5h4");
    QCOMPARE(scene.sent().mid(scene.sent().size() - 2),
             (QStringList{"Black: g5h4", "Mate. Black wins!"}));
    QCOMPARE(scene.sent().count(QStringLiteral("Mate. Black wins!")), 2);
}

void BoardGameTest::resignation() {
    Scene scene;
    RecordingBoard& board = scene.show();
    // Between two people the side to move resigns.
    QCOMPARE(scene.game.resigningSide(), White);
    play(scene, "e2e4");
    QCOMPARE(scene.game.resigningSide(), Black);
    scene.press(sq("e7"));
    QCOMPARE(board.selectedSquare(), sq("e7"));
    // A piece held when the game ends is put back.
    QVERIFY(scene.game.resign());
    QCOMPARE(board.selectedSquare(), NoSquare);
    QVERIFY(scene.highlighted().isEmpty());
    QTest::mouseMove(&board, centreOf(sq("e5")));
    QCOMPARE(colourAt(scene.rendered(), centreOf(sq("e7"))), pieceColour(Pawn + Black).name());
    QTest::mouseRelease(&board, Qt::LeftButton, {}, centreOf(sq("e5")));
    QCOMPARE(board.position().mailbox[sq("e7")], Pawn + Black);
    QCOMPARE(scene.sent(), (QStringList{"White: e2e4", "Black resigns. White wins."}));
    QCOMPARE(scene.game.record().result(), GameResult::WhiteWins);
    QVERIFY(!anythingMovable(scene));
    QVERIFY(!scene.game.resign());
    QCOMPARE(scene.sent().size(), 2);

    // Taken back, the game is open again; White resigns in turn.
    QVERIFY(scene.game.takeBack());
    QVERIFY(anythingMovable(scene));
    QVERIFY(scene.game.resign());
    QCOMPARE(scene.sent().last(), QStringLiteral("White resigns. Black wins."));
    QCOMPARE(GameController::endText(scene.game.record()),
             QStringLiteral("White resigns. Black wins."));
}

void BoardGameTest::promotionChooser_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<Square>("from");
    QTest::addColumn<Square>("to");
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<PieceCode>("piece");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("san");

    // The pawns on a2 and h2 keep a minor piece from ending the game by insufficient material.
    const QString white = QStringLiteral("7k/4P3/8/8/8/8/P7/K7 w - - 0 1");
    const QString black = QStringLiteral("7k/8/8/8/8/8/3p3P/K1N5 b - - 0 1");
    QTest::newRow("queen") << white << sq("e7") << sq("e8") << false << PieceCode(Queen)
                           << "White: e7e8q"
                           << "e8=Q+";
    QTest::newRow("knight") << white << sq("e7") << sq("e8") << false << PieceCode(Knight)
                            << "White: e7e8n"
                            << "e8=N";
    QTest::newRow("rook") << white << sq("e7") << sq("e8") << false << PieceCode(Rook)
                          << "White: e7e8r"
                          << "e8=R+";
    QTest::newRow("bishop") << white << sq("e7") << sq("e8") << false << PieceCode(Bishop)
                            << "White: e7e8b"
                            << "e8=B";
    QTest::newRow("black takes and makes a knight")
        << black << sq("d2") << sq("c1") << false << PieceCode(Knight) << "Black: d2c1n"
        << "dxc1=N";
    QTest::newRow("black on a flipped board")
        << black << sq("d2") << sq("d1") << true << PieceCode(Rook) << "Black: d2d1r"
        << "d1=R";
}

// The chooser shows the four pieces of the mover in the board's piece images, in a column from
// the promotion square towards the middle; the piece clicked is played and recorded.
void BoardGameTest::promotionChooser() {
    QFETCH(QString, fen);
    QFETCH(Square, from);
    QFETCH(Square, to);
    QFETCH(bool, flipped);
    QFETCH(PieceCode, piece);
    QFETCH(QString, text);
    QFETCH(QString, san);

    Scene scene;
    scene.alwaysQueen = false;
    RecordingBoard& board = scene.show(flipped);
    scene.setPosition(fen.toLatin1().constData());
    const std::uint32_t side = board.position().sideToMove;
    scene.drag(from, to);

    PromotionChooser* chooser = board.promotionChooser();
    QVERIFY(chooser);
    QVERIFY(chooser->isVisible());
    QVERIFY(scene.sent().isEmpty());
    QCOMPARE(scene.game.record().plyCount(), 0);
    // The pawn is off its square while the person chooses (the board alone, without the
    // chooser, which may cover that square).
    QImage boardOnly(board.size(), QImage::Format_RGB32);
    board.render(&boardOnly, {}, {}, QWidget::DrawWindowBackground);
    QCOMPARE(colourAt(boardOnly, centreOf(from, flipped)), squareColour(from));
    const QRect cell = cellOf(to, flipped);
    const bool downwards = cell.top() < M + 4 * S;
    QCOMPARE(chooser->geometry(),
             QRect(cell.left(), downwards ? cell.top() : cell.top() - 3 * S, S, 4 * S));
    for (int i = 0; i < 4; ++i) {
        const PieceCode offered = PromotionChooser::Offered[i];
        QToolButton* button = chooser->button(offered);
        QCOMPARE(iconColour(button), pieceColour(offered + side).name());
        // The queen next to the promotion square, the others following it.
        QCOMPARE(button->geometry().translated(chooser->pos()).center().y(),
                 cell.center().y() + (downwards ? i : -i) * S);
    }

    QTest::mouseClick(chooser->button(piece), Qt::LeftButton);
    QCOMPARE(scene.sent().value(0), text);
    QCOMPARE(board.position().mailbox[to], piece + side);
    QCOMPARE(board.position().mailbox[from], Empty);
    QCOMPARE(QString::fromStdString(scene.game.record().lastMove()->san), san);
    QVERIFY(!board.promotionChooser());
    QTRY_COMPARE(board.findChildren<PromotionChooser*>().size(), 0);
    const QImage image = scene.rendered();
    QCOMPARE(colourAt(image, centreOf(to, flipped)), pieceColour(piece + side).name());
    QCOMPARE(colourAt(image, cornerOf(to, flipped)), tinted(squareColour(to)));
    QTRY_COMPARE(scene.onScreen(), scene.rendered());
}

void BoardGameTest::promotionCancelled_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("click on another square") << "board";
    QTest::newRow("click beside the board") << "margin";
    QTest::newRow("click in another widget") << "other";
    QTest::newRow("take-back") << "takeback";
}

// The pawn goes back to its square and the person may move anything again.
void BoardGameTest::promotionCancelled() {
    QFETCH(QString, how);
    Scene scene;
    scene.alwaysQueen = false;
    RecordingBoard& board = scene.show();
    QLineEdit other(&scene.window);
    scene.window.show();
    scene.setPosition("7k/4P3/8/8/8/8/P7/K7 w - - 0 1");
    if (how == "takeback") {
        play(scene, "a2a3 h8h7");
        QCOMPARE(scene.sent().size(), 2);
    }
    scene.drag(sq("e7"), sq("e8"));
    QVERIFY(board.promotionChooser());

    if (how == "escape") {
        QTest::keyClick(board.promotionChooser(), Qt::Key_Escape);
    } else if (how == "board") {
        scene.press(sq("a1"));
        QTest::mouseRelease(&board, Qt::LeftButton, {}, centreOf(sq("a1")));
    } else if (how == "margin") {
        QTest::mouseClick(&board, Qt::LeftButton, {}, QPoint(5, 5));
    } else if (how == "other") {
        QTest::mouseClick(&other, Qt::LeftButton);
    } else {
        QVERIFY(scene.game.takeBack());
        QVERIFY(scene.game.takeBack());
    }

    QVERIFY(!board.promotionChooser());
    QCOMPARE(board.position().mailbox[sq("e7")], Pawn + White);
    QCOMPARE(board.position().mailbox[sq("e8")], Empty);
    QCOMPARE(board.position().sideToMove, White);
    QCOMPARE(scene.sent().size(), how == "takeback" ? 2 : 0);
    QCOMPARE(colourAt(scene.rendered(), centreOf(sq("e7"))), pieceColour(Pawn + White).name());
    QTRY_COMPARE(scene.onScreen(), scene.rendered());
    QTRY_COMPARE(board.findChildren<PromotionChooser*>().size(), 0);

    // The same pawn may be dragged again at once.
    scene.drag(sq("e7"), sq("e8"));
    QVERIFY(board.promotionChooser());
    QTest::mouseClick(board.promotionChooser()->button(Knight), Qt::LeftButton);
    QCOMPARE(scene.sent().last(), QStringLiteral("White: e7e8n"));
}

// Turned in the middle of a game: the cells, the drags, the tint and the check mark follow;
// a piece held while the board turns goes back. Each turn is told once.
void BoardGameTest::flip() {
    Scene scene;
    RecordingBoard& board = scene.show();
    QSignalSpy turns(&board, &Board2D::flippedChanged);
    play(scene, "e2e4 f7f5");
    scene.press(sq("d1"));
    QCOMPARE(board.selectedSquare(), sq("d1"));
    board.setFlipped(true);
    QVERIFY(board.isFlipped());
    QCOMPARE(turns.size(), 1);
    QCOMPARE(turns.at(0).at(0).toBool(), true);
    board.setFlipped(true);
    QCOMPARE(turns.size(), 1);
    QCOMPARE(board.selectedSquare(), NoSquare);
    QVERIFY(scene.highlighted().isEmpty());
    QTest::mouseMove(&board, centreOf(sq("h5"), true));
    QCOMPARE(colourAt(scene.rendered(), centreOf(sq("d1"), true)),
             pieceColour(Queen + White).name());
    QTest::mouseRelease(&board, Qt::LeftButton, {}, centreOf(sq("h5"), true));
    QCOMPARE(board.position().mailbox[sq("d1")], Queen + White);

    QCOMPARE(board.squareAt(M + 1, M + 1), sq("h1"));
    QImage image = scene.rendered();
    QCOMPARE(colourAt(image, centreOf(sq("h1"), true)), pieceColour(Rook + White).name());
    // White to move: its indicator has moved to the top, beside White's pieces.
    QCOMPARE(colourAt(image, {350, 26 + 5}), lightImageColour.name());
    QCOMPARE(colourAt(image, {350, 7 * S + 26 + 5}),
             board.palette().color(QPalette::Window).name());
    QCOMPARE(colourAt(image, cornerOf(sq("f5"), true)), tinted(squareColour(sq("f5"))));

    scene.drag(sq("d1"), sq("h5")); // the helpers use the flipped cells now
    QCOMPARE(scene.sent().last(), QStringLiteral("White: d1h5"));
    QCOMPARE(scene.checkMarked(), squares("e8"));
    image = scene.rendered();
    QCOMPARE(colourAt(image, cornerOf(sq("e8"), true)), QStringLiteral("#ff0000"));
    QCOMPARE(colourAt(image, cornerOf(sq("h5"), true)), tinted(squareColour(sq("h5"))));
    QTRY_COMPARE(scene.onScreen(), scene.rendered());

    board.setFlipped(false);
    QCOMPARE(turns.size(), 2);
    QCOMPARE(turns.at(1).at(0).toBool(), false);
    QCOMPARE(board.squareAt(M + 1, M + 1), sq("a8"));
    image = scene.rendered();
    QCOMPARE(colourAt(image, cornerOf(sq("e8"))), QStringLiteral("#ff0000"));
    QCOMPARE(colourAt(image, cornerOf(sq("d1"))), tinted(squareColour(sq("d1"))));
    QTRY_COMPARE(scene.onScreen(), scene.rendered());
}

QTEST_MAIN(BoardGameTest)
#include "tst_board_game.moc"
