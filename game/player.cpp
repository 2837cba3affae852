#include "player.h"

#include <algorithm>
#include <span>

Player::Player(std::uint32_t side, QObject* parent) : QObject(parent), seatSide(side) {}

void HumanPlayer::startTurn(const GameRecord& record, const uci::SearchLimits&) {
    turnRecord = record;
}

bool HumanPlayer::cancelTurn() {
    turnRecord.reset();
    return false;
}

bool HumanPlayer::play(const Move& move) {
    if (!turnRecord) return false;
    const std::span<const Move> legal = turnRecord->legalMoves();
    const bool listed = std::any_of(legal.begin(), legal.end(), [&](const Move& m) {
        return m.type == move.type && m.from == move.from && m.to == move.to;
    });
    if (!listed) return false;
    turnRecord.reset();
    emit moveChosen(move);
    return true;
}
