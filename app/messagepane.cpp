#include "messagepane.h"

#include "gamecontroller.h"

#include <QTextBlock>
#include <QTextDocument>

MessagePane::MessagePane(GameController& controller, QWidget* parent)
    : QPlainTextEdit(parent), game(controller) {
    setObjectName(QStringLiteral("right"));
    setReadOnly(true);
    // A few lines are enough: the board has the room first.
    setMinimumHeight(32);
    connect(&game, &GameController::gameStarted, this, [this] {
        clear();
        endLine = {};
    });
    connect(&game, &GameController::message, this, &QPlainTextEdit::appendPlainText);
    // The controller has just told the end: its last line.
    connect(&game, &GameController::gameEnded, this,
            [this] { endLine = QTextCursor(document()->lastBlock()); });
    connect(&game, &GameController::recordReset, this, [this] {
        if (!game.record().isFinished()) dropEndLine();
    });
}

QStringList MessagePane::lines() const {
    return toPlainText().split(QLatin1Char('\n'));
}

void MessagePane::dropEndLine() {
    if (endLine.isNull()) return;
    QTextCursor line = endLine;
    endLine = {};
    if (line.block().blockNumber() == 0 && line.block().next().isValid()) {
        // The first line goes with the line break after it.
        line.movePosition(QTextCursor::StartOfBlock);
        line.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    } else {
        // Any other with the line break before it.
        line.select(QTextCursor::BlockUnderCursor);
    }
    line.removeSelectedText();
}
