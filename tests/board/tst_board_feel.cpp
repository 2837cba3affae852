// The board in a person's hands: moves by clicks (a piece selected, then its target), the drag
// threshold that keeps a click from being a drag, castling by putting the king on its own rook,
// circles and arrows drawn with the right button; and pieces sliding to their squares.

#include "boardtest.h"
#include "promotionchooser.h"

#include <QToolButton>
#include <QVariantAnimation>

using namespace boardtest;

namespace {

QString colourAt(const QImage& image, QPoint at) {
    return QColor(image.pixel(at)).name();
}

void click(Scene& scene, Square q) {
    QTest::mouseClick(scene.board.get(), Qt::LeftButton, {}, centreOf(q, scene.board->isFlipped()));
    QCoreApplication::processEvents();
}

// Clicks the squares given by name ("e1 h1"), one after the other.
void clicks(Scene& scene, const QString& squares) {
    for (const QString& name : squares.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        click(scene, sq(name.toLatin1().constData()));
}

const char* const castling = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";

} // namespace

class BoardFeelTest : public QObject {
    Q_OBJECT

private slots:
    void clickToMove_data();
    void clickToMove();
    void selectionShowsTargets();
    void promotionByClickAsksThePiece();
    void aSmallDragIsAClick();
    void castlingByDraggingTheKingOnItsRook_data();
    void castlingByDraggingTheKingOnItsRook();
    void escapeLetsGo();
    void marksDrawn_data();
    void marksDrawn();
    void marksGoWithTheirPosition();
    void marksPainted();
    void slides_data();
    void slides();
    void aDroppedPieceDoesNotSlide();
};

void BoardFeelTest::clickToMove_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("sent");
    // The square still selected afterwards ("" for none).
    QTest::addColumn<QString>("selected");

    QTest::newRow("a move") << QString() << "e2 e4" << "White: e2e4" << "";
    QTest::newRow("a capture") << "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1" << "e4 d5"
                               << "White: e4d5" << "";
    QTest::newRow("castling on the target square") << castling << "e1 g1" << "White: e1g1" << "";
    QTest::newRow("castling on the king's rook") << castling << "e1 h1" << "White: e1g1" << "";
    QTest::newRow("castling on the queen's rook") << castling << "e1 a1" << "White: e1c1" << "";
    QTest::newRow("another own piece changes the selection")
        << QString() << "g1 b1 c3" << "White: b1c3" << "";
    QTest::newRow("the selected piece again lets go of it") << QString() << "g1 g1 f3" << ""
                                                           << "";
    QTest::newRow("an illegal square lets go") << QString() << "e2 e5 e4" << "" << "";
    QTest::newRow("an opponent's piece lets go") << QString() << "e2 e7 e4" << "" << "";
    QTest::newRow("a click on a target without a selection")
        << QString() << "e4 e2" << "" << "e2";
    QTest::newRow("a promotion, always a queen")
        << "7k/4P3/8/8/8/8/8/K7 w - - 0 1" << "e7 e8" << "White: e7e8q" << "";
    QTest::newRow("the rook itself when it cannot castle")
        << "r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1" << "e1 h1 h2" << "White: h1h2" << "";
}

void BoardFeelTest::clickToMove() {
    QFETCH(QString, fen);
    QFETCH(QString, clicks);
    QFETCH(QString, sent);
    QFETCH(QString, selected);

    Scene scene;
    RecordingBoard& board = scene.show();
    if (!fen.isEmpty()) scene.setPosition(fen.toLatin1().constData());
    ::clicks(scene, clicks);

    QCOMPARE(scene.sent(), sent.isEmpty() ? QStringList() : QStringList{sent});
    QCOMPARE(board.selectedSquare(),
             selected.isEmpty() ? NoSquare : sq(selected.toLatin1().constData()));
    if (selected.isEmpty()) QVERIFY(scene.highlighted().isEmpty());
    QCOMPARE(scene.onScreen(), scene.rendered());
}

