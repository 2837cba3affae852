#pragma once

#include "analysis.h"

#include <QWidget>

#include <vector>

// The evaluation over the game: each position's score from White's side by ply (0 the start),
// above the middle for White, clamped to ±10 pawns, a mate at the edge; a click names the ply.
class EvalGraph : public QWidget {
    Q_OBJECT

public:
    static constexpr double ClampPawns = 10.0;

    explicit EvalGraph(QWidget* parent = nullptr);

    void setScores(const std::vector<Evaluation>& scores);
    // One position's score; the graph grows to it, scores past it are dropped.
    void setScore(int ply, const Evaluation& score);
    // Scores past this ply are dropped (a take-back).
    void truncate(int plies);
    const std::vector<Evaluation>& scores() const { return shown; }
    // The position marked as the one on the board; -1 for none.
    void setCurrentPly(int ply);
    // The height of a score: pawns clamped to ±ClampPawns, ±ClampPawns for a mate, none as 0.
    static double plotValue(const Evaluation& score);
    // The ply whose point lies nearest across at x; -1 without scores.
    int plyAt(int x) const;
    int xOf(int ply) const;

    QSize sizeHint() const override { return {300, 80}; }
    QSize minimumSizeHint() const override { return {60, 30}; }

signals:
    void plyClicked(int ply);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::vector<Evaluation> shown;
    int current = -1;
};
