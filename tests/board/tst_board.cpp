// The board widget driven with the mouse and looked at through what it paints.

#include "boardtest.h"

#include <array>
#include <type_traits>

using namespace boardtest;

namespace {

// The colour comes back as a name such as "#e6c896", so a failed QCOMPARE prints both colours
// readably. The name leaves alpha out. Callers pass widget coordinates as image coordinates, which
// needs one image pixel per widget pixel.
QString colourAt(const QImage& image, QPoint at) {
    return QColor(image.pixel(at)).name();
}

// Tells whether something was drawn in an area, stopping at the first pixel that differs from the
// background. The loops run up to and including bottom() and right(), because QRect counts those
// as its last row and column.
bool hasInk(const QImage& image, const QRect& area, const QColor& background) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (QColor(image.pixel(x, y)).name() != background.name()) return true;
    return false;
}

// Taken from the board's own palette, so the expected colour follows the desktop's theme instead
// of a fixed value.
QString background(const Board2D& board) {
    return board.palette().color(QPalette::Window).name();
}

// Picks the castling lines out of the captured debug output, whatever else was printed meanwhile.
// Both tests that call it build their DebugCapture before the move is made.
QStringList castleLines() {
    return DebugCapture::lines().filter(QStringLiteral("_CASTLE"));
}

// Drops a piece and returns the cells that were repainted at once, inside the release.
QList<Square> dropAndRecordImmediate(Scene& scene, Square from, Square to) {
    RecordingBoard& board = *scene.board;
    // press() allows for a flipped board but centreOf(to) here does not, so this helper fits an
    // unflipped board.
    scene.press(from);
    QTest::mouseMove(&board, centreOf(to));
    // The paints of picking up and dragging have to arrive before the list is cleared. Otherwise
    // they would be counted as the release's own.
    QCoreApplication::processEvents();
    board.painted.clear();
    QTest::mouseRelease(&board, Qt::LeftButton, {}, centreOf(to));
    // Collected before events are processed again, so a repaint merely scheduled with update() is
    // not in the list yet. A cell met by several regions is listed several times; callers just ask
    // whether it is there.
    QList<Square> cells;
    for (const QRegion& region : std::as_const(board.painted)) cells << board.cellsIn(region);
    // Lets the scheduled paints through, so the caller finds the screen up to date.
    QCoreApplication::processEvents();
    return cells;
}

} // namespace

// The class has no fields: each test builds its own board, so tests can run alone or in another
// order. Qt Test pairs a slot with its rows by name, so squareAt() runs once for each row of
// squareAt_data().
class BoardTest : public QObject {
    Q_OBJECT

private slots:
    void construction();
    void geometryOfAWideWidget();
    void squareAt_data();
    void squareAt();
    void squarePainting_data();
    void squarePainting();
    void flippedBoard();
    void pickUpHighlightsTargets();
    void pressPicksNothing_data();
    void pressPicksNothing();
    void drops_data();
    void drops();
    void rightButton();
    void foolsMate();
    void castles_data();
    void castles();
    void enPassantRepaintsTheVictim();
    void promotionByMouseGivesAQueen();
    void endOfGame_data();
    void endOfGame();
    void checkMarkFollowsThePosition();
    void lookReloadsImages();
    void moveRepaintsAFewCells();
    void piecesDrawnAtTheSquareSize();
};

void BoardTest::construction() {
    Scene scene;
    RecordingBoard& board = scene.show();
    QCOMPARE(board.objectName(), QStringLiteral("Board2D"));
    QVERIFY(board.inherits("Board2D"));
    // A view: the position is a value it is given, not what it is.
    static_assert(!std::is_base_of_v<Position, Board2D>);
    QVERIFY(!board.isFlipped());
    QCOMPARE(board.selectedSquare(), NoSquare);
    QVERIFY(scene.highlighted().isEmpty());
    QVERIFY(scene.checkMarked().isEmpty());
    // Without image paths the defaults in media/ are used: every square and piece is drawn
    // from them.
    QCOMPARE(board.look().pieceFolder, QStringLiteral("media"));
    QCOMPARE(board.look().lightImage, QStringLiteral("media/wsq.png"));
    QCOMPARE(board.look().darkImage, QStringLiteral("media/bsq.png"));
    const QImage image = scene.rendered();
    for (Square q = 0; q < 64; ++q) {
        const PieceCode piece = board.position().mailbox[q];
        // The file is q & 7 and the rank q >> 3, and an odd sum is a light square. a1 gives 0 + 0,
        // dark; h1 gives 7 + 0, light; e4 is square 28 and gives 4 + 3 = 7, light.
        const bool light = ((q & 7) + (q >> 3)) % 2 == 1;
        // The corner point is 3 pixels into the cell. The test pieces leave the outer 2 of their 8
        // pixels clear, which is 10 of 40 on the board, so the square shows here even under a
        // piece.
        QCOMPARE(colourAt(image, cornerOf(q)), (light ? lightImageColour : darkImageColour).name());
        if (piece != Empty) QCOMPARE(colourAt(image, centreOf(q)), pieceColour(piece).name());
    }
    // The legal moves of the start position are given: twenty of them.
    QCOMPARE(board.legalMoves().size(), std::size_t(20));
    // Showing and binding a board must not add a move to the game.
    QCOMPARE(scene.game.record().plyCount(), 0);
    QVERIFY(scene.game.record().startsFromStandardPosition());
}

