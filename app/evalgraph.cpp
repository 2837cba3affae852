/*
 * Draws the scores of a game as a light area under a curve, and turns a click into the ply nearest
 * to it. The setters change the stored scores or the marked ply and ask for a repaint;
 * paintEvent() reads both. xOf() and plyAt() undo each other up to rounding, so clicks meet the
 * points as they are drawn.
 */
#include "evalgraph.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

EvalGraph::EvalGraph(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("evalGraph"));
    setCursor(Qt::PointingHandCursor);
}

void EvalGraph::setScores(const std::vector<Evaluation>& scores) {
    shown = scores;
    update();
}

void EvalGraph::setScore(int ply, const Evaluation& score) {
    if (ply < 0) return;
    // The new size is exactly ply + 1: plies skipped on the way get default scores, and later ones
    // go.
    shown.resize(std::size_t(ply) + 1);
    shown[std::size_t(ply)] = score;
    update();
}

void EvalGraph::truncate(int plies) {
    if (plies < 0 || std::size_t(plies) >= shown.size()) return;
    shown.resize(std::size_t(plies));
    update();
}

void EvalGraph::setCurrentPly(int ply) {
    if (ply == current) return;
    current = ply;
    update();
}

double EvalGraph::plotValue(const Evaluation& score) {
    switch (score.kind) {
    case Evaluation::Kind::None:
        return 0;
    case Evaluation::Kind::Mate:
        return score.whiteMates ? ClampPawns : -ClampPawns;
    case Evaluation::Kind::Centipawns:
        return std::clamp(score.value / 100.0, -ClampPawns, ClampPawns);
    }
    return 0;
}

int EvalGraph::xOf(int ply) const {
    // At least 1, so that a single score is drawn at x = 0 without a division by zero. With 5
    // scores and a width of 201, ply 2 lies at 2 * 200 / 4 = 100.
    const int last = std::max<int>(int(shown.size()) - 1, 1);
    return int(std::lround(double(ply) * (width() - 1) / last));
}

int EvalGraph::plyAt(int x) const {
    if (shown.empty()) return -1;
    const int last = std::max<int>(int(shown.size()) - 1, 1);
    const int ply = int(std::lround(double(x) * last / std::max(width() - 1, 1)));
    // With one score the rounding can reach ply 1; the clamp brings it back to 0.
    return std::clamp(ply, 0, int(shown.size()) - 1);
}

void EvalGraph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor dark(64, 64, 64);
    const QColor light(236, 236, 236);
    painter.fillRect(rect(), dark);
    const double middle = height() / 2.0;
    const auto yOf = [&](const Evaluation& score) {
        // In a height of 80, +10 pawns lie at y = 1 and -10 at y = 79, one pixel inside the edges.
        return middle - plotValue(score) / ClampPawns * (middle - 1);
    };
    if (!shown.empty()) {
        // White's share as the light area under the curve, from the bottom.
        QPainterPath area;
        area.moveTo(0, height());
        for (std::size_t ply = 0; ply < shown.size(); ++ply)
            area.lineTo(xOf(int(ply)), yOf(shown[ply]));
        area.lineTo(xOf(int(shown.size()) - 1), height());
        area.closeSubpath();
        painter.fillPath(area, light);
    }
    painter.setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));
    painter.drawLine(QPointF(0, middle), QPointF(width(), middle));
    if (current >= 0 && std::size_t(current) < shown.size()) {
        painter.setPen(QPen(QColor(220, 120, 40), 2));
        painter.drawLine(xOf(current), 0, xOf(current), height());
    }
}

void EvalGraph::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int ply = plyAt(int(event->position().x()));
    if (ply >= 0) emit plyClicked(ply);
}
