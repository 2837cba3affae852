#pragma once

#include "gamerecord.h"
#include "pieceset.h"
#include "position.h"
#include "types.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <string>
#include <string_view>

class PromotionChooser;
class Engine;
class Settings;

// The chessboard on the screen, showing and playing the game of one GameRecord. Every move,
// take-back and resignation goes into the record; the Position base and legalMoves are copies
// of its current position, kept for painting and for the callers that read a position.
// Every length is derived from the widget's current size when it is used, so the board
// scales with whatever room the layout gives it.
class Board2D : public QWidget, public Position {
    Q_OBJECT

public:
    explicit Board2D(Settings* settings, QWidget* parent = nullptr);
    ~Board2D() override;

    // Drawn from Black's side: rank 1 at the top, file h at the left.
    bool flipped;
    Settings* settings;
    QColor wSqColor;
    QColor bSqColor;
    QFont font;
    // 0 light square, 1 dark square, 2..13 the pieces by piece code at PieceSet::DefaultSide
    // (the cells are drawn from pieces, at the cell's size).
    QPixmap images[14];
    PieceSet pieces;
    QString wSqPath;
    QString bSqPath;
    QString piecePath;
    bool sWSqColor;
    bool sBSqColor;
    QList<Square> targets;
    Square checkSquare;
    bool checkShown;
    Square dragFrom;
    int dragX;
    int dragY;
    PieceCode dragPiece;
    // The record's legal moves, ended by a record of type None; none once the game is over.
    MoveList legalMoves;
    bool lastMoveIllegal;

    // A chain of engine moves (both sides given to the engine) stops after this many moves,
    // so that two engines that never finish a game do not play on for ever.
    static constexpr int MaxEngineMovesInARow = 1000;

    // The game shown. Its history is the board's: callers read it, and change it only through
    // the operations below.
    const GameRecord& record() const { return game; }
    // A new game from a FEN; false with the reason, changing nothing, for a FEN the rules refuse.
    bool startFrom(std::string_view fen, std::string* reason = nullptr);
    // A game from elsewhere (a file, the clipboard) with its whole record, shown at its last
    // position; take-back walks back through it. A search under way is given up first.
    void loadGame(const GameRecord& record);
    // Takes back up to n half-moves and shows the position reached; how many were taken back.
    int takeBack(int n);
    // How many half-moves "Take back move" takes now: against the engine back to the person's
    // turn (the engine's reply and the person's move), else one; 0 when there are not enough.
    int takeBackCount() const;
    // The side that resigns by "Resign": against the engine the person, else the side to move.
    std::uint32_t resigningSide() const;
    // The side resigns; false, changing nothing, once the game is over.
    bool resign(std::uint32_t side);
    // Turns the board; the drags, the coordinates and the marks follow.
    void setFlipped(bool on);

    // The announcement of how a finished game ended; empty while it goes on.
    static QString endText(const GameRecord& record);
    // The translucent colour over the two squares of the last move.
    static QColor lastMoveTint();
    // The chooser of a promotion piece while one is open, else null.
    PromotionChooser* promotionChooser() const { return chooser; }

    // The engine that moves the sides the settings do not give to a person; not owned. Its
    // answers arrive by signal; until then the board takes no move from the mouse.
    void setEngine(Engine* engine);
    // The settings have changed: a search under way is given up and asked again under them.
    void settingsApplied();
    // After a fault of the engine: no move is taken any more, from the mouse or the engine.
    void stopGame();
    bool isStopped() const { return stopped; }
    // True while a move of the engine's is awaited (its start-up or its search).
    bool engineBusy() const;

    void refreshSquare(Square q, bool immediate);
    void loadImages();
    // Copies the look from the settings.
    void takeLook();
    Square squareAt(int x, int y) const;
    // Plays the legal move from origin to destination; a pawn reaching the last rank becomes
    // the promotion piece named, a queen when none is.
    void playMove(Square& origin, Square destination, MoveType promotion = None);
    void updateCheckMark();

    int squareSize() const;
    QRect cellRect(Square q) const;

signals:
    // A line for the pane: each move as "White: e2e4", and the end of the game once.
    void sendTextUI(const QString& text);
    // The record has changed: a move, a take-back, a resignation or a new start.
    void gameChanged();

    // The engine has failed the game (it played an illegal move, gave none, or stopped working);
    // the game is stopped.
    void engineFault(const QString& reason);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool applyMove(Square& origin, Square destination, MoveType promotion);
    void showRecord(const Position& before, Square beforeFrom, Square beforeTo);
    void announceEnd();
    void dropHeldPiece();
    void askPromotion(Square from, Square to);
    void placeChooser();
    void closeChooser();
    void engineTurn();
    void cancelSearch();
    void engineAnswered(const QString& text, const QList<int>& move);
    void engineFailed(const QString& reason);
    void showBusy();
    QRect dragRect() const;
    QRect indicatorCell(std::uint32_t side) const;
    QPixmap cellImage(int index, int side);

    // The square images shrunk to the current square size, made when first painted at it.
    QPixmap scaledImages[2];
    int scaledSide = 0;

    GameRecord game;
    // The end of the game has been announced.
    bool endAnnounced = false;
    // The last move's squares as painted, to repaint them when the last move changes.
    Square tintFrom = NoSquare;
    Square tintTo = NoSquare;
    // A promotion waiting for the person's choice of piece: the pawn is off its square.
    PromotionChooser* chooser = nullptr;
    Square promotionFrom = NoSquare;
    Square promotionTo = NoSquare;

    QPointer<Engine> engine;
    bool waitingForEngine = false;
    bool stopped = false;
    int engineMovesInARow = 0;
};
