// quorvel_fake_engine: a scripted UCI engine for Quorvel's tests.
//
//   quorvel_fake_engine [SCRIPT]
//
// The script file is the first argument or, when there is none, the file named by the
// environment variable QUORVEL_FAKE_ENGINE_SCRIPT. Every command received is appended, one per
// line and exactly as read (without its line feed), to the file named by QUORVEL_FAKE_ENGINE_LOG
// or by the script's "log" line.
//
// Without a script, and for every command the script gives no reaction to, it is a minimal
// well-behaved engine:
//   uci      -> "id name FakeEngine 1.0", "id author Quorvel tests", "uciok" (one write)
//   isready  -> "readyok"
//   go       -> "info depth 1 score cp 0 nodes 1 pv MOVE" and "bestmove MOVE", where MOVE is
//               the first legal move (in Quorvel's own move order) of the last
//               "position startpos|fen FEN [moves ...]" received; with no legal move (or a
//               position it cannot follow) "info depth 0 score cp 0" and "bestmove (none)"
//   quit     -> exits; end of input exits too
//   anything else (setoption, ucinewgame, position, stop ...) -> silence
// However long a script makes it wait, it exits once the process that started it is gone.
//
// Script format: one entry per line; blank lines and lines starting with '#' are ignored.
//   log FILE       log the commands to FILE
//   start          the actions that follow run at start-up, before any input is read
//   on WORD        the actions that follow answer a command whose first word is WORD. Several
//                  "on WORD" sections answer successive such commands in turn, and the last one
//                  keeps answering. A section without actions is silence.
// Actions:
//   say TEXT       writes TEXT and a line feed in one write; "\n" inside TEXT is a line feed, so
//                  one say is one burst of several lines
//   put TEXT       the same without the final line feed: a line in pieces
//   sleep MS       pauses
//   bestmove       writes "bestmove MOVE" as the well-behaved engine would
//   exit [CODE]    ends the process
//   deaf           never reads input again (and never exits by itself)
//   flood TEXT     writes TEXT (with "\n" as in put) again and again without end, and never
//                  reads input again
//
// Example: an engine that complains about every option and takes two seconds per move.
//   on setoption
//   say No such option
//   on go
//   say info depth 1 score cp 13
//   sleep 2000
//   bestmove

#include "notation.h"
#include "position.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

struct Action {
    enum Kind { Say, Put, Sleep, BestMove, Exit, Deaf, Flood } kind;
    std::string text;
    int number = 0;
};

using Section = std::vector<Action>;

struct Reaction {
    std::vector<Section> sections;
    std::size_t used = 0;
};

std::FILE* logFile = nullptr;
std::string positionFen; // empty for the start position
std::vector<std::string> positionMoves;
const pid_t parentAtStart = getppid();

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "quorvel_fake_engine: %s\n", message.c_str());
    std::exit(2);
}

// Sleeps in short slices and leaves once the test that started us is gone, so a stalled fake
// engine never outlives its test.
void pause(long long ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (getppid() != parentAtStart) std::exit(3);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(ms, 20)));
    }
}

void writeOut(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n <= 0) std::exit(4);
        done += static_cast<std::size_t>(n);
    }
}

std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> result;
    for (std::string word; in >> word;) result.push_back(word);
    return result;
}

std::string firstLegalMove() {
    Position position;
    if (!positionFen.empty() && !position.setFen(positionFen)) return "(none)";
    MoveList list;
    for (const std::string& text : positionMoves) {
        position.generateMoves(list);
        int i = 0;
        while (list[i].type != None && moveText(list[i]) != text) ++i;
        if (list[i].type == None) return "(none)";
        position.makeMove(list[i]);
    }
    position.generateMoves(list);
    return list[0].type == None ? "(none)" : moveText(list[0]);
}

// "position startpos [moves ...]" or "position fen FEN [moves ...]".
void takePosition(const std::vector<std::string>& parts) {
    positionFen.clear();
    positionMoves.clear();
    std::size_t i = 2;
    if (parts.size() >= 2 && parts[1] == "fen") {
        for (; i < parts.size() && parts[i] != "moves"; ++i)
            positionFen += (positionFen.empty() ? "" : " ") + parts[i];
    }
    if (i < parts.size() && parts[i] == "moves")
        positionMoves.assign(parts.begin() + static_cast<long>(i) + 1, parts.end());
}

void writeLine(const std::string& text) {
    writeOut(text + "\n");
}

