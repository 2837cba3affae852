#pragma once

#include <QPlainTextEdit>
#include <QTextCursor>

class GameController;

// The program's and the engines' messages, a line each: the moves as told, the engines'
// start-up, remarks and faults, games opened and saved. A view of the game controller: a new
// game starts it afresh, and the line that told a game's end goes when a take-back reopens
// the game.
class MessagePane : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit MessagePane(GameController& game, QWidget* parent = nullptr);

    // The pane's lines, first to last.
    QStringList lines() const;

private:
    void dropEndLine();

    GameController& game;
    // The line that told the end of the game, while it stands.
    QTextCursor endLine;
};
