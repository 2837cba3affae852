#pragma once

#include "gamerecord.h"

#include <cstdint>
#include <random>
#include <vector>

// Games of random legal moves played through the record, seeded so that a failure
// reproduces. Each game stops when the rules end it or after maxPlies half-moves.
inline std::vector<GameRecord> randomGames(int count, int maxPlies, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<GameRecord> games;
    for (int i = 0; i < count; ++i) {
        GameRecord record;
        while (!record.isFinished() && record.plyCount() < maxPlies) {
            const auto moves = record.legalMoves();
            record.play(moves[random() % moves.size()]);
        }
        games.push_back(std::move(record));
    }
    return games;
}

// Every position of the games, the starting ones included.
inline std::vector<Position> positionsOf(const std::vector<GameRecord>& games) {
    std::vector<Position> positions;
    for (const GameRecord& game : games) {
        positions.push_back(game.startPosition());
        for (const PlayedMove& played : game.moves()) positions.push_back(played.after);
    }
    return positions;
}