// A click lifts nothing: the piece stays on its square, tinted, its targets highlighted; the
// next move clears it all.
void BoardFeelTest::selectionShowsTargets() {
    Scene scene;
    RecordingBoard& board = scene.show();
    const QString highlight = board.palette().color(QPalette::Highlight).name();
    click(scene, sq("g1"));
    QCOMPARE(board.selectedSquare(), sq("g1"));
    QCOMPARE(scene.highlighted(), squares("f3 h3"));
    QImage image = scene.rendered();
    QCOMPARE(colourAt(image, centreOf(sq("g1"))), pieceColour(Knight + White).name());
    QCOMPARE(colourAt(image, cornerOf(sq("f3"))), highlight);
    QCOMPARE(colourAt(image, cornerOf(sq("h3"))), highlight);
    QVERIFY(colourAt(image, cornerOf(sq("g1"))) != darkImageColour.name());

    // A king's castling rooks are its targets too.
    scene.setPosition(castling);
    QCOMPARE(board.selectedSquare(), NoSquare);
    click(scene, sq("e1"));
    QCOMPARE(scene.highlighted(), squares("a1 c1 d1 f1 g1 h1 d2 e2 f2"));

    click(scene, sq("h1"));
    QCOMPARE(board.selectedSquare(), NoSquare);
    image = scene.rendered();
    QCOMPARE(colourAt(image, cornerOf(sq("g1"))), tinted(darkImageColour));
    QCOMPARE(colourAt(image, cornerOf(sq("h1"))), lightImageColour.name());
    QCOMPARE(colourAt(image, cornerOf(sq("a1"))), darkImageColour.name());
    QCOMPARE(board.position().mailbox[sq("g1")], King + White);
    QCOMPARE(board.position().mailbox[sq("f1")], Rook + White);
}

void BoardFeelTest::promotionByClickAsksThePiece() {
    Scene scene;
    scene.alwaysQueen = false;
    RecordingBoard& board = scene.show();
    scene.setPosition("7k/4P3/8/8/8/8/8/K7 w - - 0 1");
    clicks(scene, "e7 e8");
    QVERIFY(board.promotionChooser());
    QVERIFY(scene.sent().isEmpty());
    QTest::mouseClick(board.promotionChooser()->button(Knight), Qt::LeftButton);
    QTRY_COMPARE(scene.sent().value(0), QStringLiteral("White: e7e8n"));
    // King and knight against king: the game ends there.
    QCOMPARE(scene.sent().value(1), QStringLiteral("Draw by insufficient material."));
    QCOMPARE(board.position().mailbox[sq("e8")], Knight + White);
}

// Less than the threshold with the button down is a click, however many moves it took; the
// threshold itself makes a drag, whose drop on its own square is no move.
void BoardFeelTest::aSmallDragIsAClick() {
    Scene scene;
    RecordingBoard& board = scene.show();
    const int below = Board2D::dragThreshold() - 1;
    const QPoint e2 = centreOf(sq("e2"));
    QTest::mousePress(&board, Qt::LeftButton, {}, e2);
    QTest::mouseMove(&board, e2 + QPoint(below / 2, 0));
    QTest::mouseMove(&board, e2 + QPoint(below, 0));
    // Not lifted: the pawn stays on its square.
    QCOMPARE(colourAt(scene.rendered(), e2), pieceColour(Pawn + White).name());
    QTest::mouseRelease(&board, Qt::LeftButton, {}, e2 + QPoint(below, 0));
    QCOMPARE(board.selectedSquare(), sq("e2"));
    QVERIFY(scene.sent().isEmpty());
    QVERIFY(scene.entered().isEmpty());
    click(scene, sq("e4"));
    QCOMPARE(scene.sent(), QStringList{QStringLiteral("White: e2e4")});

    const QPoint e7 = centreOf(sq("e7"));
    QTest::mousePress(&board, Qt::LeftButton, {}, e7);
    QTest::mouseMove(&board, e7 + QPoint(0, Board2D::dragThreshold()));
    // Lifted: its square loses the selection's tint while the pawn follows the pointer.
    QCOMPARE(colourAt(scene.rendered(), cornerOf(sq("e7"))), darkImageColour.name());
    QTest::mouseRelease(&board, Qt::LeftButton, {}, e7 + QPoint(0, Board2D::dragThreshold()));
    QCOMPARE(scene.entered(), QStringList{QStringLiteral("e2e4")});
    QCOMPARE(board.selectedSquare(), NoSquare);
    QCOMPARE(scene.sent().size(), 1);
}

void BoardFeelTest::castlingByDraggingTheKingOnItsRook_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("sent");

    QTest::newRow("white, king side") << castling << "e1h1" << "White: e1g1";
    QTest::newRow("white, queen side") << castling << "e1a1" << "White: e1c1";
    QTest::newRow("black, queen side")
        << "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1" << "e8a8" << "Black: e8c8";
    QTest::newRow("a king on a rook it cannot castle with")
        << "r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1" << "e1h1" << "";
    QTest::newRow("through an attacked square")
        << "r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1" << "e1h1" << "";
}

