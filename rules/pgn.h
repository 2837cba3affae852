#pragma once

#include "gamerecord.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Games in the Portable Game Notation: read in the standard's import format, written in its
// export format. Texts are bytes; tag values are passed through as the file has them (UTF-8
// in practice, Latin-1 in old files): the caller decodes them for display.

struct PgnTag {
    std::string name;
    std::string value;
};

// One game: its tags and its record.
struct PgnGame {
    std::vector<PgnTag> tags; // as read; the writer puts the Seven Tag Roster first
    GameRecord record;

    // The value of a tag, empty when the game has none.
    std::string tag(std::string_view name) const;
    // Replaces the value of a tag, or adds the tag at the end.
    void setTag(std::string_view name, std::string value);
};

// One game as the index finds it, without playing its moves.
struct PgnGameInfo {
    std::size_t offset = 0; // the game's bytes in the indexed text
    std::size_t length = 0;
    // The Seven Tag Roster as tagged, empty where a tag is missing.
    std::string event, site, date, round, white, black, result;
    int plies = 0; // half-moves of the main line, counted, not played
};

// Finds every game of a PGN text in one pass without playing a move, for a list to pick
// from. A game runs from its first tag (or first move) to its result, or up to the next
// game's tags when the result is missing. Never fails: what is wrong with a game shows when
// readPgnGame reads it.
std::vector<PgnGameInfo> indexPgn(std::string_view text);

struct PgnError {
    enum class Kind {
        None,
        NoGame,                // the text holds no tag and no move
        BrokenTag,             // a tag that is not [Name "value"] on one line
        BadFen,                // the FEN tag is refused; reason says why
        UnknownVariant,        // a Variant tag other than standard chess
        IllegalMove,           // no legal move fits the text (or it is not a move at all)
        AmbiguousMove,         // more than one legal move fits
        UnterminatedComment,   // "{" without "}"
        UnterminatedVariation, // "(" without ")"
        UnopenedVariation,     // ")" without "("
        TooLong,               // beyond MaxPgnPlies half-moves or MaxPgnTags tags
    };
    Kind kind = Kind::None;
    int game = 0;             // the game's number in its file, from 1
    int moveNumber = 0;       // the number of the move where reading stopped; 0 in the tags
    bool blackToMove = false; // that move was Black's: "move 12..." rather than "move 12"
    std::string text;         // the offending text, cut to a few dozen bytes
    std::string reason;       // English detail from the rules, may be empty

    // The whole message in English, for example
    // Game 3, move 12...: illegal move "Nf3": no knight can move to f3.
    std::string message() const;
};

// Bounds on one game, far beyond any game played by the rules.
constexpr int MaxPgnPlies = 20000;
constexpr int MaxPgnTags = 256;

struct PgnRead {
    PgnGame game; // the game read, when there is no error
    PgnError error;
    explicit operator bool() const { return error.kind == PgnError::Kind::None; }
};

// Reads the first game of a PGN text in the import format: tags in any order; comments in
// braces and after ";"; NAGs ("$14") and the annotations "!", "?", "!?", "?!", "!!", "??";
// variations in parentheses (skipped, nested to any depth); escape lines starting with "%";
// move numbers with or without dots; SAN as readSan takes it, "e.p." included; the four
// results. A FEN tag (with or without SetUp) gives the starting position and counters. The
// game number goes into error messages only: pass the game's number from the index.
// The record ends as GameRecord::settle() decides with the game's result (the one after the
// moves, else the Result tag). Any byte sequence is safe to pass.
PgnRead readPgnGame(std::string_view text, int gameNumber = 1);

// The game in the export format: the Seven Tag Roster in order (missing values "?", the date
// "????.??.??", the result the record's), "SetUp" "1" and "FEN" when the game does not start
// from the standard position, the game's other tags, a blank line, the moves with their
// numbers ("N..." before a first move by Black) in lines of at most 80 characters, the
// result, and a blank line.
std::string writePgn(const PgnGame& game);
