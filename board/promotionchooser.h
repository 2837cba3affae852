#pragma once

#include "types.h"

#include <QWidget>

#include <cstdint>

class PieceSet;
class QToolButton;

// The four pieces a pawn may become, shown in a column of board cells for the person to pick
// one. It closes itself on a choice, on Escape and on a mouse press anywhere outside it, and
// says which by its two signals; the owner then deletes it.
class PromotionChooser : public QWidget {
    Q_OBJECT

public:
    // The pieces in the order they are offered, from the promotion square inwards.
    static constexpr PieceCode Offered[4] = {Queen, Knight, Rook, Bishop};

    // pieces: the board's piece pictures; cell: the side of one board cell. The chooser is a
    // child of the board and places itself with place().
    PromotionChooser(const PieceSet& pieces, std::uint32_t side, int cell, QWidget* board);
    ~PromotionChooser() override;

    // Puts the column over the given cell and the three next to it towards the board's middle:
    // downwards from a cell in the upper half of the board, upwards from one in the lower half.
    void place(const QRect& cell, bool downwards);
    // The button of one piece (Knight, Bishop, Rook or Queen, without colour).
    QToolButton* button(PieceCode piece) const;

signals:
    void chosen(PieceCode piece);
    void cancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish();

    QToolButton* buttons[4];
    int cellSide;
    bool done = false;
};
