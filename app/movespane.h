#pragma once

#include <QWidget>

class GameController;
class MoveListView;
class QLabel;

// The moves pane: the opening of the position viewed (its ECO code and name, followed while
// stepping through the game), the note that an earlier position is viewed while an engine
// plays, and the move list. A view of the game controller.
class MovesPane : public QWidget {
    Q_OBJECT

public:
    explicit MovesPane(GameController& game, QWidget* parent = nullptr);

    MoveListView* moveList() const { return list; }
    // "B50 Sicilian Defense: Modern Variations"; empty where no position of the line is named.
    QString openingText() const;

private:
    void showOpening();

    GameController& game;
    QLabel* opening;
    QLabel* earlierMark;
    MoveListView* list;
};
