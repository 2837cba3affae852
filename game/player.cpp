/*
 * Takes a person's moves: the legal moves kept by startTurn mark the turn as open, and play
 * accepts just a move among them.
 */
#include "player.h"

#include <algorithm>
#include <span>

Player::Player(std::uint32_t side, QObject* parent) : QObject(parent), seatSide(side) {}

void HumanPlayer::startTurn(const GameRecord& record, const uci::SearchLimits&) {
    const std::span<const Move> legal = record.legalMoves();
    turnMoves.emplace(legal.begin(), legal.end());
}

bool HumanPlayer::cancelTurn() {
    turnMoves.reset();
    return false;
}

bool HumanPlayer::play(const Move& move) {
    if (!turnMoves) return false;
    const bool listed = std::any_of(turnMoves->begin(), turnMoves->end(), [&](const Move& m) {
        return m.type == move.type && m.from == move.from && m.to == move.to;
    });
    if (!listed) return false;
    // The turn closes before the signal, so a slot may already start the next one.
    turnMoves.reset();
    emit moveChosen(move);
    return true;
}
