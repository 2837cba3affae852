// quorvel-pgn-bench: how fast a large PGN file is indexed and one of its games loaded.
//
//   quorvel-pgn-bench [--size MB] [--seed N] [--save FILE]
//       writes random legal games through the game record until the text reaches MB
//       megabytes (10 by default), then times the index pass and the loading of the first,
//       middle and last game. --save also writes the text to FILE.
//   quorvel-pgn-bench --pgn FILE
//       the same timings for an existing PGN file.
//   quorvel-pgn-bench --positions FILE
//       checks the SAN, FEN and one-move PGN round trips over the FENs in the first
//       tab-separated column of FILE and over every position up to two moves from them.

#include "gamerecord.h"
#include "notation.h"
#include "pgn.h"
#include "san.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int usage(const std::string& why) {
    std::fprintf(stderr,
                 "quorvel-pgn-bench: %s\nusage: quorvel-pgn-bench [--size MB] [--seed N] "
                 "[--save FILE] | --pgn FILE | --positions FILE\n",
                 why.c_str());
    return 2;
}

// The best of several runs, in milliseconds: the least disturbed by the rest of the machine.
double bestMs(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point start = Clock::now();
        work();
        best =
            std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Random games of 20 to 200 half-moves with a full Seven Tag Roster, written one after another.
std::string buildPgn(std::size_t bytes, std::uint32_t seed, int& games) {
    std::mt19937 random(seed);
    std::string text;
    games = 0;
    while (text.size() < bytes) {
        PgnGame game;
        const int plies = 20 + int(random() % 181);
        while (!game.record.isFinished() && game.record.plyCount() < plies) {
            const auto moves = game.record.legalMoves();
            game.record.play(moves[random() % moves.size()]);
        }
        ++games;
        game.setTag("Event", "Random games");
        game.setTag("Site", "Quorvel");
        game.setTag("Date", "2026.12.15");
        game.setTag("Round", std::to_string(games));
        game.setTag("White", "White player " + std::to_string(random() % 1000));
        game.setTag("Black", "Black player " + std::to_string(random() % 1000));
        text += writePgn(game);
    }
    return text;
}

int timePgn(const std::string& text) {
    std::vector<PgnGameInfo> index;
    const double indexMs = bestMs(5, [&] { index = indexPgn(text); });
    long long plies = 0;
    for (const PgnGameInfo& info : index) plies += info.plies;
    std::printf("index: %zu games, %lld half-moves, %.1f MB: %.1f ms (best of 5, %.0f MB/s)\n",
                index.size(), plies, text.size() / 1e6, indexMs, text.size() / 1e3 / indexMs);
    if (index.empty()) return 1;

    const std::size_t picks[] = {0, index.size() / 2, index.size() - 1};
    const char* names[] = {"first", "middle", "last"};
    for (int i = 0; i < 3; ++i) {
        const PgnGameInfo& info = index[picks[i]];
        const std::string_view game = std::string_view(text).substr(info.offset, info.length);
        PgnRead read;
        const double ms = bestMs(20, [&] { read = readPgnGame(game, int(picks[i]) + 1); });
        if (!read) {
            std::printf("load %s game: %s\n", names[i], read.error.message().c_str());
            return 1;
        }
        std::printf("load %s game (number %zu, %d half-moves): %.3f ms (best of 20)\n", names[i],
                    picks[i] + 1, read.game.record.plyCount(), ms);
    }
    return 0;
}

// SAN of every legal move written and read back; the position's FEN with counters read
// back to the same FEN; each legal move alone written as PGN and read back to the same move
// and position. Prints each failure and returns their number.
int checkPosition(const std::string& fen, long long& moves) {
    int failures = 0;
    const auto fail = [&](const std::string& what) {
        std::printf("FAIL %s: %s\n", fen.c_str(), what.c_str());
        ++failures;
    };
    GameRecord record;
    std::string reason;
    if (!record.restart(fen, &reason)) {
        fail("refused: " + reason);
        return failures;
    }
    GameRecord again;
    if (!again.restart(record.fen()) || again.fen() != record.fen())
        fail("FEN round trip gives " + again.fen());

    Position pos = record.position();
    MoveList list;
    const int count = pos.fillMoves(list);
    for (int i = 0; i < count; ++i, ++moves) {
        const std::string san = sanText(pos, list[i]);
        const SanRead read = readSan(pos, san);
        if (!read || read.move.type != list[i].type || read.move.from != list[i].from ||
            read.move.to != list[i].to)
            fail("SAN " + san + " of " + moveText(list[i]) + " reads back as " +
                 (read ? moveText(read.move) : read.reason));

        if (record.isFinished()) continue;
        PgnGame game;
        game.record = record;
        game.record.play(list[i]);
        const PgnRead back = readPgnGame(writePgn(game));
        if (!back || back.game.record.uciMoves() != game.record.uciMoves() ||
            back.game.record.fen() != game.record.fen() ||
            back.game.record.startFen() != record.fen())
            fail("one-move PGN of " + san + (back ? " differs" : ": " + back.error.message()));
    }
    return failures;
}

int checkPositions(const std::string& path) {
    std::string text;
    if (!readFile(path, text)) return usage("cannot read " + path);
    std::set<std::string> listed;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        line = line.substr(0, line.find('\t'));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) listed.insert(line);
    }

    // The listed positions, then every position one and two moves from them (with counters).
    std::set<std::string> reached;
    for (const std::string& fen : listed) {
        GameRecord record;
        if (!record.restart(fen)) continue;
        for (const Move& first : record.legalMoves()) {
            GameRecord one = record;
            one.play(first);
            reached.insert(one.fen());
            for (const Move& second : one.legalMoves()) {
                GameRecord two = one;
                two.play(second);
                reached.insert(two.fen());
            }
        }
    }

    // A FEN comes back in other words only where it names an en-passant square that no pawn
    // can use or castling rights without their king and rook; those are listed.
    int unchanged = 0;
    for (const std::string& fen : listed) {
        GameRecord record;
        if (record.restart(fen) && record.fen() == fen)
            ++unchanged;
        else
            std::printf("written back as %s: %s\n", record.fen().c_str(), fen.c_str());
    }
    long long listedMoves = 0, reachedMoves = 0;
    int failures = 0;
    for (const std::string& fen : listed) failures += checkPosition(fen, listedMoves);
    for (const std::string& fen : reached) failures += checkPosition(fen, reachedMoves);
    std::printf("listed positions: %zu (%d of their FENs written back unchanged), their legal "
                "moves: %lld\n",
                listed.size(), unchanged, listedMoves);
    std::printf("positions up to two moves from them: %zu, their legal moves: %lld\n",
                reached.size(), reachedMoves);
    std::printf("failures: %d\n", failures);
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char* argv[]) {
    double megabytes = 10;
    std::uint32_t seed = 1;
    std::string save, pgn, positions;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return usage(option + " needs a value");
        const std::string value = argv[++i];
        if (option == "--size")
            megabytes = std::atof(value.c_str());
        else if (option == "--seed")
            seed = std::uint32_t(std::strtoul(value.c_str(), nullptr, 10));
        else if (option == "--save")
            save = value;
        else if (option == "--pgn")
            pgn = value;
        else if (option == "--positions")
            positions = value;
        else
            return usage("unknown option " + option);
    }
    if (!positions.empty()) return checkPositions(positions);
    if (megabytes <= 0 || megabytes > 1000) return usage("the size must be 0 to 1000 MB");

    std::string text;
    if (!pgn.empty()) {
        if (!readFile(pgn, text)) return usage("cannot read " + pgn);
    } else {
        int games = 0;
        const Clock::time_point start = Clock::now();
        text = buildPgn(std::size_t(megabytes * 1e6), seed, games);
        std::printf("built: %d random games, %.1f MB, in %.1f s\n", games, text.size() / 1e6,
                    std::chrono::duration<double>(Clock::now() - start).count());
        if (!save.empty()) {
            std::ofstream out(save, std::ios::binary);
            out << text;
            if (!out) return usage("cannot write " + save);
        }
    }
    return timePgn(text);
}
