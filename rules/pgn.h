#pragma once

#include "annotations.h"
#include "gamerecord.h"
#include "gametree.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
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

// One game: its tags, its moves with their variations, comments and NAGs, and for the users
// of the main line alone its record and comments.
struct PgnGame {
    std::vector<PgnTag> tags; // as read; the writer puts the Seven Tag Roster first
    // Every move read, variations included, with the comments before and after it and its
    // NAGs. The writer writes the tree; see writePgn for a game that has only a record.
    GameTree tree;
    // The tree's main line, settled with the result.
    GameRecord record;
    // The main line's comments after each move, by ply: 0 before the first move, n after the
    // n-th (several comments there joined by a blank); their circles and arrows read apart
    // from their text. May be shorter than the record.
    std::vector<MarkedComment> comments;

    // The value of a tag, empty when the game has none.
    std::string tag(std::string_view name) const;
    // Replaces the value of a tag, or adds the tag at the end.
    void setTag(std::string_view name, std::string value);
};

// A tag value as written between its quotes, with its escapes resolved.
std::string pgnTagValue(std::string_view raw);

// The tags a list of games shows; the index keeps where their values are.
enum class PgnListTag : std::uint8_t { Event, Date, White, Black, Result };
constexpr int PgnListTagCount = 5;

// One game as the index finds it, without playing its moves. Tags are kept as places in the
// indexed text, not as copies, so an index costs the same 40 bytes a game whatever the file
// holds: a file of a million games takes 40 MB of index.
struct PgnGameInfo {
    // Longer tag values are kept cut to this many bytes: the list shows no more.
    static constexpr std::size_t MaxTagBytes = 0xFFFF;

    // The game's bytes in the indexed text, up to 2^48 bytes into it.
    std::size_t offset() const { return std::size_t(place & PlaceMask); }
    std::size_t length() const { return std::size_t(place >> 48) << 32 | lengthLow; }
    void setPlace(std::size_t offset, std::size_t length) {
        place = (std::uint64_t(offset) & PlaceMask) | std::uint64_t(length) >> 32 << 48;
        lengthLow = std::uint32_t(length);
    }

    std::int32_t plies = 0; // half-moves of the main line, counted, not played
    // Each listed tag's value as written (escapes in): its start from the game's offset, and
    // its size; 0 when the game has no such tag, or when it starts 64 KiB or more into the
    // game (after that much of comments between tags).
    std::uint16_t tagAt[PgnListTagCount] = {};
    std::uint16_t tagSize[PgnListTagCount] = {};

    // The value as written, cut to MaxTagBytes; `text` is the text that was indexed.
    std::string_view rawTag(std::string_view text, PgnListTag tag) const {
        const auto i = std::size_t(tag);
        return text.substr(offset() + tagAt[i], tagSize[i]);
    }
    // The value as readPgnGame gives it, empty when the game has no such tag.
    std::string tag(std::string_view text, PgnListTag tag) const {
        return pgnTagValue(rawTag(text, tag));
    }

private:
    static constexpr std::uint64_t PlaceMask = (std::uint64_t(1) << 48) - 1;
    std::uint64_t place = 0; // the offset, and above it the length's high 16 bits
    std::uint32_t lengthLow = 0;
};

// Finds the games of a PGN text one after the other without playing a move, for a list to pick
// from. A game runs from its first tag (or first move) to its result, or up to the next game's
// tags when the result is missing. Never fails: what is wrong with a game shows when
// readPgnGame reads it. The work is linear in the text's size whatever the text holds.
class PgnIndexer {
public:
    // `stop`, when given, may be set from another thread: the index then ends within a few
    // kilobytes of text, even inside a game.
    explicit PgnIndexer(std::string_view text, const std::atomic<bool>* stop = nullptr)
        : text(text), stop(stop) {}

    // The next game; false at the end of the text or once stopped.
    bool next(PgnGameInfo& game);
    // How far the text is read.
    std::size_t position() const { return at; }
    // The bytes looked at so far, counted each time they are looked at: a measure of the work
    // done, for tests that check it stays linear.
    std::uint64_t examined() const { return work; }

private:
    std::string_view text;
    const std::atomic<bool>* stop;
    std::size_t at = 0;
    std::uint64_t work = 0;
};

// Every game of a text at once.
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
        MisplacedVariation,    // "(" before any move of its line, or a variation that goes
                               // on where the main line has ended: it replaces no move
        TooLong,               // beyond MaxPgnPlies, MaxPgnTags, MaxPgnNesting or
                               // GameTree::MaxNodes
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
// Variations inside variations: a tree holds no deeper ones than it has moves, so every game
// read is written and read back whole.
constexpr int MaxPgnNesting = GameTree::MaxNodes;

// What a reader more exacting than ours would refuse, read all the same.
struct PgnWarning {
    enum class Kind {
        DoubledQuotes, // [White ""Mirage""], read as Mirage
    };
    Kind kind;
    std::string tag; // the tag's name
};

struct PgnRead {
    PgnGame game; // the game read, when there is no error
    PgnError error;
    std::vector<PgnWarning> warnings; // of a game read

    explicit operator bool() const { return error.kind == PgnError::Kind::None; }
};

// Reads the first game of a PGN text in the import format: tags in any order; comments in
// braces and after ";"; NAGs ("$14"; "$0", beyond "$255" or with no digits dropped) and the
// annotations "!", "?", "!!", "??", "!?", "?!" (read as $1 to $6, others dropped); variations
// in parentheses, nested up to MaxPgnNesting deep, each after a move of its line (the one it
// replaces) and none going on past the main line's end, each move checked in its own line;
// escape lines starting with "%";
// move numbers with or without dots; SAN as readSan takes it, "e.p." included; the four
// results; a Variant tag naming standard chess ("Standard", "Chess", "From Position", in any
// case); a tag value between doubled quotes ([White ""Mirage""]), with a warning. A FEN tag
// (with or without SetUp) gives the starting position and counters. The game number goes into
// error messages only: pass the game's number from the index.
// The record ends as GameRecord::settle() decides with the game's result (the one after the
// moves, else the Result tag). Any byte sequence is safe to pass.
// Into the tree: a variation is a line from the position before the move it follows; a move
// already in the tree at that place is the same node. A comment goes after the last move of
// its line (at the root before the first move), a comment that opens a variation before its
// first move (after the move before, when that first move is the one the variation replaces);
// one in a variation that holds no move goes after the move it follows. Comments are kept as
// the writer gives them back: line breaks and runs of blanks as one blank outside "[%...]"
// commands, a "}" as ")"; the %csl and %cal commands read apart are gathered where the first
// stood, as writeMarks writes them. NAGs go to the last move of their line; those before a
// line's first move are dropped.
PgnRead readPgnGame(std::string_view text, int gameNumber = 1);

// The game in the export format: the Seven Tag Roster in order (missing values "?", the date
// "????.??.??", the result the record's), "SetUp" "1" and "FEN" when the game does not start
// from the standard position, the game's other tags, a blank line, the moves with their
// numbers ("N..." before a first move by Black, and after a comment or a variation) in lines
// of at most 80 characters, the result, and a blank line. After each move its NAGs ("$14"),
// its comment in braces (the root's before the first move; broken into lines between words
// like the moves), then the variations that replace it, each in parentheses, its comment
// before its first move first: "12. Nf3 $1 {good} ({or} 12. Nc3 Nf6) 12... Nf6".
// The moves, comments and NAGs are the tree's and the result is the record's. A game that
// has only a record (the tree is the bare standard start, without a comment) is written from
// its record and its comments, as a tree of one line.
std::string writePgn(const PgnGame& game);
