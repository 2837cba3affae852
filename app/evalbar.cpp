/*
 * Paints one evaluation as a light column over a dark one, with the score as text at the leading
 * side's end. The setters only store what is to be shown and ask for a repaint when it has
 * changed; paintEvent() then works everything out afresh from the stored evaluation and the flip
 * state.
 */
#include "evalbar.h"

#include <QPainter>

#include <cmath>

EvalBar::EvalBar(QWidget* parent) : QWidget(parent) {
    setFixedWidth(BarWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void EvalBar::setEvaluation(const Evaluation& evaluation) {
    if (evaluation == shown) return;
    shown = evaluation;
    update();
}

void EvalBar::setFlipped(bool on) {
    if (on == flipped) return;
    flipped = on;
    update();
}

int EvalBar::whiteHeight() const {
    return int(std::lround(whiteShare(shown) * height()));
}

void EvalBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int light = whiteHeight();
    const QRect whitePart = flipped ? QRect(0, 0, width(), light)
                                    : QRect(0, height() - light, width(), light);
    painter.fillRect(rect(), QColor(0x40, 0x40, 0x40));
    painter.fillRect(whitePart, QColor(0xf4, 0xf4, 0xf4));
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The score, small, at the end of the side that leads.
    const QString text = evaluationText(shown);
    if (text.isEmpty()) return;
    QFont font = painter.font();
    font.setPixelSize(qMax(7, width() / 3));
    painter.setFont(font);
    const bool whiteLeads = whiteShare(shown) >= 0.5;
    // White leading on an unturned board, or Black on a turned one, puts the score at the bottom;
    // an even 0.5 counts as White's lead.
    const bool atBottom = whiteLeads != flipped;
    painter.setPen(whiteLeads ? QColor(0x20, 0x20, 0x20) : QColor(0xf0, 0xf0, 0xf0));
    QString shortText = text;
    shortText.remove(QLatin1Char('+'));
    const QRect box = rect().adjusted(0, 2, 0, -2);
    painter.drawText(box, Qt::AlignHCenter | (atBottom ? Qt::AlignBottom : Qt::AlignTop),
                     shortText);
}