// Checks the layout on a widget wider than it is high, with every coordinate written out, so that
// the board's own arithmetic is not used to check itself.
void BoardTest::geometryOfAWideWidget() {
    Scene scene;
    scene.look.lightIsColour = scene.look.darkIsColour = true;
    scene.look.lightColour = QColor(250, 250, 250);
    scene.look.darkColour = QColor(10, 120, 10);
    RecordingBoard& board = scene.show();
    board.resize(450, 300);

    // The height is the tighter side: 300 / 9 is 33 in whole pixels, for eight squares and half a
    // square of margin at each end. The margin is 33 / 2 = 16, so h1 starts at 16 + 7 * 33 = 247.
    QCOMPARE(board.squareSize(), 33);
    QCOMPARE(board.cellRect(sq("a8")), QRect(16, 16, 33, 33));
    QCOMPARE(board.cellRect(sq("h1")), QRect(247, 247, 33, 33));

    const QImage image = scene.rendered();
    // The look's two colours in hexadecimal: 250 is fa, 10 is 0a and 120 is 78.
    const QString light = QStringLiteral("#fafafa");
    const QString dark = QStringLiteral("#0a780a");
    // 19 is 3 pixels into the first cell, clear of its outline and of the piece, and 250 is 3
    // pixels into the last. The last cell ends at 247 + 33 - 1 = 279. The outline is black on a8's
    // first pixel, and at 281 the window's background is back.
    QCOMPARE(colourAt(image, {19, 19}), light);   // a8
    QCOMPARE(colourAt(image, {250, 19}), dark);   // h8
    QCOMPARE(colourAt(image, {19, 250}), dark);   // a1
    QCOMPARE(colourAt(image, {279, 279}), light); // last pixel of h1
    QCOMPARE(colourAt(image, {16, 16}), QStringLiteral("#000000"));
    QCOMPARE(colourAt(image, {281, 150}), background(board));

    const QColor window = board.palette().color(QPalette::Window);
    // Rank labels lie in the 16 pixels left of each row, file labels in the 16 below each column.
    // The squares end at 16 + 8 * 33 = 280, where the strip of file labels begins.
    for (int i = 0; i < 8; ++i) {
        QVERIFY2(hasInk(image, QRect(0, 16 + 33 * i, 16, 33), window), "rank label");
        QVERIFY2(hasInk(image, QRect(16 + 33 * i, 280, 33, 16), window), "file label");
    }
    // The labels end at 280 + 16 = 296, so the last 4 pixel rows of the 300 stay bare. The width
    // stops at 286, where the indicators begin.
    QVERIFY(!hasInk(image, QRect(0, 296, 286, 4), window));

    // White to move: the lower indicator is filled and outlined, the upper one empty.
    QCOMPARE(colourAt(image, {286, 253}), QStringLiteral("#000000"));
    // The indicator is 17 pixels square, from (286, 253) to (302, 269). Its middle is therefore
    // (294, 261), and (301, 268) is the last pixel inside the outline. The upper one starts 7 rows
    // higher, at 253 - 7 * 33 = 22.
    QCOMPARE(colourAt(image, {294, 261}), light);
    QCOMPARE(colourAt(image, {301, 268}), light);
    QCOMPARE(colourAt(image, {302, 261}), QStringLiteral("#000000"));
    QVERIFY(!hasInk(image, QRect(286, 22, 17, 17), window));

    // The move is made at the helpers' size; the indicators are looked at in the wide one.
    board.resize(Width, Height);
    // The drag helper works from S and M, so it needs squares of 40 pixels. It presses e2 at (200,
    // 280), and in the 450 x 300 widget that point is already below the last row.
    scene.drag(sq("e2"), sq("e4"));
    board.resize(450, 300);
    const QImage after = scene.rendered();
    // Black is to move now, so the upper indicator has the dark colour in its middle, at (286 + 8,
    // 22 + 8), and the lower one is bare.
    QCOMPARE(colourAt(after, {294, 30}), dark);
    QCOMPARE(colourAt(after, {286, 22}), QStringLiteral("#000000"));
    QVERIFY(!hasInk(after, QRect(286, 253, 17, 17), window));
}

void BoardTest::squareAt_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<Square>("expected");

    // The same size as in the geometry test, so the cells cover pixels 16 to 279 both ways. The
    // rows below probe the pixels just inside and just outside those limits.
    const QSize wide(450, 300);
    QTest::newRow("first pixel of a8") << wide << false << QPoint(16, 16) << sq("a8");
    QTest::newRow("left margin") << wide << false << QPoint(15, 16) << NoSquare;
    QTest::newRow("top margin") << wide << false << QPoint(16, 15) << NoSquare;
    QTest::newRow("last pixel of h1") << wide << false << QPoint(279, 279) << sq("h1");
    QTest::newRow("right of the last column") << wide << false << QPoint(280, 100) << NoSquare;
    QTest::newRow("below the last row") << wide << false << QPoint(100, 280) << NoSquare;
    QTest::newRow("flipped top left is h1") << wide << true << QPoint(16, 16) << sq("h1");
    QTest::newRow("flipped bottom right is a8") << wide << true << QPoint(279, 279) << sq("a8");
    // Column (150 - 20) / 40 = 3 and row (75 - 20) / 40 = 1. On a flipped board, column 3 is file
    // 7 - 3 = 4, the e file, and row 1 is the second rank.
    QTest::newRow("flipped, row 1, column 3")
        << QSize(400, 360) << true << QPoint(150, 75) << sq("e2");
    // 8 / 9 is 0 in whole pixels, so the squares have no size. The lookup must answer NoSquare
    // here and not divide by it.
    QTest::newRow("too small to have squares") << QSize(8, 8) << false << QPoint(0, 0) << NoSquare;
}

