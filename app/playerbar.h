#pragma once

#include <QWidget>

#include <cstdint>

class MaterialLabel;
class QGridLayout;
class QLabel;

// A player's name label and that side's material beside it, put in the name label's cell of the
// window's grid. Its width asks for the same room whatever the name or the material, so a long
// name or many captures never take width from the board: the name is cut short in the middle
// (the full name in its tool tip) and the material takes what it needs beside it.
class PlayerBar : public QWidget {
    Q_OBJECT

public:
    // The room asked for, in average characters of the name's font: no more than the text pane
    // below the two bars asks for, so the bars never set the width of the window's right side.
    static constexpr int HintChars = 8;
    // The most room taken, in the same characters: the text pane below spans the bars' columns
    // and makes them grow with the window, which without a bound would starve the board.
    static constexpr int MostChars = 20;

    // Takes over the label's cell in the grid and puts the label and a new material label
    // for the side into it.
    PlayerBar(QLabel* name, std::uint32_t side, QGridLayout* grid);

    QLabel* nameLabel() const { return name; }
    MaterialLabel* material() const { return materialLabel; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* name;
    MaterialLabel* materialLabel;
};
