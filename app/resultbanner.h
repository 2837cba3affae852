#pragma once

#include "gamerecord.h"

#include <QString>
#include <QWidget>

class Board2D;
class QLabel;
class QToolButton;

// The end of a finished game over the top of the board: the result ("1-0", "0-1", "½-½") and
// how the game ended, on a rounded dark plate that reads the same over light and dark squares.
// A click on it, its close button or Escape puts it away until the next end is shown.
class ResultBanner : public QWidget {
    Q_OBJECT

public:
    // Lies over `board`'s squares and follows its size.
    explicit ResultBanner(Board2D* board);

    void showResult(GameResult result, const QString& reason);
    QString resultText() const;
    QString reasonText() const;
    QToolButton* closeButton() const { return closer; }

    static QString symbol(GameResult result);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Centred over the squares, just below their top edge.
    void place();

    Board2D* board;
    QLabel* result;
    QLabel* reason;
    QToolButton* closer;
};