void BoardTest::squareAt() {
    QFETCH(QSize, size);
    QFETCH(bool, flipped);
    QFETCH(QPoint, point);
    QFETCH(Square, expected);
    // A bare board without look, game or window is enough: which square lies under a point depends
    // on the size and the flip alone.
    Board2D board;
    board.setFlipped(flipped);
    board.resize(size);
    QCOMPARE(board.squareAt(point.x(), point.y()), expected);
}

// An empty light or dark name means that the square is not painted and the window's background is
// expected there.
void BoardTest::squarePainting_data() {
    QTest::addColumn<bool>("withImages");
    QTest::addColumn<bool>("lightColour");
    QTest::addColumn<bool>("darkColour");
    QTest::addColumn<QString>("light");
    QTest::addColumn<QString>("dark");
    QTest::addColumn<QString>("king");
    QTest::addColumn<QString>("blackKing");

    const QString w = QColor(245, 245, 220).name();
    const QString b = QColor(60, 110, 60).name();
    // The white king's code is 12 and the black king's 13, so their test colours are (216, 70,
    // 204) and (234, 55, 216).
    const QString king = pieceColour(King + White).name();
    const QString blackKing = pieceColour(King + Black).name();
    // The images exist in this row too, so it shows that a chosen colour wins over an image.
    QTest::newRow("colours") << true << true << true << w << b << king << blackKing;
    QTest::newRow("images") << true << false << false << lightImageColour.name()
                            << darkImageColour.name() << king << blackKing;
    // Light and dark squares choose between colour and image separately.
    QTest::newRow("light colour, dark image")
        << true << true << false << w << darkImageColour.name() << king << blackKing;
    // No square images: an empty cell shows the background. The pieces are Quorvel's own, the
    // kings white and near-black in the middle.
    QTest::newRow("no images") << false << false << false << QString() << QString() << "#ffffff"
                               << "#161616";
}

void BoardTest::squarePainting() {
    QFETCH(bool, withImages);
    QFETCH(bool, lightColour);
    QFETCH(bool, darkColour);
    QFETCH(QString, light);
    QFETCH(QString, dark);
    QFETCH(QString, king);
    QFETCH(QString, blackKing);

    Scene scene(withImages);
    // Both colours are set in each row, even where an image is expected, so the two flags alone
    // must decide what is painted.
    scene.look.lightColour = QColor(245, 245, 220);
    scene.look.darkColour = QColor(60, 110, 60);
    scene.look.lightIsColour = lightColour;
    scene.look.darkIsColour = darkColour;
    RecordingBoard& board = scene.show();
    const QString none = background(board);
    const QImage image = scene.rendered();

    // e4 and d4 are empty, one light and one dark. With no piece on d4, its middle must look the
    // same as its corner, while on e1 the two differ.
    QCOMPARE(colourAt(image, cornerOf(sq("e4"))), light.isEmpty() ? none : light);
    QCOMPARE(colourAt(image, cornerOf(sq("d4"))), dark.isEmpty() ? none : dark);
    QCOMPARE(colourAt(image, centreOf(sq("d4"))), dark.isEmpty() ? none : dark);
    QCOMPARE(colourAt(image, cornerOf(sq("e1"))), dark.isEmpty() ? none : dark);
    QCOMPARE(colourAt(image, centreOf(sq("e1"))), king);
    QCOMPARE(colourAt(image, centreOf(sq("e8"))), blackKing);
    // The outline is drawn in each row of the table, including the one where the squares
    // themselves are not painted.
    QCOMPARE(colourAt(image, cellOf(sq("e4")).topLeft()), QStringLiteral("#000000"));
}

void BoardTest::flippedBoard() {
    Scene scene;
    RecordingBoard& board = scene.show(true);
    // (21, 21) is just inside the first cell, which is a8 unflipped and h1 from Black's side.
    QCOMPARE(board.squareAt(M + 1, M + 1), sq("h1"));
    QCOMPARE(board.cellRect(sq("h1")), QRect(M, M, S, S));
    const QImage flipped = scene.rendered();
    QCOMPARE(colourAt(flipped, {M + S / 2, M + S / 2}), pieceColour(Rook + White).name());
    QCOMPARE(colourAt(flipped, {M + 3, M + 3}), lightImageColour.name()); // h1 is light

    // Labels: the flipped board's first row and column read "1" and "H", as the last row and
    // column of an unflipped board do.
    Board2D plain;
    // The board for comparison has the same look and size and is not shown on the screen; grab()
    // paints a hidden widget as well.
    plain.setLook(scene.look);
    plain.resize(Width, Height);
    const QImage unflipped = plain.grab().toImage();
    // The strips beside the first and last row, then those below the first and last column, each
    // one cell long and a margin wide.
    const QRect firstRank(0, M, M, S), lastRank(0, M + 7 * S, M, S);
    const QRect firstFile(M, M + 8 * S, S, M), lastFile(M + 7 * S, M + 8 * S, S, M);
    QCOMPARE(flipped.copy(firstRank), unflipped.copy(lastRank));
    QCOMPARE(flipped.copy(firstFile), unflipped.copy(lastFile));
    // Without these two checks the comparisons above would also pass if the labels were missing or
    // all alike.
    QVERIFY(unflipped.copy(firstRank) != unflipped.copy(lastRank));
    QVERIFY(unflipped.copy(firstFile) != unflipped.copy(lastFile));

    // The indicators follow their sides: White's turn shows in the upper one, beside White.
    QCOMPARE(colourAt(flipped, {350, 26 + 5}), lightImageColour.name());
    // The lower indicator starts 7 rows under the upper one, so this looks at y = 280 + 26 + 5 =
    // 311.
    QCOMPARE(colourAt(flipped, {350, 7 * S + 26 + 5}), background(board));

    // Moves are entered on the flipped cells.
    scene.drag(sq("g1"), sq("f3"));
    // Scene::drag() finds the cells through isFlipped(). g1 is now in column 1 of the top row,
    // with its middle at (80, 40), so a board that ignored the flip would see a press on b8.
    QCOMPARE(scene.sent(), QStringList{QStringLiteral("White: g1f3")});
    QCOMPARE(board.position().mailbox[sq("f3")], Knight + White);
}

