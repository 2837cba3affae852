#pragma once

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

class Engine;
class Settings;

// The chessboard on the screen and, at the same time, the position of the game shown on it.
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
    // 0 light square, 1 dark square, 2..13 the pieces by piece code.
    QPixmap images[14];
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
    MoveList legalMoves;
    bool lastMoveIllegal;
    // The game as the engine is told it: the start position (empty for the usual one) and every
    // move played since, in UCI text.
    QString startFen;
    QStringList uciMoves;

    // A chain of engine moves (both sides given to the engine) stops after this many moves,
    // so that two engines that never finish a game do not play on for ever.
    static constexpr int MaxEngineMovesInARow = 1000;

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
    Square squareAt(int x, int y) const;
    // Plays the first listed move from origin to destination; an engine's reply names its
    // promotion piece, and then only the promotion to that piece matches.
    void playMove(Square& origin, Square destination, MoveType promotion = None);
    void updateCheckMark();
    void announceMate();

    int squareSize() const;
    QRect cellRect(Square q) const;

signals:
    void sendTextUI(const QString& text);
    // The engine has failed the game (it played an illegal move, gave none, or stopped working);
    // the game is stopped.
    void engineFault(const QString& reason);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool applyMove(Square& origin, Square destination, MoveType promotion);
    void engineTurn();
    void engineAnswered(const QString& text, const QList<int>& move);
    void engineFailed(const QString& reason);
    void showBusy();
    QRect dragRect() const;
    QRect indicatorCell(std::uint32_t side) const;
    const QPixmap& cellImage(int index, int side);

    // The images shrunk to the current square size, made when first painted at that size.
    QPixmap scaledImages[14];
    int scaledSide = 0;

    QPointer<Engine> engine;
    bool waitingForEngine = false;
    bool stopped = false;
    int engineMovesInARow = 0;
};
