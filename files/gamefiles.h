#pragma once

#include "gametree.h"
#include "pgn.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Games as text: what a file or the clipboard holds, read into a game or refused with a
// message the person can act on.
class GameFiles {
    Q_DECLARE_TR_FUNCTIONS(GameFiles)

public:
    // The filter for the file dialogs: PGN, FEN, any file.
    static QString fileFilter();

    // What a text holds. A FEN is one line whose first field has a "/"; anything else is read
    // as PGN, and counts as neither when it has no game, when its first game has no tags and
    // fails at its very first move (prose, a program), or when its first 64 KiB hold a NUL
    // byte (a picture, an archive).
    struct Content {
        enum class Kind { Fen, Pgn, Neither };
        Kind kind = Kind::Neither;
        std::string fen;                // Fen: the line, trimmed
        std::vector<PgnGameInfo> games; // Pgn: the index, at least one game
    };
    static Content classify(std::string_view text);

    // What the start of a text tells, without looking further than the first line (after any
    // blank ones) and the first 64 KiB: a FEN line, no text at all, or text to index as PGN.
    // Owns nothing, so that it may look at a mapped file (GameText::read).
    struct Start {
        Content::Kind kind = Content::Kind::Pgn;
        std::size_t fenAt = 0; // Fen: the line in the text
        std::size_t fenSize = 0;
    };
    static Start lookAtStart(std::string_view text);
    // The first game of a text, as indexed, shows that the text is no PGN at all: it has none
    // of the listed tags, and its text (cut to its first megabyte at most) is not even read as
    // far as a first move.
    static bool isTagged(const PgnGameInfo& game);
    static bool failsAtOnce(std::string_view gameText);
    // How much of a first game failsAtOnce needs.
    static constexpr std::size_t FirstGameBytes = std::size_t(1) << 20;

    // Tag values as the file has them: UTF-8 in practice, Latin-1 in old files.
    static QString decode(std::string_view bytes);

    // The message for a game that cannot be read: where (game, move) and what, translated.
    static QString pgnErrorText(const PgnError& error);
    // A warning of a game read, translated: "The tag White is written with doubled quotes; it
    // is read as "Mirage"."
    static QString pgnWarningText(const PgnWarning& warning, const PgnGame& game);
    // A reason given by the rules, in the current language (English when not known).
    static QString reasonText(const std::string& reason);

    // The moves in SAN with their numbers, "1. e4 e5 2. Nf3" ("1... e5" for a first move by
    // Black), then the result when there is one: for the pane.
    static QString moveList(const GameRecord& record, GameResult result);

    // A game opened is shown at its last position, except a puzzle or a study, shown at its
    // first to be solved: one set up from a position of its own, with at most PuzzlePlies
    // half-moves on its main line and no decisive result recorded ("*" or a draw).
    static constexpr int PuzzlePlies = 40;
    static bool opensAtStart(const PgnGame& game);

    // The text "Save game" and "Copy game" write: the record with the players' names, the
    // date, the result (the recorded one while the record ends open; "*" when there is none)
    // and the tags kept from a loaded game, which stand as they are (its Date, White and Black
    // included) in place of the date and names given.
    struct SaveInfo {
        QString white;
        QString black;
        QDate date; // invalid for an unknown date
        // A stored result that still holds for the record (the game loaded and unchanged).
        GameResult storedResult = GameResult::Ongoing;
        std::vector<PgnTag> extraTags; // every tag kept from a loaded game (GameTags)
        std::vector<PgnTag> clockTags; // TimeControl, or each side's for time odds
        // Each position's comment with its marks, by ply (PgnGame::comments).
        std::vector<MarkedComment> comments;
        // The mover's time left after each half-move, written into the comment of its ply as
        // "[%clk 0:04:58]"; it may be shorter than the moves.
        std::vector<std::optional<qint64>> clocks;
        // The game with its variations, comments and NAGs, and the nodes of the record's moves
        // in it (the clocks go into their comments); without it the record and `comments`.
        std::optional<GameTree> tree;
        std::vector<NodeId> line;
    };
    static std::string pgnText(const GameRecord& record, const SaveInfo& info);
    // The date as a PGN tag writes it: "2026.12.15".
    static std::string pgnDate(const QDate& date);
};