void BoardTest::pickUpHighlightsTargets() {
    Scene scene;
    RecordingBoard& board = scene.show();
    const QString highlight = board.palette().color(QPalette::Highlight).name();

    // Pressed and not released, so the board holds the knight through the checks that follow.
    scene.press(sq("g1"));
    QCOMPARE(board.selectedSquare(), sq("g1"));
    QCOMPARE(scene.highlighted(), squares("f3 h3"));

    // A point over e5, which is no target of the knight, and off the cell's middle at (200, 160).
    // A piece that snapped to cells would be drawn elsewhere.
    const QPoint pointer(205, 148);
    QTest::mouseMove(&board, pointer);
    QCoreApplication::processEvents();

    const QImage image = scene.rendered();
    QCOMPARE(colourAt(image, cornerOf(sq("f3"))), highlight);
    // The target squares are empty, so the highlight fills their middle too.
    QCOMPARE(colourAt(image, centreOf(sq("h3"))), highlight);
    QCOMPARE(colourAt(image, cornerOf(sq("g3"))), darkImageColour.name());
    // The knight has left its square and follows the pointer.
    QCOMPARE(colourAt(image, centreOf(sq("g1"))), darkImageColour.name());
    QCOMPARE(colourAt(image, pointer), pieceColour(Knight + White).name());
    // Held by its middle, as it was taken.
    QCOMPARE(colourAt(image, pointer - QPoint(6, 6)), pieceColour(Knight + White).name());
    // The coloured middle of the piece reaches 10 pixels from its centre, so points 6 pixels
    // either way lie inside it when the piece is held by its middle.
    QCOMPARE(colourAt(image, pointer + QPoint(6, 6)), pieceColour(Knight + White).name());
    // rendered() paints the widget afresh, while onScreen() holds what the paint events have left
    // so far. If they differ, some changed part was not repainted.
    QCOMPARE(scene.onScreen(), image);

    // Dropped back on its own square: not a move, and the knight is drawn there again.
    QTest::mouseRelease(&board, Qt::LeftButton, {}, centreOf(sq("g1")));
    QCoreApplication::processEvents();
    QCOMPARE(board.selectedSquare(), NoSquare);
    QVERIFY(scene.highlighted().isEmpty());
    // The board itself must hold back such a drop: neither its moveEntered() signal nor a message
    // from the game appears.
    QVERIFY(scene.entered().isEmpty());
    QVERIFY(scene.sent().isEmpty());
    const QImage after = scene.rendered();
    QCOMPARE(colourAt(after, centreOf(sq("g1"))), pieceColour(Knight + White).name());
    QCOMPARE(colourAt(after, cornerOf(sq("f3"))), lightImageColour.name());
    QCOMPARE(scene.onScreen(), after);
}

void BoardTest::pressPicksNothing_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("button");

    // The table's column is an int, so the buttons are converted here and turned back into
    // Qt::MouseButton in the test.
    const int left = Qt::LeftButton;
    QTest::newRow("opponent's piece") << QString() << centreOf(sq("e7")) << left;
    QTest::newRow("empty square") << QString() << centreOf(sq("e4")) << left;
    QTest::newRow("left margin") << QString() << QPoint(5, 100) << left;
    // The cells cover pixels 20 to 339, so M + 8 * S = 340 is the first one past them. The next
    // row checks the same limit downwards.
    QTest::newRow("first pixel right of the board") << QString() << QPoint(M + 8 * S, 300) << left;
    QTest::newRow("first pixel below the board") << QString() << QPoint(100, M + 8 * S) << left;
    QTest::newRow("right button on a pawn")
        << QString() << centreOf(sq("e2")) << int(Qt::RightButton);
    // White's own knight with White to move, but it stands between the king on e1 and the rook on
    // e7. Each knight move leaves the e file, so it has no legal one and cannot be picked up.
    QTest::newRow("pinned knight")
        << QStringLiteral("4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1") << centreOf(sq("e2")) << left;
}

