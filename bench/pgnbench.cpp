// quorvel-pgn-bench: how fast a large PGN file is indexed and one of its games loaded.
//
//   quorvel-pgn-bench [--size MB] [--seed N]
//       writes random legal games through the game record until the text reaches MB
//       megabytes (10 by default), then times the index pass and the loading of the first,
//       middle and last game.
//   quorvel-pgn-bench --size MB [--seed N] --save FILE
//       writes a file of MB megabytes (up to 100000) of games as databases hold them: a
//       pool of random legal games under the tags of a club's or a bulletin's games (players,
//       events, dates, ratings, openings), some with a clock comment at each move, some with
//       comments, annotations and a variation. Time it with --pgn FILE: a process of its own,
//       whose peak memory is the index's alone.
//   quorvel-pgn-bench --pgn FILE
//       maps the file, as Quorvel does, and times the index pass a game at a time (when the
//       first thousand games are found, when all are), with the processor time it took, the
//       size of the index and the peak resident memory; then loads the first, middle and last
//       game.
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
#include <ctime>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A name from syllables: "Kovarin, Tesla".
std::string syllables(std::mt19937& random, int count) {
    static const char* const parts[] = {"ka",  "ro",  "vin", "tes", "la",  "mi",  "dor", "an",
                                        "sel", "ber", "go",  "ut",  "ric", "hen", "pa",  "zo"};
    std::string word;
    for (int i = 0; i < count; ++i) word += parts[random() % 16];
    word[0] = char(word[0] - 'a' + 'A');
    return word;
}

// Tokens joined by blanks into lines of at most 80 characters.
void putToken(std::string& out, std::size_t& line, const std::string& token) {
    if (line > 0 && line + 1 + token.size() > 80) {
        out += '\n';
        line = 0;
    }
    if (line > 0) {
        out += ' ';
        ++line;
    }
    out += token;
    line += token.size();
}

