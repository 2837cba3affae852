/*
 * Draws a row of small piece pictures with a points lead after it, and puts the same facts into
 * words for the tooltip. New data enters through setMaterial(), which stores it and then renews
 * the words, the size hint and the painting. sizeHint() and paintEvent() both take their positions
 * from pieceOffsets(), so the width asked for matches what is drawn. All measures derive from the
 * font.
 */
#include "materiallabel.h"

#include <QEvent>
#include <QPainter>

namespace {

// The lowest bit of a piece code is its colour; clearing it gives both colours one name, so 4 and
// 5 are both Knight.
QString pieceName(PieceCode piece) {
    switch (piece & ~1) {
    case Pawn:
        return MaterialLabel::tr("pawn");
    case Knight:
        return MaterialLabel::tr("knight");
    case Bishop:
        return MaterialLabel::tr("bishop");
    case Rook:
        return MaterialLabel::tr("rook");
    default:
        return MaterialLabel::tr("queen");
    }
}

} // namespace

MaterialLabel::MaterialLabel(std::uint32_t side, QWidget* parent) : QWidget(parent), side_(side) {
    setObjectName(side == White ? QStringLiteral("whiteMaterial")
                                : QStringLiteral("blackMaterial"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void MaterialLabel::setPieces(const PieceSet& set) {
    // A repaint is enough here: the pictures are sized by the font, so another set leaves the
    // width as it was.
    pieces = set;
    update();
}

void MaterialLabel::setMaterial(const Material& material) {
    std::vector<PieceCode> now = material.takenBy(side_);
    const int nowLead = material.lead(side_);
    // Stops needless layout and painting when neither the pieces nor the lead has changed.
    if (now == taken && nowLead == lead) return;
    taken = std::move(now);
    lead = nowLead;
    describe();
    // The width depends on the pieces and the lead, and update() alone would not make a layout ask
    // for the size hint again.
    updateGeometry();
    update();
}

QString MaterialLabel::leadText() const {
    return lead > 0 ? QStringLiteral("+%1").arg(lead) : QString();
}

int MaterialLabel::pieceSide() const {
    // A little taller than the text, so that the pieces read at a glance beside it.
    return qMax(12, fontMetrics().height() * 5 / 4);
}

// Pieces of one kind overlap by more than half; a new kind starts a little apart.
std::vector<int> MaterialLabel::pieceOffsets(int* textLeft) const {
    const int s = pieceSide();
    const int sameKind = s * 2 / 5;
    const int newKind = s * 3 / 4;
    std::vector<int> offsets;
    int x = 0;
    int right = 0;
    for (std::size_t i = 0; i < taken.size(); ++i) {
        // Only neighbours are compared, so equal codes must stand together in taken. With s = 20,
        // two pawns and a knight start at 0, 8 and 23; the knight ends at 43 and the text starts
        // at 48.
        if (i > 0) x += taken[i] == taken[i - 1] ? sameKind : newKind;
        offsets.push_back(x);
        right = x + s;
    }
    if (textLeft) *textLeft = right + (taken.empty() ? 0 : s / 4);
    return offsets;
}

QSize MaterialLabel::sizeHint() const {
    int textLeft = 0;
    pieceOffsets(&textLeft);
    const QString text = leadText();
    // With nothing taken and no lead the width is 0, but the height stays that of one piece.
    const int width = textLeft + (text.isEmpty() ? 0 : fontMetrics().horizontalAdvance(text));
    return {width, pieceSide()};
}

void MaterialLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int s = pieceSide();
    const int top = (height() - s) / 2;
    int textLeft = 0;
    const std::vector<int> offsets = pieceOffsets(&textLeft);
    for (std::size_t i = 0; i < taken.size(); ++i)
        painter.drawPixmap(offsets[i], top, pieces.pixmap(taken[i], s, devicePixelRatioF()));
    const QString text = leadText();
    if (!text.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(textLeft, 0, width() - textLeft, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

void MaterialLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) updateGeometry();
    // The tooltip and accessible name hold text already translated, so they must be built anew in
    // the new language.
    if (event->type() == QEvent::LanguageChange) describe();
    QWidget::changeEvent(event);
}

// The pictures in words, for the tooltip and screen readers.
void MaterialLabel::describe() {
    QStringList parts;
    // Each pass takes one run of equal codes, from i up to j; j moves at least one step, so the
    // loop ends.
    for (std::size_t i = 0; i < taken.size();) {
        std::size_t j = i;
        while (j < taken.size() && taken[j] == taken[i]) ++j;
        // "2 × knight": a count that needs no plural of the name in any language.
        parts << QStringLiteral("%1 \u00d7 %2").arg(j - i).arg(pieceName(taken[i]));
        i = j;
    }
    QStringList lines;
    if (!parts.isEmpty()) lines << tr("Taken: %1").arg(parts.join(QStringLiteral(", ")));
    if (lead > 0) lines << tr("Material: %1").arg(leadText());
    // With no pieces and no lead this is empty, which also clears an earlier tooltip.
    const QString text = lines.join(QLatin1Char('\n'));
    setToolTip(text);
    setAccessibleName(text);
}
