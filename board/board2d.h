#pragma once

#include "annotations.h"
#include "pieceset.h"
#include "position.h"
#include "types.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <span>
#include <vector>

class PromotionChooser;
class QVariantAnimation;

// How the board looks: each kind of square a plain colour or an image, the folder of the
// twelve piece images, and the font of the coordinates. An image path that does not exist
// falls back to the images beside the program (media/).
struct BoardLook {
    QColor lightColour = QColor(0xf0, 0xd9, 0xb5);
    QColor darkColour = QColor(0xb5, 0x88, 0x63);
    bool lightIsColour = false;
    bool darkIsColour = false;
    QString lightImage;
    QString darkImage;
    QString pieceFolder;
    QFont font;
};

// The chessboard on the screen: a view. It shows the position it is given, with the last move's
// two squares tinted and a king in check marked, and lets a person drag the pieces of the moves
// it is given, or click a piece and then its target; each move entered is told by moveEntered(),
// and it is the game's to play it and show the next position. Every length is derived from the widget's current size when it is
// used, so the board scales with whatever room the layout gives it.
class Board2D : public QWidget {
    Q_OBJECT

public:
    explicit Board2D(QWidget* parent = nullptr);
    ~Board2D() override;

    // The look, at once over the whole board.
    void setLook(const BoardLook& look);
    // A pawn dropped on its last rank becomes a queen without asking; otherwise a chooser offers
    // the four pieces.
    void setAlwaysQueen(bool on) { alwaysQueen = on; }
    // What to show: the position, the moves a person may enter in it (none: nothing can be
    // picked up), the squares of the move that led to it (NoSquare for none) and the square of a
    // king in check (NoSquare for none). Only what differs from the position shown is repainted;
    // a piece held or a promotion being chosen goes back once the position or its moves change.
    void showPosition(const Position& position, std::span<const Move> moves,
                      Square lastFrom = NoSquare, Square lastTo = NoSquare,
                      Square check = NoSquare);
    // The circles and arrows drawn over the position.
    void setMarks(const BoardMarks& marks);
    const BoardMarks& marks() const { return shownMarks; }
    // The engine's move (the best line's first, a hint) as an arrow of its own colour under the
    // person's marks, which it never joins; NoSquare for none.
    void setEngineArrow(Square from, Square to);
    Square engineArrowFrom() const { return engineFrom; }
    Square engineArrowTo() const { return engineTo; }
    static QColor engineArrowPaint();
    // The colour of a mark drawn with these keys held: green, red with Shift, blue with Ctrl or
    // Alt, yellow with Shift and Ctrl or Alt.
    static MarkColour markColour(Qt::KeyboardModifiers modifiers);
    // How a mark of that colour is painted (translucent).
    static QColor markPaint(MarkColour colour);

    // How long a piece slides to its new square when the position changes by a move or a
    // take-back; 0 shows every position at once. The position itself is taken over at once, so
    // the game never waits for the slide. A piece the person dropped is not moved again.
    static constexpr int AnimationMs = 180;
    void setAnimationDuration(int ms);
    int animationDuration() const;
    // The slide under way (stopped when none runs), for tests to drive its time.
    QVariantAnimation* animation() const { return slide; }

    // A busy cursor, while the game waits for an engine.
    void setBusy(bool busy);
    // Turns the board (drawn from Black's side: rank 1 at the top, file h at the left); the
    // drags, the coordinates and the marks follow. flippedChanged() tells each turn.
    void setFlipped(bool on);
    bool isFlipped() const { return flipped; }

    // The look as taken over: the colours, flags and font as given, the image paths after
    // their fallbacks.
    const BoardLook& look() const { return shownLook; }
    // The piece pictures the board draws, for whatever is to show the same pieces beside it.
    const PieceSet& pieces() const { return pieceSet; }

    const Position& position() const { return shown; }
    // The moves a person may enter now.
    std::span<const Move> legalMoves() const { return enterable; }
    // The chooser of a promotion piece while one is open, else null.
    PromotionChooser* promotionChooser() const { return chooser; }
    // The translucent colour over the two squares of the last move.
    static QColor lastMoveTint();
    // The translucent colour over the square of a piece selected by a click.
    static QColor selectionTint();
    // How far the pointer must move with the button down before a press becomes a drag: a
    // click never turns into a tiny drag.
    static int dragThreshold();
    // The piece selected by a click or a press, whose targets are highlighted; NoSquare for
    // none.
    Square selectedSquare() const { return selected; }