void BoardTest::pressPicksNothing() {
    QFETCH(QString, fen);
    QFETCH(QPoint, point);
    QFETCH(int, button);

    Scene scene;
    RecordingBoard& board = scene.show();
    if (!fen.isEmpty()) scene.setPosition(fen.toLatin1().constData());
    // A copy of the board's array, which can be compared by value afterwards. Two plain arrays
    // compared with == would compare addresses.
    const auto before = std::to_array(board.position().mailbox);

    QTest::mousePress(&board, Qt::MouseButton(button), {}, point);
    QCOMPARE(board.selectedSquare(), NoSquare);
    QVERIFY(scene.highlighted().isEmpty());
    // Released over e4, which the e2 pawn can reach at the start, so a press wrongly taken on that
    // pawn would end in a visible move.
    QTest::mouseRelease(&board, Qt::MouseButton(button), {}, centreOf(sq("e4")));
    QVERIFY(scene.entered().isEmpty());
    QVERIFY(scene.sent().isEmpty());
    QVERIFY(std::to_array(board.position().mailbox) == before);
}

void BoardTest::drops_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("legal");

    QTest::newRow("on e4") << centreOf(sq("e4")) << true;
    QTest::newRow("on e5") << centreOf(sq("e5")) << false;
    // The release is shifted by the drag threshold, so the pawn is really dragged and yet let go
    // inside its own cell.
    QTest::newRow("on its own square")
        << centreOf(sq("e2")) + QPoint(Board2D::dragThreshold(), 0) << false;
    // x = 8 lies in the left margin of 20 pixels. In the next row, y = 350 lies in the bottom
    // margin, from 340 to 359.
    QTest::newRow("on a rank label") << QPoint(8, centreOf(sq("e4")).y()) << false;
    QTest::newRow("on a file label") << QPoint(centreOf(sq("e4")).x(), 350) << false;
    QTest::newRow("right of the board") << QPoint(370, 100) << false;
    // The widget keeps getting the mouse while a button is held, so a release can arrive with
    // negative coordinates.
    QTest::newRow("outside the widget") << QPoint(-30, -30) << false;
}

void BoardTest::drops() {
    QFETCH(QPoint, point);
    QFETCH(bool, legal);

    Scene scene;
    RecordingBoard& board = scene.show();
    DebugCapture debug;
    scene.drag(sq("e2"), point);

    QCOMPARE(board.selectedSquare(), NoSquare);
    QVERIFY(scene.highlighted().isEmpty());
    // An illegal drop must not leave the board at all: the signal stays silent, so the game has
    // nothing to refuse.
    QCOMPARE(scene.entered(), legal ? QStringList{QStringLiteral("e2e4")} : QStringList());
    QCOMPARE(scene.sent(), legal ? QStringList{QStringLiteral("White: e2e4")} : QStringList());
    QCOMPARE(board.position().sideToMove, legal ? Black : White);
    QCOMPARE(board.position().mailbox[sq("e2")], legal ? Empty : Pawn + White);
    QCOMPARE(board.position().mailbox[sq("e4")], legal ? Pawn + White : Empty);
    // A pawn move must not be reported as castling.
    QVERIFY(castleLines().isEmpty());

    const QImage image = scene.rendered();
    QCOMPARE(scene.onScreen(), image);
    // The move's two squares are tinted.
    QCOMPARE(colourAt(image, centreOf(sq("e2"))),
             legal ? tinted(lightImageColour) : pieceColour(Pawn + White).name());
    // The pawn covers the middle of e4, so the tint is looked for in its corner; e2 has been left
    // empty and shows it in the middle.
    QCOMPARE(colourAt(image, cornerOf(sq("e4"))),
             legal ? tinted(lightImageColour) : lightImageColour.name());
    // The indicators follow the side to move.
    QCOMPARE(colourAt(image, {350, 26 + 5}), legal ? darkImageColour.name() : background(board));
    QCOMPARE(colourAt(image, {350, 7 * S + 26 + 5}),
             legal ? background(board) : lightImageColour.name());
}

void BoardTest::rightButton() {
    Scene scene;
    RecordingBoard& board = scene.show();
    scene.press(sq("e2"));
    // The right button while the pawn is held changes nothing; the left one's release drops it.
    QTest::mousePress(&board, Qt::RightButton, {}, centreOf(sq("e4")));
    // Neither the right press nor its release may drop the piece or clear the selection, although
    // both happen over a legal target.
    QCOMPARE(board.selectedSquare(), sq("e2"));
    QCOMPARE(scene.highlighted(), squares("e3 e4"));
    QTest::mouseRelease(&board, Qt::RightButton, {}, centreOf(sq("e4")));
    QVERIFY(scene.sent().isEmpty());
    // No mouse move came before this release, so the target square has to be taken from the
    // release's own position.
    QTest::mouseRelease(&board, Qt::LeftButton, {}, centreOf(sq("e4")));
    QCOMPARE(scene.sent(), QStringList{QStringLiteral("White: e2e4")});
    QCOMPARE(board.position().mailbox[sq("e4")], Pawn + White);
}