void BoardFeelTest::castlingByDraggingTheKingOnItsRook() {
    QFETCH(QString, fen);
    QFETCH(QString, move);
    QFETCH(QString, sent);

    Scene scene;
    scene.show();
    scene.setPosition(fen.toLatin1().constData());
    const QByteArray text = move.toLatin1();
    scene.drag(sq(text.constData()), sq(text.constData() + 2));
    QCOMPARE(scene.sent(), sent.isEmpty() ? QStringList() : QStringList{sent});
    // The board tells the king's own move.
    QCOMPARE(scene.entered(), sent.isEmpty() ? QStringList() : QStringList{sent.mid(7)});
}

void BoardFeelTest::escapeLetsGo() {
    Scene scene;
    RecordingBoard& board = scene.show();
    click(scene, sq("g1"));
    QTest::keyClick(&board, Qt::Key_Escape);
    QCOMPARE(board.selectedSquare(), NoSquare);
    QVERIFY(scene.highlighted().isEmpty());
    QCOMPARE(colourAt(scene.rendered(), cornerOf(sq("f3"))), lightImageColour.name());
    click(scene, sq("f3"));
    QVERIFY(scene.sent().isEmpty());

    // Held by the button and not yet dragged: Escape lets go of it too.
    scene.press(sq("b1"));
    QTest::keyClick(&board, Qt::Key_Escape);
    QCOMPARE(board.selectedSquare(), NoSquare);
    QVERIFY(scene.highlighted().isEmpty());
    QTest::mouseMove(&board, centreOf(sq("c3")));
    QCOMPARE(colourAt(scene.rendered(), centreOf(sq("b1"))), pieceColour(Knight + White).name());
    QTest::mouseRelease(&board, Qt::LeftButton, {}, centreOf(sq("c3")));
    QVERIFY(scene.sent().isEmpty());
    QCOMPARE(board.position().mailbox[sq("b1")], Knight + White);
}

namespace {

// A right click on a square, or a right drag from one to another, with keys held.
void rightDraw(Scene& scene, Square from, Square to, Qt::KeyboardModifiers keys = {}) {
    Board2D* board = scene.board.get();
    QTest::mousePress(board, Qt::RightButton, keys, centreOf(from, board->isFlipped()));
    if (from != to) QTest::mouseMove(board, centreOf(to, board->isFlipped()));
    QTest::mouseRelease(board, Qt::RightButton, keys, centreOf(to, board->isFlipped()));
    QCoreApplication::processEvents();
}

QString marksText(const BoardMarks& marks) {
    return QString::fromStdString(markCommands(marks));
}

} // namespace

void BoardFeelTest::marksDrawn_data() {
    QTest::addColumn<QString>("draws");
    QTest::addColumn<QString>("marks");

    // Each draw: the keys held (S Shift, C Ctrl, A Alt), a colon, then one square or two.
    QTest::newRow("a circle, green") << ":d4" << "[%csl Gd4]";
    QTest::newRow("an arrow, green") << ":e2e4" << "[%cal Ge2e4]";
    QTest::newRow("red with Shift") << "S:d4 S:d8d4" << "[%csl Rd4][%cal Rd8d4]";
    QTest::newRow("blue with Ctrl or Alt") << "C:d4 A:b1c3" << "[%csl Bd4][%cal Bb1c3]";
    QTest::newRow("yellow with both") << "SC:d4 SA:b1c3" << "[%csl Yd4][%cal Yb1c3]";
    QTest::newRow("drawn again: gone") << ":d4 :e2e4 :d4 :e2e4 :e4e2" << "[%cal Ge4e2]";
    QTest::newRow("again in another colour: recoloured") << ":d4 S:d4 :a1h8 C:a1h8"
                                                         << "[%csl Rd4][%cal Ba1h8]";
}

// The board tells what was drawn; the game keeps it and shows it back.
void BoardFeelTest::marksDrawn() {
    QFETCH(QString, draws);
    QFETCH(QString, marks);

    Scene scene;
    RecordingBoard& board = scene.show();
    for (const QString& draw : draws.split(QLatin1Char(' '))) {
        const QString keyText = draw.section(':', 0, 0);
        Qt::KeyboardModifiers keys;
        if (keyText.contains('S')) keys |= Qt::ShiftModifier;
        if (keyText.contains('C')) keys |= Qt::ControlModifier;
        if (keyText.contains('A')) keys |= Qt::AltModifier;
        const QByteArray where = draw.section(':', 1).toLatin1();
        const Square from = sq(where.constData());
        rightDraw(scene, from, where.size() == 4 ? sq(where.constData() + 2) : from, keys);
    }
    QCOMPARE(marksText(scene.game.marks()), marks);
    QCOMPARE(marksText(board.marks()), marks);
    // Drawing moves nothing.
    QVERIFY(scene.sent().isEmpty());
    QCOMPARE(board.selectedSquare(), NoSquare);

    // A click that takes a piece keeps them, for its move to leave with their position; a
    // left click anywhere else wipes them.
    click(scene, sq("g1"));
    QCOMPARE(marksText(board.marks()), marks);
    QCOMPARE(board.selectedSquare(), sq("g1"));
    click(scene, sq("e5"));
    QVERIFY(scene.game.marks().empty());
    QVERIFY(board.marks().empty());
    QCOMPARE(board.selectedSquare(), NoSquare);
}

