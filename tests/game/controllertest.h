#pragma once

// Helpers shared by the game controller tests: a seat that plays from a script, and a record of
// what the controller said.

#include "gamecontroller.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace controllertest {

inline Square sq(const char* name) {
    return (name[0] - 'a') + 8 * (name[1] - '1');
}

// A seat that is no person and plays the moves of its script (UCI text) one per turn, each
// from the event loop, as an engine's answer comes. Held, it answers only when told to.
class ScriptedPlayer : public Player {
public:
    explicit ScriptedPlayer(const QStringList& moves, const QString& ownName = {})
        : Player(White), script(moves), scriptName(ownName) {}

    bool isHuman() const override { return false; }
    QString name() const override { return scriptName; }
    bool isThinking() const override { return hasTurn(); }

    void startTurn(const GameRecord& record, const uci::SearchLimits& limits) override {
        turnRecord = record;
        asked << limits;
        if (!held) QTimer::singleShot(0, this, &ScriptedPlayer::answer);
    }
    bool cancelTurn() override {
        if (!turnRecord) return false;
        turnRecord.reset();
        ++cancelled;
        QTimer::singleShot(0, this, [this] { emit turnCancelled(); });
        return true;
    }
    void moveNow() override { answer(); }

    // Plays the next move of the script, if a turn is under way.
    void answer() {
        if (!turnRecord) return;
        const GameRecord record = *turnRecord;
        turnRecord.reset();
        const QString text = script.value(next++);
        const std::optional<uci::UciMove> read = uci::parseMove(text);
        const std::optional<Move> move =
            read ? record.findMove(read->from, read->to,
                                   read->promotion == Empty ? Queen : read->promotion)
                 : std::nullopt;
        if (move)
            emit moveChosen(*move);
        else
            emit failed("no move: " + text);
    }

    QStringList script;
    QString scriptName;
    qsizetype next = 0;
    bool held = false;
    int cancelled = 0;
    QList<uci::SearchLimits> asked;
};

// What the controller says, in order.
class Heard {
public:
    explicit Heard(GameController& game)
        : messages(&game, &GameController::message), ended(&game, &GameController::gameEnded),
          failed(&game, &GameController::playerFailed), boxes(&game, &GameController::startFailed),
          moves(&game, &GameController::moveMade), turns(&game, &GameController::turnStarted) {}

    QStringList lines() const {
        QStringList result;
        for (const QList<QVariant>& arguments : messages) result << arguments.at(0).toString();
        return result;
    }

    QSignalSpy messages;
    QSignalSpy ended;
    QSignalSpy failed;
    QSignalSpy boxes;
    QSignalSpy moves;
    QSignalSpy turns;
};

// The game's moves in UCI text.
inline QStringList uciMoves(const GameController& game) {
    QStringList moves;
    for (const PlayedMove& played : game.record().moves())
        moves << QString::fromStdString(played.uci);
    return moves;
}

// A record from a FEN and moves (UCI text), or an empty record when either is refused.
inline GameRecord recordOf(const char* fen, const QStringList& moves = {}) {
    GameRecord record;
    if (fen && !record.restart(fen)) return {};
    for (const QString& move : moves)
        if (!record.playUci(move.toStdString())) return {};
    return record;
}

} // namespace controllertest
