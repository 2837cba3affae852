#pragma once

#include "gamerecord.h"
#include "types.h"

#include <QString>

#include <array>
#include <optional>

// The sounds of a game. Each is a WAV file of media/sounds/, made by tools/makesounds.
enum class Sound {
    Move,
    Capture,
    Castle,
    Check,
    GameEnd,
    LowTime,
};

inline constexpr std::array<Sound, 6> AllSounds = {Sound::Move,  Sound::Capture, Sound::Castle,
                                                   Sound::Check, Sound::GameEnd, Sound::LowTime};

// "move.wav", "capture.wav", "castle.wav", "check.wav", "end.wav", "lowtime.wav".
QString soundFileName(Sound sound);

// The one sound a played move makes: the end of the game over a check, a check over a capture or
// castling, and those over a plain move. A promotion sounds as the move it is (a capture when it
// takes). One sound a move, so that two never play over each other. The move as played: for a
// promotion, makeMove has recorded in it what it took.
Sound soundForMove(const Move& move, bool givesCheck, bool endsGame);
// The same for the record's last move; nothing for a record without moves.
std::optional<Sound> soundForLastMove(const GameRecord& record);