// Marks belong to the position they were drawn on: the next move leaves them behind, a
// take-back brings them back.
void BoardFeelTest::marksGoWithTheirPosition() {
    Scene scene;
    RecordingBoard& board = scene.show();
    rightDraw(scene, sq("e2"), sq("e4"));
    scene.drag(sq("e2"), sq("e4"));
    QVERIFY(board.marks().empty());
    rightDraw(scene, sq("e5"), sq("e5"), Qt::ShiftModifier);
    QCOMPARE(marksText(board.marks()), QString("[%csl Re5]"));
    QVERIFY(scene.game.takeBack());
    QCOMPARE(marksText(board.marks()), QString("[%cal Ge2e4]"));
    QCOMPARE(scene.game.comments().size(), std::size_t(1));
    // A right press off the board or a drag off it draws nothing.
    QTest::mousePress(&board, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&board, Qt::RightButton, {}, centreOf(sq("d4")));
    QTest::mousePress(&board, Qt::RightButton, {}, centreOf(sq("d4")));
    QTest::mouseRelease(&board, Qt::RightButton, {}, QPoint(395, 5));
    QCOMPARE(marksText(board.marks()), QString("[%cal Ge2e4]"));
}

// A circle rings its square's edge and leaves its middle; an arrow runs from square to square.
void BoardFeelTest::marksPainted() {
    Scene scene;
    scene.show();
    rightDraw(scene, sq("d4"), sq("d4"));
    rightDraw(scene, sq("a3"), sq("a6"), Qt::ShiftModifier);
    const QImage image = scene.rendered();
    const auto isMark = [&](QPoint at, MarkColour colour) {
        const QColor seen(image.pixel(at));
        const QColor paint = Board2D::markPaint(colour);
        // Translucent over the square: nearer the mark's colour than the square's.
        return seen != QColor(image.pixel(cornerOf(sq("h5")))) &&
               std::abs(seen.red() - paint.red()) + std::abs(seen.green() - paint.green()) +
                       std::abs(seen.blue() - paint.blue()) <
                   120;
    };
    const QRect d4 = cellOf(sq("d4"));
    QVERIFY(isMark(QPoint(d4.center().x(), d4.top() + 2), MarkColour::Green));
    QCOMPARE(colourAt(image, d4.center()), QColor(image.pixel(cellOf(sq("f4")).center())).name());
    QVERIFY(isMark(centreOf(sq("a4")), MarkColour::Red));
    QVERIFY(isMark(centreOf(sq("a5")), MarkColour::Red));
    QVERIFY(!isMark(centreOf(sq("b4")), MarkColour::Red));
    QCOMPARE(scene.onScreen(), image);
}

void BoardFeelTest::slides_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QString>("move");
    // Where the pieces are halfway: squares that show a piece, squares that show none, and a
    // square whose taken piece is fading.
    QTest::addColumn<QString>("pieces");
    QTest::addColumn<QString>("empty");
    QTest::addColumn<QString>("fading");

    QTest::newRow("a move") << QString() << "e2e4" << "e3" << "e2 e4" << "";
    QTest::newRow("castling moves both")
        << "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1" << "e1g1" << "f1 g1" << "e1 h1" << "";
    QTest::newRow("a capture fades the taken piece")
        << "4k3/8/8/3p4/8/8/8/3RK3 w - - 0 1" << "d1d5" << "d3" << "d1" << "d5";
    QTest::newRow("a take-back slides back") << QString() << "back" << "e3" << "e2 e4" << "";
}