void BoardTest::foolsMate() {
    Scene scene;
    RecordingBoard& board = scene.show();
    scene.drag(sq("f2"), sq("f3"));
    scene.drag(sq("e7"), sq("e5"));
    scene.drag(sq("g2"), sq("g4"));
    QVERIFY(scene.checkMarked().isEmpty());
    scene.drag(sq("d8"), sq("h4"));

    // Four moves and then the result, in this order: the mating move is told before the game's
    // end.
    QCOMPARE(scene.sent(), (QStringList{"White: f2f3", "Black: e7e5", "White: g2g4", "Black: d8h4",
                                        "Mate. Black wins!"}));
    QCOMPARE(scene.checkMarked(), squares("e1"));
    const QImage image = scene.rendered();
    // The red of the check covers e1's own dark colour, and the king is drawn on top of it.
    QCOMPARE(colourAt(image, cornerOf(sq("e1"))), QStringLiteral("#ff0000"));
    QCOMPARE(colourAt(image, centreOf(sq("e1"))), pieceColour(King + White).name());
    QCOMPARE(colourAt(image, cornerOf(sq("h4"))), tinted(darkImageColour));
    QCOMPARE(scene.onScreen(), image);

    // The game is over: nothing can be picked up, and the result is not said again.
    scene.press(sq("e1"));
    // White is to move and e1 holds its king, but a finished game offers no move to pick up.
    QCOMPARE(board.selectedSquare(), NoSquare);
    QTest::mouseRelease(&board, Qt::LeftButton, {}, centreOf(sq("e2")));
    QCOMPARE(scene.sent().size(), 5);
    QCOMPARE(scene.game.record().end(), GameEnd::Checkmate);
}

void BoardTest::castles_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<Square>("from");
    QTest::addColumn<Square>("to");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::addColumn<Square>("rookFrom");
    QTest::addColumn<Square>("rookTo");

    // The two positions differ in the side to move alone; the kings and rooks stand at home with
    // full castling rights.
    const QString white = QStringLiteral("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    const QString black = QStringLiteral("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
    QTest::newRow("white king side") << white << sq("e1") << sq("g1") << "White: e1g1"
                                     << "WK_CASTLE" << sq("h1") << sq("f1");
    QTest::newRow("white queen side") << white << sq("e1") << sq("c1") << "White: e1c1"
                                      << "WQ_CASTLE" << sq("a1") << sq("d1");
    QTest::newRow("black king side") << black << sq("e8") << sq("g8") << "Black: e8g8"
                                     << "BK_CASTLE" << sq("h8") << sq("f8");
    QTest::newRow("black queen side") << black << sq("e8") << sq("c8") << "Black: e8c8"
                                      << "BQ_CASTLE" << sq("a8") << sq("d8");
    // The king goes one square with its castling rights intact. NoSquare tells the test to skip
    // the rook checks, and the empty line means no castling report.
    QTest::newRow("a king step is no castle")
        << white << sq("e1") << sq("f1") << "White: e1f1" << QString() << NoSquare << NoSquare;
}

void BoardTest::castles() {
    QFETCH(QString, fen);
    QFETCH(Square, from);
    QFETCH(Square, to);
    QFETCH(QString, text);
    QFETCH(QString, line);
    QFETCH(Square, rookFrom);
    QFETCH(Square, rookTo);

    Scene scene;
    RecordingBoard& board = scene.show();
    scene.setPosition(fen.toLatin1().constData());
    // Built after the position is set, so the lines it collects come from the move.
    DebugCapture debug;
    const QList<Square> immediate = dropAndRecordImmediate(scene, from, to);

    QCOMPARE(scene.sent(), QStringList{text});
    QCOMPARE(castleLines(), line.isEmpty() ? QStringList() : QStringList{line});
    QVERIFY(immediate.contains(to));
    if (rookFrom != NoSquare) {
        // The table names no side; the king's starting square gives the rook's colour.
        const PieceCode rook = Rook + (from == sq("e1") ? White : Black);
        QCOMPARE(board.position().mailbox[rookFrom], Empty);
        QCOMPARE(board.position().mailbox[rookTo], rook);
        // The player drags the king, so the rook's two squares are neither where the drag began
        // nor where it ended. They must be repainted within the release as well, or the rook would
        // be seen on its old square for a moment.
        QVERIFY(immediate.contains(rookFrom));
        QVERIFY(immediate.contains(rookTo));
        QCOMPARE(colourAt(scene.onScreen(), centreOf(rookTo)), pieceColour(rook).name());
    }
}

void BoardTest::enPassantRepaintsTheVictim() {
    Scene scene;
    RecordingBoard& board = scene.show();
    scene.drag(sq("e2"), sq("e4"));
    // A waiting move that lets the white pawn reach e5 before Black's d pawn passes it with a
    // double step.
    scene.drag(sq("a7"), sq("a6"));
    scene.drag(sq("e4"), sq("e5"));
    scene.drag(sq("d7"), sq("d5"));
    const QList<Square> immediate = dropAndRecordImmediate(scene, sq("e5"), sq("d6"));

    QCOMPARE(scene.sent().last(), QStringLiteral("White: e5d6"));
    QCOMPARE(board.position().mailbox[sq("d5")], Empty);
    QVERIFY(immediate.contains(sq("d6")));
    // The captured pawn stood on d5, which is neither end of the move e5-d6. Repainting just those
    // two squares would leave it on the screen.
    QVERIFY(immediate.contains(sq("d5")));
    QCOMPARE(board.position().enPassantListed, 0);
    const QImage image = scene.rendered();
    // d5 shows its plain light colour: the last move's tint belongs to e5 and d6.
    QCOMPARE(colourAt(image, centreOf(sq("d5"))), lightImageColour.name());
    QCOMPARE(scene.onScreen(), image);
}

