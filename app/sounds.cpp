/*
 * Maps each sound to its file name and picks the one sound for a move, testing in order of
 * precedence so that the first match wins.
 */
#include "sounds.h"

QString soundFileName(Sound sound) {
    switch (sound) {
    case Sound::Move:
        return QStringLiteral("move.wav");
    case Sound::Capture:
        return QStringLiteral("capture.wav");
    case Sound::Castle:
        return QStringLiteral("castle.wav");
    case Sound::Check:
        return QStringLiteral("check.wav");
    case Sound::GameEnd:
        return QStringLiteral("end.wav");
    case Sound::LowTime:
        return QStringLiteral("lowtime.wav");
    }
    // Reached only by a value outside the enumerators; the result is then a null string.
    return {};
}

Sound soundForMove(const Move& move, bool givesCheck, bool endsGame) {
    if (endsGame) return Sound::GameEnd;
    if (givesCheck) return Sound::Check;
    // A promotion that takes has the taken piece recorded by makeMove; one that does not, Empty.
    const bool promotion = move.type >= PromoteKnight && move.type <= PromoteQueen;
    // A pawn that takes a rook while promoting counts as a capture; one that promotes on an empty
    // square falls through to the plain move sound.
    const bool captures = move.type == Capture || move.type == EnPassant ||
                          (promotion && move.captured >= Pawn && move.captured < Empty);
    if (captures) return Sound::Capture;
    if (move.type == Castle) return Sound::Castle;
    return Sound::Move;
}

std::optional<Sound> soundForLastMove(const GameRecord& record) {
    const PlayedMove* last = record.lastMove();
    if (!last) return std::nullopt;
    // Checkers are read from the position after the move, so checkmate is both check and end, and
    // sounds as the end.
    return soundForMove(last->move, last->after.checkers != 0, record.isFinished());
}
