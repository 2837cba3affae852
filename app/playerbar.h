#pragma once

#include <QWidget>

#include <cstdint>

class ClockWidget;
class MaterialLabel;
class QLabel;

// One side's row at its edge of the board: a pawn of the side's colour, the player's name, the
// pieces that side has taken and, at the far end, its clock. The name has the room first and
// the taken pieces get what it leaves, so captures never cut a name short that would fit; a
// name longer than its room is cut in the middle (the full name in its tool tip). The row's
// height never changes with what it shows.
class PlayerBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int Spacing = 6;

    explicit PlayerBar(std::uint32_t side, QWidget* parent = nullptr);

    std::uint32_t side() const { return side_; }
    QLabel* nameLabel() const { return name; }
    MaterialLabel* material() const { return materialLabel; }
    ClockWidget* clock() const { return clockWidget; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    std::uint32_t side_;
    QLabel* pawn;
    QLabel* name;
    MaterialLabel* materialLabel;
    ClockWidget* clockWidget;
};