    Square squareAt(int x, int y) const;
    int squareSize() const;
    QRect cellRect(Square q) const;

signals:
    // A person's move: from, to and, when the chooser was asked, the piece chosen (Knight,
    // Bishop, Rook, Queen; Empty otherwise).
    void moveEntered(Square from, Square to, PieceCode promotion);
    // A right click on a square, a right drag from one square to another: the mark to draw or
    // take away, in the colour of the keys held.
    void circleDrawn(Square square, MarkColour colour);
    void arrowDrawn(Square from, Square to, MarkColour colour);
    // A left click while marks are shown: they are to go.
    void marksCleared();
    // The board has been turned to or from Black's side.
    void flippedChanged(bool flipped);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The board draws no focus, so gaining or losing it repaints nothing (QWidget's own handlers
    // repaint the whole board, around a promotion chooser on top of it).
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Repaints a square's cell, at once or when the event loop comes to it.
    void refreshSquare(Square q, bool immediate);
    void loadImages();
    void enter(Square from, Square to, PieceCode promotion);
    // The move's destination a drop or click on `to` means: `to` itself, or for a king put on
    // its own rook the square it castles to there.
    Square destination(Square from, Square to) const;
    // Plays from → to, through the chooser when a pawn is promoted and it is to ask.
    void play(Square from, Square to, bool dropped);
    void select(Square q);
    void clearSelection();
    bool isEnterable(Square from, Square to, PieceCode promotion) const;
    bool isPromotion(Square from, Square to) const;
    void updateCheckMark(Square king);
    void dropHeldPiece();
    void askPromotion(Square from, Square to);
    void placeChooser();
    void closeChooser();
    QRect dragRect() const;
    void paintMarks(QPainter& painter) const;
    void paintEngineArrow(QPainter& painter) const;
    void paintArrow(QPainter& painter, Square from, Square to, const QColor& paint) const;
    // Works out what moved between the position shown before and the one shown now and slides
    // it; a change of more than a few squares (a new game) is shown at once.
    void startSlide(const Position& before);
    void stopSlide();
    QRect indicatorCell(std::uint32_t side) const;
    QPixmap cellImage(int index, int side);

    bool flipped = false;
    BoardLook shownLook;
    // The light and the dark square's image as read (null when unreadable), and the same
    // shrunk to the current square size, made when first painted at it.
    QPixmap squareImages[2];
    QPixmap scaledImages[2];
    int scaledSide = 0;
    PieceSet pieceSet;
    // The selected piece's targets, highlighted.
    QList<Square> targets;
    // The king marked as in check, NoSquare for none.
    Square checkSquare = NoSquare;
    // The square a left press holds (NoSquare when none); the piece leaves it and follows the
    // pointer only once it is dragged (the pointer moved dragThreshold()).
    Square dragFrom = NoSquare;
    bool dragging = false;
    int dragX = 0;
    int dragY = 0;
    PieceCode dragPiece = Empty;

    Position shown;
    std::vector<Move> enterable;
    Square selected = NoSquare;
    BoardMarks shownMarks;
    Square engineFrom = NoSquare;
    Square engineTo = NoSquare;
    // The square a right press began a mark on.
    Square markFrom = NoSquare;
    // The slide: pieces on their way, pieces taken fading out, pieces put back fading in.
    struct Sliding {
        PieceCode piece;
        Square from;
        Square to;
    };
    std::vector<Sliding> sliding;
    std::vector<std::pair<Square, PieceCode>> fading;
    std::vector<Square> appearing;
    double progress = 1.0;
    QVariantAnimation* slide = nullptr;
    // The move the person just dropped: it is not slid again.
    Square droppedFrom = NoSquare;
    Square droppedTo = NoSquare;
    // Where the left press was, and whether it was on the piece already selected (its click
    // then lets go of it).
    QPoint pressPoint;
    bool pressOnSelected = false;
    bool alwaysQueen = true;
    // The last move's squares as painted, to repaint them when the last move changes.
    Square tintFrom = NoSquare;
    Square tintTo = NoSquare;
    // A promotion waiting for the person's choice of piece: the pawn is off its square.
    PromotionChooser* chooser = nullptr;
    Square promotionFrom = NoSquare;
    Square promotionTo = NoSquare;
};