void BoardTest::promotionByMouseGivesAQueen() {
    Scene scene;
    RecordingBoard& board = scene.show();
    scene.setPosition("7k/4P3/8/8/8/8/8/K7 w - - 0 1");

    // Scene's alwaysQueen is true unless changed, so the release completes the move without a
    // choice of piece.
    scene.press(sq("e7"));
    QCOMPARE(scene.highlighted(), squares("e8"));
    QTest::mouseRelease(&board, Qt::LeftButton, {}, centreOf(sq("e8")));

    // The board asks for no piece; the game makes it a queen.
    QCOMPARE(scene.entered(), QStringList{QStringLiteral("e7e8")});
    // The board told "e7e8" with no letter; the q is there once the game has taken the move.
    QCOMPARE(scene.sent(), QStringList{QStringLiteral("White: e7e8q")});
    QCOMPARE(board.position().mailbox[sq("e8")], Queen + White);
    QCOMPARE(uciMoves(scene.game), QStringList{"e7e8q"});
    // The new queen gives check along the eighth rank.
    QCOMPARE(scene.checkMarked(), squares("h8"));
}

void BoardTest::endOfGame_data() {
    QTest::addColumn<QString>("fen");
    QTest::addColumn<Square>("from");
    QTest::addColumn<Square>("to");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("check");

    // From b6 the queen covers a7, b7 and b8 but not a8, so the king is not in check and has no
    // move.
    QTest::newRow("stalemate") << QStringLiteral("k7/8/8/1Q6/8/8/8/7K w - - 0 1") << sq("b5")
                               << sq("b6") << QStringLiteral("Stalemate. The game is drawn.")
                               << false;
    // The queen gives check along the eighth rank, and White's king on b6 guards a7 and b7.
    QTest::newRow("White mates") << QStringLiteral("k7/8/1K6/8/8/8/7Q/8 w - - 0 1") << sq("h2")
                                 << sq("h8") << QStringLiteral("Mate. White wins!") << true;
    // The same ending with the sides exchanged: the king on g6 takes g7 and h7 from White, the
    // queen on f7 takes g8.
    QTest::newRow("Black stalemates White")
        << QStringLiteral("7K/5q2/8/6k1/8/8/8/8 b - - 0 1") << sq("g5") << sq("g6")
        << QStringLiteral("Stalemate. The game is drawn.") << false;
}

void BoardTest::endOfGame() {
    QFETCH(QString, fen);
    QFETCH(Square, from);
    QFETCH(Square, to);
    QFETCH(QString, result);
    QFETCH(bool, check);

    Scene scene;
    RecordingBoard& board = scene.show();
    scene.setPosition(fen.toLatin1().constData());
    scene.drag(from, to);
    // The move's own line and the result, nothing else.
    QCOMPARE(scene.sent().size(), 2);
    QCOMPARE(scene.sent().last(), result);
    QCOMPARE(scene.checkMarked().size(), check ? 1 : 0);
    QVERIFY(board.legalMoves().empty());

    // Said once: a later press and release add nothing.
    QTest::mousePress(&board, Qt::LeftButton, {}, centreOf(sq("a8")));
    QTest::mouseRelease(&board, Qt::LeftButton, {}, centreOf(sq("d4")));
    QCOMPARE(scene.sent().size(), 2);
}

void BoardTest::checkMarkFollowsThePosition() {
    Scene scene;
    scene.show();
    scene.setPosition("4k3/8/8/8/8/4r3/8/R6K b - - 0 1");
    const QString red = QStringLiteral("#ff0000");

    // The rook checks along the first rank, with f1 and g1 empty.
    scene.drag(sq("e3"), sq("e1"));
    QCOMPARE(scene.checkMarked(), squares("h1"));

    // Taking the checking rook gives check in turn: the mark moves to Black's king.
    scene.drag(sq("a1"), sq("e1"));
    // White's rook now stands on the open e file, facing the king on e8. The list holds one
    // square, so the mark on h1 has gone.
    QCOMPARE(scene.checkMarked(), squares("e8"));
    QImage image = scene.rendered();
    QCOMPARE(colourAt(image, cornerOf(sq("e8"))), red);
    QCOMPARE(colourAt(image, cornerOf(sq("h1"))), lightImageColour.name());
    QCOMPARE(scene.onScreen(), image);

    // An illegal attempt leaves the mark where it is.
    scene.drag(sq("e8"), sq("e7"));
    // e7 is still on the rook's file, so the king's step is illegal and the board does not tell
    // it.
    QCOMPARE(scene.entered(), (QStringList{"e3e1", "a1e1"}));
    QCOMPARE(scene.checkMarked(), squares("e8"));

    // Out of check: the mark goes.
    scene.drag(sq("e8"), sq("d8"));
    QVERIFY(scene.checkMarked().isEmpty());
    image = scene.rendered();
    // e8 is the square the king has just left, so it shows the last move's tint instead of the
    // red.
    QCOMPARE(colourAt(image, cornerOf(sq("e8"))), tinted(lightImageColour));
    QCOMPARE(scene.onScreen(), image);
}

