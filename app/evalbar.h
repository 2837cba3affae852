#pragma once

#include "analysis.h"

#include <QWidget>

// The evaluation bar beside the board: White's share (light, from White's side of the board)
// against Black's (dark), after whiteShare(); the score written at the leading side's end.
class EvalBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int BarWidth = 20;

    explicit EvalBar(QWidget* parent = nullptr);

    void setEvaluation(const Evaluation& evaluation);
    const Evaluation& evaluation() const { return shown; }
    // White's side at the top, as on a turned board.
    void setFlipped(bool on);
    bool isFlipped() const { return flipped; }
    // The light part's height in pixels now.
    int whiteHeight() const;

    QSize sizeHint() const override { return {BarWidth, 200}; }
    QSize minimumSizeHint() const override { return {BarWidth, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Evaluation shown;
    bool flipped = false;
};
