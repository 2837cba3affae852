#pragma once

#include "material.h"
#include "pieceset.h"

#include <QWidget>

#include <cstdint>
#include <vector>

// One side's material beside its name: the other side's pieces it has taken, as small pictures
// with the pieces of one kind overlapping, then its lead in points ("+2") when it is ahead.
// Its height follows the font; its width what it shows.
class MaterialLabel : public QWidget {
    Q_OBJECT

public:
    explicit MaterialLabel(std::uint32_t side, QWidget* parent = nullptr);

    // The pictures to draw the pieces with (a copy sharing the set's pictures).
    void setPieces(const PieceSet& pieces);
    void setMaterial(const Material& material);

    std::uint32_t side() const { return side_; }
    // The taken pieces shown, in order.
    const std::vector<PieceCode>& shown() const { return taken; }
    // "+2" when this side is ahead, else empty.
    QString leadText() const;
    // The side of one piece picture, from the font.
    int pieceSide() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Where each shown piece is drawn (left edges), and where the lead text starts.
    std::vector<int> pieceOffsets(int* textLeft) const;
    void describe();

    std::uint32_t side_;
    PieceSet pieces;
    std::vector<PieceCode> taken;
    int lead = 0;
};