[[noreturn]] void deafForever() {
    for (;;) pause(1000);
}

// Writes until the pipe breaks or the test is gone; a blocked write is a reader that stopped.
[[noreturn]] void floodForever(const std::string& text) {
    if (text.empty()) deafForever();
    std::string chunk;
    while (chunk.size() < 65536) chunk += text;
    for (;;) {
        if (getppid() != parentAtStart) std::exit(3);
        writeOut(chunk);
    }
}

void run(const Section& section) {
    for (const Action& action : section) {
        switch (action.kind) {
        case Action::Say:
            writeOut(unescape(action.text) + "\n");
            break;
        case Action::Put:
            writeOut(unescape(action.text));
            break;
        case Action::Sleep:
            pause(action.number);
            break;
        case Action::BestMove:
            writeLine("bestmove " + firstLegalMove());
            break;
        case Action::Exit:
            std::exit(action.number);
        case Action::Deaf:
            deafForever();
        case Action::Flood:
            floodForever(unescape(action.text));
        }
    }
}

void wellBehaved(const std::string& command) {
    if (command == "uci") {
        writeOut("id name FakeEngine 1.0\nid author Quorvel tests\nuciok\n");
    } else if (command == "isready") {
        writeLine("readyok");
    } else if (command == "go") {
        const std::string move = firstLegalMove();
        if (move == "(none)")
            writeOut("info depth 0 score cp 0\nbestmove (none)\n");
        else
            writeOut("info depth 1 score cp 0 nodes 1 pv " + move + "\nbestmove " + move + "\n");
    } else if (command == "quit") {
        std::exit(0);
    }
}

Action parseAction(const std::string& keyword, const std::string& rest, int lineNumber) {
    if (keyword == "say") return {Action::Say, rest};
    if (keyword == "put") return {Action::Put, rest};
    if (keyword == "sleep") return {Action::Sleep, {}, std::atoi(rest.c_str())};
    if (keyword == "bestmove") return {Action::BestMove, {}};
    if (keyword == "exit") return {Action::Exit, {}, std::atoi(rest.c_str())};
    if (keyword == "deaf") return {Action::Deaf, {}};
    if (keyword == "flood") return {Action::Flood, rest};
    fail("unknown script entry '" + keyword + "' on line " + std::to_string(lineNumber));
}

struct Script {
    Section start;
    std::map<std::string, Reaction> reactions;
    std::string log;
};

Script readScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) fail("cannot read script " + path);
    Script script;
    Section* current = nullptr;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::size_t blank = line.find(' ');
        const std::string keyword = line.substr(0, blank);
        const std::string rest =
            blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (keyword == "log") {
            script.log = rest;
        } else if (keyword == "start") {
            current = &script.start;
        } else if (keyword == "on") {
            auto& sections = script.reactions[rest].sections;
            sections.emplace_back();
            current = &sections.back();
        } else {
            if (!current)
                fail("action before 'start' or 'on' on line " + std::to_string(lineNumber));
            current->push_back(parseAction(keyword, rest, lineNumber));
        }
    }
    return script;
}

} // namespace

int main(int argc, char** argv) {
    std::string scriptPath;
    if (argc > 1)
        scriptPath = argv[1];
    else if (const char* env = std::getenv("QUORVEL_FAKE_ENGINE_SCRIPT"))
        scriptPath = env;

    Script script;
    if (!scriptPath.empty()) script = readScript(scriptPath);

    std::string logPath = script.log;
    if (logPath.empty())
        if (const char* env = std::getenv("QUORVEL_FAKE_ENGINE_LOG")) logPath = env;
    if (!logPath.empty()) {
        logFile = std::fopen(logPath.c_str(), "a");
        if (!logFile) fail("cannot open log " + logPath);
    }

    run(script.start);

    for (std::string line; std::getline(std::cin, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (logFile) {
            std::fputs((line + "\n").c_str(), logFile);
            std::fflush(logFile);
        }
        const std::vector<std::string> parts = words(line);
        if (parts.empty()) continue;
        const std::string& command = parts[0];
        if (command == "position") takePosition(parts);
        const auto found = script.reactions.find(command);
        if (found == script.reactions.end()) {
            wellBehaved(command);
            continue;
        }
        Reaction& reaction = found->second;
        run(reaction.sections[std::min(reaction.used, reaction.sections.size() - 1)]);
        ++reaction.used;
    }
    return 0;
}
