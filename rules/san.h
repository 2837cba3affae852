#pragma once

#include "position.h"

#include <string>
#include <string_view>

// Standard algebraic notation (SAN) as the PGN standard writes it: "Nf3", "exd6", "O-O-O",
// "e8=N+", "Qxf7#". The origin's file, rank or both are written only where another legal move
// of the same kind of piece reaches the same square.

// The SAN of a move listed for pos (matched by type, from and to), with "+" for check and "#"
// for mate. An empty string for a move that pos does not list.
std::string sanText(const Position& pos, const Move& move);

enum class SanError {
    None,
    Malformed, // not algebraic notation at all
    Illegal,   // well formed, but no legal move fits
    Ambiguous, // more than one legal move fits
};

struct SanRead {
    Move move{}; // the listed move, when error is None
    SanError error = SanError::None;
    std::string reason; // English, for a message: "no knight can move to f3"
    explicit operator bool() const { return error == SanError::None; }
};

// Reads SAN in the import format of the PGN standard back to the one legal move of pos it
// names. Accepted besides strict SAN: "0-0" and "0-0-0", a trailing "e.p.", the "+" and "#"
// signs and the annotations "!", "?", "!?", "?!", "!!", "??" (all ignored, not checked), a
// missing "x" or "=", needless disambiguation ("Ngf3", "Pe4", "e2e4"), and "-" or ":" between
// origin and target. A capture sign on a move that takes nothing is refused, and so is a pawn
// reaching the last rank without its new piece. Any byte sequence is safe to pass.
SanRead readSan(const Position& pos, std::string_view text);
