#pragma once

#include "gamerecord.h"
#include "uciline.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// One side's seat in a game: a person at the board or an engine. The game controller starts
// and gives up its turns; the seat answers with the move it chose, checked against the record
// it was given, or says why it cannot play on.
class Player : public QObject {
    Q_OBJECT

public:
    explicit Player(std::uint32_t side, QObject* parent = nullptr);

    // White or Black.
    std::uint32_t side() const { return seatSide; }
    // The seat moves the other side from now on (the person changed sides).
    void setSide(std::uint32_t side) { seatSide = side; }

    virtual bool isHuman() const = 0;
    // The seat's own name where it has one (an engine's, once started); empty for a person.
    virtual QString name() const { return {}; }
    // Still getting ready: its turn waits until it is.
    virtual bool isStarting() const { return false; }
    // Its search runs now, so "Move now" means something.
    virtual bool isThinking() const { return false; }

    // Its turn in the record's current position. The move comes by moveChosen().
    virtual void startTurn(const GameRecord& record, const uci::SearchLimits& limits) = 0;
    // Gives the turn under way up. True when the seat has to finish something first:
    // turnCancelled() then says when it can take the next turn.
    virtual bool cancelTurn() = 0;
    // Plays the best move found so far.
    virtual void moveNow() {}

    virtual bool hasTurn() const { return turnRecord.has_value(); }

signals:
    // A move that may be played in the position of the turn.
    void moveChosen(const Move& move);
    void turnCancelled();
    // The seat cannot play on; the reason is for the person.
    void failed(const QString& reason);
    void nameChanged(const QString& name);
    // A line for the text pane.
    void message(const QString& text);
    void searchInfo(const uci::SearchInfo& info);
    void thinkingChanged(bool thinking);

protected:
    // The game of the turn under way, as it was given.
    std::optional<GameRecord> turnRecord;

private:
    std::uint32_t seatSide;
};

// A person at the board: the move comes from the board through the controller.
class HumanPlayer : public Player {
    Q_OBJECT

public:
    using Player::Player;

    bool isHuman() const override { return true; }
    void startTurn(const GameRecord& record, const uci::SearchLimits& limits) override;
    bool cancelTurn() override;
    bool hasTurn() const override { return turnMoves.has_value(); }
    // The person's move, when it is the seat's turn and the move may be played.
    bool play(const Move& move);

private:
    // The moves of the turn under way: a copy of the whole record for every turn would make
    // each move of a long game cost more than the one before.
    std::optional<std::vector<Move>> turnMoves;
};
