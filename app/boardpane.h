#pragma once

#include <QWidget>

#include <cstdint>

class Board2D;
class EvalBar;
class PlayerBar;
class ResultBanner;

// The board with what belongs to its sides: each player's bar (name, taken pieces, clock) at
// that player's edge and the evaluation bar at its left. The one owner of the flip: the board,
// the bars and the evaluation bar turn with it. The board is the largest square that fits,
// centred; the evaluation bar's room is kept while it is hidden, so that the board never
// changes size because a bar or a label came or went.
class BoardPane : public QWidget {
    Q_OBJECT

public:
    static constexpr int Spacing = 4;
    // The board's squares never get smaller than this, so that the coordinates still fit beside
    // them: the window's docks give way first.
    static constexpr int MinimumSquare = 32;

    // Takes the board over.
    explicit BoardPane(Board2D* board, QWidget* parent = nullptr);

    Board2D* board() const { return boardWidget; }
    EvalBar* evalBar() const { return bar; }
    PlayerBar* playerBar(std::uint32_t side) const { return players[side]; }
    ResultBanner* banner() const { return resultBanner; }

    // Black at the bottom, White at the top.
    void setFlipped(bool on);
    bool isFlipped() const { return flipped; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void flippedChanged(bool flipped);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    Board2D* boardWidget;
    EvalBar* bar;
    PlayerBar* players[2];
    ResultBanner* resultBanner;
    bool flipped = false;
};