// A move made elsewhere (the engine's, a take-back) slides; halfway the piece is between its
// squares, the game already in the new position. The slide's time is driven by the test.
void BoardFeelTest::slides() {
    QFETCH(QString, fen);
    QFETCH(QString, move);
    QFETCH(QString, pieces);
    QFETCH(QString, empty);
    QFETCH(QString, fading);

    Scene scene;
    scene.animationMs = 200;
    RecordingBoard& board = scene.show();
    if (!fen.isEmpty()) scene.setPosition(fen.toLatin1().constData());
    QVERIFY(board.animation()->state() == QAbstractAnimation::Stopped);
    if (move == "back") {
        QVERIFY(scene.game.enterMove(sq("e2"), sq("e4")));
        board.animation()->stop();
        QCoreApplication::processEvents();
        QVERIFY(scene.game.takeBack());
    } else {
        const QByteArray text = move.toLatin1();
        QVERIFY(scene.game.enterMove(sq(text.constData()), sq(text.constData() + 2)));
    }
    // The game has moved on; the board shows it sliding.
    const Position now = scene.game.record().position();
    QVERIFY(std::equal(std::begin(now.mailbox), std::end(now.mailbox),
                       std::begin(board.position().mailbox)));
    QCOMPARE(board.animation()->state(), QAbstractAnimation::Running);
    board.animation()->pause();
    board.animation()->setCurrentTime(100);
    const QImage half = scene.rendered();
    const auto names = [](const QString& list) {
        QList<Square> squares;
        for (const QString& name : list.split(' ', Qt::SkipEmptyParts))
            squares << sq(name.toLatin1().constData());
        return squares;
    };
    const auto isPiece = [&](Square q) {
        const QString seen = colourAt(half, centreOf(q));
        for (PieceCode piece = Pawn; piece <= King + 1; ++piece)
            if (seen == pieceColour(piece).name()) return true;
        return false;
    };
    for (Square q : names(pieces)) QVERIFY2(isPiece(q), "no piece halfway");
    for (Square q : names(empty)) {
        QVERIFY2(!isPiece(q), "a piece on its square halfway");
        QCOMPARE(colourAt(half, centreOf(q)), colourAt(half, cornerOf(q)));
    }
    for (Square q : names(fading)) {
        const QString seen = colourAt(half, centreOf(q) + QPoint(0, 7));
        QVERIFY2(seen != colourAt(half, cornerOf(q)), "the taken piece is gone already");
        QVERIFY2(!isPiece(q), "the taken piece is not fading");
    }

    // At the end every piece is on the square the game has it on.
    board.animation()->setCurrentTime(200);
    QTRY_COMPARE(board.animation()->state(), QAbstractAnimation::Stopped);
    const QImage end = scene.rendered();
    for (Square q = 0; q < 64; ++q) {
        const PieceCode piece = board.position().mailbox[q];
        QCOMPARE(colourAt(end, centreOf(q)),
                 piece == Empty ? colourAt(end, cornerOf(q)) : pieceColour(piece).name());
    }
}

// The person's own drag is shown where it was dropped at once; the rook of a castling dragged
// still slides. A click's move slides too, and a press finishes any slide at once.
void BoardFeelTest::aDroppedPieceDoesNotSlide() {
    Scene scene;
    scene.animationMs = 200;
    RecordingBoard& board = scene.show();
    scene.drag(sq("e2"), sq("e4"));
    QCOMPARE(board.animation()->state(), QAbstractAnimation::Stopped);
    QCOMPARE(colourAt(scene.rendered(), centreOf(sq("e4"))), pieceColour(Pawn + White).name());

    clicks(scene, "g8 f6");
    QCOMPARE(board.animation()->state(), QAbstractAnimation::Running);
    scene.press(sq("d2"));
    QCOMPARE(board.animation()->state(), QAbstractAnimation::Stopped);
    QCOMPARE(colourAt(scene.rendered(), centreOf(sq("f6"))), pieceColour(Knight + Black).name());
    QTest::mouseRelease(&board, Qt::LeftButton, {}, centreOf(sq("d2")));

    scene.setPosition("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    board.animation()->stop();
    scene.drag(sq("e1"), sq("h1"));
    QCOMPARE(board.animation()->state(), QAbstractAnimation::Running);
    board.animation()->pause();
    board.animation()->setCurrentTime(100);
    const QImage half = scene.rendered();
    // The king stands where it was dropped; the rook is on its way over it.
    QCOMPARE(board.position().mailbox[sq("g1")], King + White);
    QCOMPARE(colourAt(half, centreOf(sq("g1"))), pieceColour(Rook + White).name());
    QCOMPARE(colourAt(half, centreOf(sq("f1"))), colourAt(half, cornerOf(sq("f1"))));
}

QTEST_MAIN(BoardFeelTest)
#include "tst_board_feel.moc"
