#pragma once

#include <QWidget>

#include <cstdint>

class MaterialLabel;
class QGridLayout;
class QLabel;

// A player's name label and that side's material beside it, put in the name label's cell of the
// window's grid. Its width asks for the same room whatever the name or the material, so a long
// name or many captures never take width from the board: the name is cut short in the middle
// (the full name in its tool tip) and the material keeps what is left.
class PlayerBar : public QWidget {
    Q_OBJECT

public:
    // The name's room asked for, in average characters: "Stockfish 15.1" fits whole.
    static constexpr int NameChars = 16;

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