// Games as a database holds them, written to `path` until it has `bytes` bytes: a pool of
// random legal games, each written many times under other tags.
bool writeDatabase(const std::string& path, std::size_t bytes, std::uint32_t seed, long& games) {
    std::mt19937 random(seed);
    std::vector<GameRecord> pool;
    for (int i = 0; i < 4096; ++i) {
        GameRecord record;
        const int plies = 20 + int(random() % 181);
        while (!record.isFinished() && record.plyCount() < plies) {
            const auto moves = record.legalMoves();
            record.play(moves[random() % moves.size()]);
        }
        pool.push_back(std::move(record));
    }
    std::vector<std::string> players, events;
    for (int i = 0; i < 3000; ++i)
        players.push_back(syllables(random, 2 + int(random() % 2)) + ", " +
                          syllables(random, 1 + int(random() % 2)));
    static const char* const kinds[] = {
        "Club Championship", "Open",   "Rapid", "Blitz Arena", "League",
        "Weekend Congress",  "Masters"};
    for (int i = 0; i < 400; ++i)
        events.push_back(syllables(random, 2) + " " + kinds[random() % 7] + " " +
                         std::to_string(1990 + random() % 36));

    std::ofstream out(path, std::ios::binary);
    std::string chunk;
    std::size_t written = 0;
    games = 0;
    while (written < bytes && out) {
        const GameRecord& record = pool[random() % pool.size()];
        const int event = int(random() % events.size());
        const std::string result = record.isFinished() ? std::string(resultText(record.result()))
                                   : random() % 3 == 0 ? "1/2-1/2"
                                   : random() % 2      ? "1-0"
                                                       : "0-1";
        const auto tag = [&](const char* name, const std::string& value) {
            chunk += "[" + std::string(name) + " \"" + value + "\"]\n";
        };
        char date[16];
        std::snprintf(date, sizeof date, "%s.%02d.%02d",
                      events[event].substr(events[event].size() - 4).c_str(),
                      1 + int(random() % 12), 1 + int(random() % 28));
        tag("Event", events[event]);
        tag("Site", syllables(random, 2));
        tag("Date", date);
        tag("Round", std::to_string(1 + random() % 9));
        tag("White", players[random() % players.size()]);
        tag("Black", players[random() % players.size()]);
        tag("Result", result);
        tag("WhiteElo", std::to_string(1200 + random() % 1500));
        tag("BlackElo", std::to_string(1200 + random() % 1500));
        tag("ECO", std::string(1, char('A' + random() % 5)) + std::to_string(10 + random() % 90));
        tag("PlyCount", std::to_string(record.plyCount()));
        chunk += '\n';

        const bool clocks = random() % 4 == 0;
        const bool annotated = random() % 10 == 0;
        std::size_t line = 0;
        int seconds = 600;
        for (const PlayedMove& played : record.moves()) {
            if (played.side == White)
                putToken(chunk, line, std::to_string(played.moveNumber) + ".");
            putToken(chunk, line, played.san);
            if (clocks) {
                seconds = std::max(0, seconds - int(random() % 20));
                char clock[40];
                std::snprintf(clock, sizeof clock, "{ [%%clk 0:%02d:%02d] }", seconds / 60,
                              seconds % 60);
                putToken(chunk, line, clock);
            }
            if (annotated && random() % 16 == 0) {
                putToken(chunk, line, "$" + std::to_string(1 + random() % 6));
                putToken(chunk, line, "{A move worth a comment, and a longer one than most.}");
            }
            if (annotated && played.moveNumber == 1 && played.side == Black)
                putToken(chunk, line, "( 1... c5 2. Nf3 )");
        }
        putToken(chunk, line, result);
        chunk += "\n\n";
        ++games;
        if (chunk.size() >= (1 << 20)) {
            out.write(chunk.data(), std::streamsize(chunk.size()));
            written += chunk.size();
            chunk.clear();
        }
    }
    out.write(chunk.data(), std::streamsize(chunk.size()));
    return bool(out);
}

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The file mapped and indexed a game at a time, as Quorvel's index thread does (the pages it
// has passed let go of every 64 MB).
int timeMapped(const std::string& path) {
    const int file = open(path.c_str(), O_RDONLY);
    struct stat info {};
    if (file < 0 || fstat(file, &info) != 0 || info.st_size == 0)
        return usage("cannot read " + path);
    const auto size = std::size_t(info.st_size);
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_SHARED, file, 0);
    if (mapped == MAP_FAILED) return usage("cannot map " + path);
    const std::string_view text(static_cast<const char*>(mapped), size);

    const double cpuStart = cpuSeconds();
    const Clock::time_point start = Clock::now();
    double firstMs = -1;
    std::deque<PgnGameInfo> index;
    PgnIndexer indexer(text);
    std::size_t released = 0;
    for (PgnGameInfo game; indexer.next(game);) {
        index.push_back(game);
        if (index.size() == 1000)
            firstMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (indexer.position() - released >= (std::size_t(64) << 20)) {
            const std::size_t end = indexer.position() / 4096 * 4096;
            madvise(static_cast<char*>(mapped) + released, end - released, MADV_DONTNEED);
            released = end;
        }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuStart;
    long long plies = 0;
    for (const PgnGameInfo& game : index) plies += game.plies;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s: %.1f MB, %zu games, %lld half-moves\n", path.c_str(), double(size) / 1e6,
                index.size(), plies);
    std::printf("index: first 1000 games after %.1f ms, all after %.2f s (%.0f MB/s), %.2f s of "
                "processor time (%.0f MB/s)\n",
                firstMs, wall, double(size) / 1e6 / wall, cpu, double(size) / 1e6 / cpu);
    std::printf("memory: the index %.1f MB (%zu bytes a game), peak resident %.1f MB; the file "
                "%.1f MB + 64 bytes a game = %.1f MB\n",
                double(index.size() * sizeof(PgnGameInfo)) / 1e6, sizeof(PgnGameInfo),
                double(usage.ru_maxrss) / 1e3, double(size) / 1e6,
                (double(size) + 64.0 * double(index.size())) / 1e6);
    if (index.empty()) return 1;
    const std::size_t picks[] = {0, index.size() / 2, index.size() - 1};
    const char* names[] = {"first", "middle", "last"};
    for (int i = 0; i < 3; ++i) {
        const PgnGameInfo& game = index[picks[i]];
        PgnRead read;
        const double ms = bestMs(20, [&] {
            const std::string copy(
                text.substr(std::size_t(game.offset()), std::size_t(game.length())));
            read = readPgnGame(copy, int(picks[i]) + 1);
        });
        std::printf("load %s game (number %zu, %d half-moves): %.3f ms (best of 20)%s\n", names[i],
                    picks[i] + 1, read.game.record.plyCount(), ms,
                    read ? "" : (": " + read.error.message()).c_str());
    }
    munmap(mapped, size);
    close(file);
    return 0;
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
        const std::string_view game = std::string_view(text).substr(info.offset(), info.length());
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
    if (!pgn.empty()) return timeMapped(pgn);
    if (megabytes <= 0 || megabytes > 100000) return usage("the size must be 0 to 100000 MB");
    if (!save.empty()) {
        long games = 0;
        const Clock::time_point start = Clock::now();
        if (!writeDatabase(save, std::size_t(megabytes * 1e6), seed, games))
            return usage("cannot write " + save);
        std::printf("written: %ld games, %.1f MB, in %.1f s\n", games, megabytes,
                    std::chrono::duration<double>(Clock::now() - start).count());
        return 0;
    }
    if (megabytes > 1000) return usage("without --save, the size must be 0 to 1000 MB");
    int games = 0;
    const Clock::time_point start = Clock::now();
    const std::string text = buildPgn(std::size_t(megabytes * 1e6), seed, games);
    std::printf("built: %d random games, %.1f MB, in %.1f s\n", games, text.size() / 1e6,
                std::chrono::duration<double>(Clock::now() - start).count());
    return timePgn(text);
}