void BoardTest::lookReloadsImages() {
    Scene scene;
    RecordingBoard& board = scene.show();
    const QString green = scene.dir.filePath(QStringLiteral("green.png"));
    QVERIFY(writeSolid(green, QColor(0, 200, 0)));

    // The board keeps copies: a changed look shows only once it is given.
    scene.look.lightImage = green;
    // A path with no file behind it, to bring out the fallback for dark squares while the light
    // image is a real one.
    scene.look.darkImage = QStringLiteral("nowhere.png");
    QCOMPARE(colourAt(scene.rendered(), cornerOf(sq("e4"))), lightImageColour.name());
    // A palette change is only a palette change.
    QEvent change(QEvent::PaletteChange);
    // sendEvent() delivers the event before it returns, so the next line already sees its effect.
    QCoreApplication::sendEvent(&board, &change);
    QCOMPARE(colourAt(scene.rendered(), cornerOf(sq("e4"))), lightImageColour.name());

    board.setLook(scene.look);
    // The fallbacks: a missing file or an empty path gives the default images.
    QCOMPARE(board.look().lightImage, green);
    // look() gives the look as the board settled it, with the default in place of the path that
    // could not be used, not the text it was handed.
    QCOMPARE(board.look().darkImage, QStringLiteral("media/bsq.png"));
    QCOMPARE(board.look().pieceFolder, QStringLiteral("media"));
    const QImage image = scene.rendered();
    // The 200 of the green image is c8 in hexadecimal.
    QCOMPARE(colourAt(image, cornerOf(sq("e4"))), QStringLiteral("#00c800"));
    QCOMPARE(colourAt(image, cornerOf(sq("d4"))), darkImageColour.name());
    QCOMPARE(colourAt(image, centreOf(sq("e2"))), pieceColour(Pawn + White).name());
    // The whole board is repainted at once, not only where a later move paints.
    QCoreApplication::processEvents();
    QCOMPARE(scene.onScreen(), image);
}

// Our own pieces are rendered for the square they stand on, at any size: the cell shows the
// set's picture at the cell's size, pixel for pixel, not a smaller one scaled up.
void BoardTest::piecesDrawnAtTheSquareSize() {
    // No images are written to media/, so the built-in pieces are used. The squares are then set
    // to plain colours, which makes the cell's background known exactly.
    Scene scene(false);
    scene.look.lightIsColour = scene.look.darkIsColour = true;
    RecordingBoard& board = scene.show();
    for (int side : {30, 120}) {
        // Eight squares and two margins of half a square make nine: 270 pixels for squares of 30,
        // 1080 for squares of 120.
        board.resize(9 * side, 9 * side);
        QCOMPARE(board.squareSize(), side);
        const QRect cell = board.cellRect(sq("d1")); // a light square with the white queen
        // The cell is built here by hand, from the look's light colour and the set's own picture
        // at this size. A picture made for another size and scaled would differ at its edges.
        QImage expected(cell.size(), QImage::Format_RGB32);
        expected.fill(scene.look.lightColour);
        QPainter painter(&expected);
        painter.drawPixmap(0, 0, board.pieces().pixmap(Queen + White, side));
        // The painter has to finish before the image it draws on is read.
        painter.end();
        // Inside the cell's outline.
        const QRect inside(1, 1, side - 2, side - 2);
        // The outline is left out by dropping one pixel on each side, so a cell of 30 is compared
        // over 28 by 28.
        QCOMPARE(scene.rendered().copy(cell).copy(inside), expected.copy(inside));
    }
}

// The measurement: every paint event of a whole move, counted in cells.
void BoardTest::moveRepaintsAFewCells() {
    Scene scene;
    RecordingBoard& board = scene.show();
    QCoreApplication::processEvents();
    // The paints of the first showing are not part of the move.
    board.painted.clear();

    // The points lie off the middle of some cells, so that the held piece overlaps its neighbours
    // and more than one cell must be repainted.
    const QList<QPoint> path = {centreOf(sq("g1")) + QPoint(-10, -15), centreOf(sq("g2")),
                                centreOf(sq("f2")) + QPoint(7, -20), centreOf(sq("f3"))};
    scene.press(sq("g1"));
    QCoreApplication::processEvents();
    for (const QPoint& point : path) {
        QTest::mouseMove(&board, point);
        // Events are processed after each step. Otherwise Qt would merge the updates of several
        // steps into one paint event, and the counts would not be those of single steps.
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(&board, Qt::LeftButton, {}, path.last());
    QCoreApplication::processEvents();
    QCOMPARE(scene.sent(), QStringList{QStringLiteral("White: g1f3")});

    QStringList perEvent;
    int total = 0;
    int most = 0;
    for (const QRegion& region : std::as_const(board.painted)) {
        // A cell counts as soon as the painted region touches it, so a strip across two cells
        // counts as two.
        const int cells = int(board.cellsIn(region).size());
        perEvent << QString::number(cells);
        total += cells;
        most = qMax(most, cells);
    }
    qInfo().noquote() << "g1-f3 by mouse:" << board.painted.size() << "paint events, painting"
                      << perEvent.join(QLatin1Char(' ')) << "of the 64 cells," << total << "in all";
    // No single event may touch more than 8 cells, and the whole move must stay below the 64 that
    // one full repaint would take.
    QVERIFY(most <= 8);
    QVERIFY(total < 64);
    // Guards the other side of the limit: painting little is no gain if some cell is left out of
    // date.
    QCOMPARE(scene.onScreen(), scene.rendered());
}

// Supplies main() with the application object, which must exist before a widget is built.
QTEST_MAIN(BoardTest)
#include "tst_board.moc"
