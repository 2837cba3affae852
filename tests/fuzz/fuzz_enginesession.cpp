// The engine link's state machine (UciSession) driven as Engine drives it, with a model of the
// process and the waits instead of real ones. The first byte chooses the setting (bits below);
// the rest is the engine's output, except that a NUL byte and the byte after it are a command
// of the GUI or an event: 'c' cuts the output into another piece, 's' searches (the next byte
// chooses the limits), 't' stops ("Move now"), 'x' cancels the search, 'n' starts a new game
// (cancel, then search), 'o' sets an option (the next byte chooses which of those announced),
// 'q' quits, 'w' lets a running wait expire (the next byte chooses which), 'e' ends the process.
// At the end the GUI quits and the waits run out until the process is gone. With the Probe
// bit the session is started by probe() instead of launch().
//
// Checked on every input: at most one search outstanding; a best move only for a search that
// was asked and not cancelled, and only once; "stop" only while a "go" runs, once; after
// "quit" nothing written; a wait armed whenever the session waits for the engine, and every
// wait within the bounds; actions and bytes written bounded per input byte; the end reached
// within the exit and kill waits. A probe writes only "uci" and "quit", tells no text and no
// launch, tells its result (or fault) once as Probed and is then quitting by itself, ending
// within the exit and kill waits without a quit(); ended without a quit(), it has told its
// result. Unless the owner reacts within reports or the flood bounds
// are small (both depend on timing by nature), the output fed as cut, whole between commands,
// and a byte at a time gives the same reports to the owner (the commands may differ in when
// they go: "uci" is written as soon as the engine prints anything).

#include "fuzzcheck.h"

#include "ucisession.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

enum Setting : std::uint8_t {
    FailsToStart = 1, // the process start fails within the start, as QProcess may report it
    OwnerReacts = 2,  // the owner searches again on Launched and BestMove, within the report
    SmallBounds = 4,  // line and start-up byte bounds small enough to be reached
    SmallFlood = 8,   // flood bounds small enough to be reached
    LimitedStrength = 16,
    PersonsOptions = 32,
    Probe = 64, // probe() instead of launch(): "uci", the reply and "quit" only
};

struct Event {
    char kind = 'p'; // 'p' a piece of output, else the command letter
    std::uint8_t arg = 0;
    QByteArray output;
};

std::vector<Event> parse(const std::uint8_t* data, std::size_t size) {
    std::vector<Event> events;
    QByteArray piece;
    const auto endPiece = [&] {
        if (!piece.isEmpty()) events.push_back({'p', 0, piece});
        piece.clear();
    };
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] != 0) {
            piece += char(data[i]);
            continue;
        }
        if (++i >= size) break;
        const char kind = char(data[i]);
        endPiece();
        if (kind == 'c') continue;
        Event event{kind, 0, {}};
        if (kind == 's' || kind == 'n' || kind == 'o' || kind == 'w') {
            if (++i >= size) break;
            event.arg = data[i];
        }
        events.push_back(event);
    }
    endPiece();
    return events;
}

enum class Cutting { AsGiven, Whole, Bytes };

struct Run {
    Run(std::uint8_t setting, std::size_t inputSize) : setting(setting), inputSize(inputSize) {}

    std::uint8_t setting = 0;
    std::size_t inputSize = 0;
    EngineBounds bounds;
    std::vector<QString> actions;
    std::vector<QString> reports; // what the owner is told, in order

    // The model of the process and the waits.
    bool running = false;
    bool killed = false;
    std::map<UciWait, int> armed;
    qint64 now = 0;
    qint64 longestWait = 0;

    // The model of what was asked.
    bool searchOutstanding = false;
    bool cancelAsked = false;
    bool goRunning = false;
    bool stopWritten = false;
    bool quitAsked = false;
    bool quitWritten = false;
    bool searching = false;
    bool ended = false;
    bool launchedReported = false; // Launched, or a probe's Probed
    qint64 probedAt = -1;
    qsizetype bytesWritten = 0;
    int reentrantSearches = 0;

    UciSession* session = nullptr;

    void check(bool condition, const char* what, const std::string& detail = {}) const {
        if (condition) return;
        std::string trail;
        const std::size_t from = actions.size() > 12 ? actions.size() - 12 : 0;
        for (std::size_t i = from; i < actions.size(); ++i)
            trail += "\n    " + actions[i].left(100).toStdString();
        fuzzFailure(__FILE__, __LINE__, what, detail + "\n  last actions:" + trail);
    }

    void searchNow(std::uint8_t arg) {
        const bool accepted = session->isReady();
        check(!accepted || !searchOutstanding, "a ready session has no search outstanding");
        uci::SearchLimits limits;
        const qint64 ms = qint64(arg) * 100;
        if (arg % 3 == 1)
            limits.clock = uci::GoClock{ms * 10, ms * 5, 1000, 1000, arg % 7};
        else
            limits = {arg % 30, int(ms), std::nullopt};
        longestWait = std::max(longestWait, limits.clock ? ms * 10 : ms);
        const qsizetype before = bytesWritten;
        session->search("position startpos moves e2e4", limits, [ms] {
            return uci::GoClock{ms, ms, 0, 0, 0};
        });
        check(accepted || bytesWritten == before, "a refused search writes nothing");
        if (accepted) {
            searchOutstanding = true;
            cancelAsked = false;
        }
    }

    void take(const UciAction& action) {
        using Kind = UciAction::Kind;
        actions.push_back(describe(action));
        if (action.kind >= Kind::Text) reports.push_back(actions.back());
        check(qsizetype(actions.size()) <= 64 + 24 * qsizetype(inputSize), "actions bounded",
              std::to_string(actions.size()) + " actions for " + std::to_string(inputSize) +
                  " bytes");
        switch (action.kind) {
        case Kind::StartProcess:
            running = true;
            if (setting & FailsToStart) {
                running = false;
                session->startFailed();
            }
            break;
        case Kind::Write: {
            check(running, "written only to a running process");
            check(!quitWritten, "nothing written after quit");
            bytesWritten += action.bytes.size();
            check(bytesWritten <= 4096 + 16 * qsizetype(inputSize), "bytes written bounded");
            check(action.bytes.endsWith('\n') && action.bytes.count('\n') == 1,
                  "one command a line", action.bytes.toStdString());
            check(!quitAsked || action.bytes == "stop\n" || action.bytes == "quit\n",
                  "after quit() only the quit sequence", action.bytes.toStdString());
            if (setting & Probe)
                check(action.bytes == "uci\n" || action.bytes == "quit\n",
                      "a probe writes only uci and quit", action.bytes.toStdString());
            if (action.bytes == "quit\n") quitWritten = true;
            if (action.bytes == "stop\n") {
                check(goRunning && !stopWritten, "stop only while a go runs, once");
                stopWritten = true;
            }
            if (action.bytes.startsWith("go")) {
                check(searchOutstanding && !goRunning, "go only for the search asked");
                goRunning = true;
                stopWritten = false;
            }
            break;
        }
        case Kind::StartWait: {
            qint64 bound = std::max({bounds.bannerWaitMs, bounds.startReplyMs,
                                     bounds.complaintWaitMs, bounds.readyWaitMs, bounds.syncWaitMs,
                                     bounds.stopWaitMs, bounds.exitWaitMs, bounds.killWaitMs});
            bound = std::max(bound, longestWait + bounds.searchGraceMs);
            check(action.ms >= 0 && action.ms <= bound, "wait within the bounds",
                  std::to_string(action.ms));
            armed[action.wait] = action.ms;
            break;
        }
        case Kind::StopWait:
            armed.erase(action.wait);
            break;
        case Kind::Text:
            check(!(setting & Probe), "a probe has no pane to tell texts");
            break;
        case Kind::DropUnreadOutput:
        case Kind::EndGroup:
            break;
        case Kind::Kill:
            check(running && !killed, "killed once, while running");
            killed = true;
            break;
        case Kind::Probed:
            check((setting & Probe) && !launchedReported, "a probe's result told once");
            check(session->isQuitting(), "a probe quits once it has its result");
            check(action.flag == (action.fault == UciFault::None), "a fault only for a failure");
            check(action.flag || session->uciReply().options.isEmpty(), "no reply from a failure");
            launchedReported = true;
            probedAt = now;
            break;
        case Kind::Launched:
            check(!(setting & Probe), "a probe is never launched");
            check(!launchedReported, "launch told once");
            launchedReported = true;
            if (action.flag && (setting & OwnerReacts) && ++reentrantSearches < 64) searchNow(7);
            break;
        case Kind::SearchInfo:
            check(searchOutstanding && goRunning && !cancelAsked && !quitAsked,
                  "info only for the search asked");
            break;
        case Kind::BestMove:
            check(searchOutstanding && goRunning && !cancelAsked && !quitAsked,
                  "a best move only for a search asked, not cancelled, once");
            searchOutstanding = false;
            goRunning = false;
            if ((setting & OwnerReacts) && ++reentrantSearches < 64) searchNow(3);
            break;
        case Kind::SearchCancelled:
            check(searchOutstanding && cancelAsked, "cancelled only when asked");
            searchOutstanding = false;
            goRunning = false;
            break;
        case Kind::SearchingChanged:
            check(action.flag != searching, "searching told only when it changes");
            searching = action.flag;
            break;
        case Kind::Failed:
            check(launchedReported && !(setting & Probe),
                  "a fault after the start-up is told as Failed");
            searchOutstanding = false;
            goRunning = false;
            break;
        case Kind::Ended:
            check(session->hasEnded(), "ended only once gone");
            ended = true;
            break;
        }
    }

    // After each event: a process that was killed ends, and a session that waits for the engine
    // has a wait running, so that it never hangs.
    void settle() {
        if (killed && running) {
            running = false;
            session->processEnded();
        }
        const bool waits = !session->isReady() && !session->hasEnded();
        check(!waits || !armed.empty(), "a wait runs while the session waits");
        check(session->isSearching() == searching, "searching as told");
        if (session->isQuitting() && !session->hasEnded())
            check(armed.count(UciWait::Exit) == 1, "exit wait runs");
        if ((setting & Probe) && session->hasEnded())
            check(launchedReported || quitAsked, "a probe that ended by itself told its result");
    }

    void expire(std::uint8_t arg) {
        if (armed.empty()) return;
        auto it = armed.begin();
        std::advance(it, arg % armed.size());
        const UciWait wait = it->first;
        now += it->second;
        armed.erase(it);
        session->waitExpired(wait);
    }

    void feed(const QByteArray& output, Cutting cutting) {
        if (!running) return;
        if (cutting == Cutting::Bytes) {
            for (qsizetype i = 0; i < output.size() && running; ++i)
                session->output(output.sliced(i, 1), now);
        } else {
            session->output(output, now);
        }
    }

    void play(const std::vector<Event>& events, Cutting cutting) {
        if (setting & SmallBounds) {
            bounds.maxLineBytes = 64;
            bounds.maxStartUpBytes = 512;
        }
        if (setting & SmallFlood) {
            bounds.floodLines = 8;
            bounds.floodBytes = 256;
        }
        UciSession machine(bounds, [this](const UciAction& action) { take(action); });
        session = &machine;
        EngineStrength strength;
        strength.limited = setting & LimitedStrength;
        QList<EngineOptionValue> options;
        if (setting & PersonsOptions)
            options = {{"Hash", "64"}, {"Threads", "2"}, {"Ponder", "true"}};
        if (setting & Probe)
            machine.probe("/nowhere/engine");
        else
            machine.launch("/nowhere/engine", strength, options);
        settle();

        QByteArray pending;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const Event& event = events[i];
            if (event.kind == 'p') {
                if (cutting != Cutting::Whole) {
                    feed(event.output, cutting);
                    settle();
                    continue;
                }
                pending += event.output;
                if (i + 1 < events.size() && events[i + 1].kind == 'p') continue;
                feed(pending, cutting);
                pending.clear();
                settle();
                continue;
            }
            switch (event.kind) {
            case 's':
                searchNow(event.arg);
                break;
            case 't':
                machine.stop();
                break;
            case 'x':
                if (machine.cancelSearch()) cancelAsked = true;
                break;
            case 'n':
                if (machine.cancelSearch()) cancelAsked = true;
                searchNow(event.arg);
                break;
            case 'o': {
                const QList<UciOption>& announced = machine.uciReply().options;
                if (!announced.isEmpty()) {
                    const UciOption& option = announced.at(event.arg % announced.size());
                    const qsizetype before = bytesWritten;
                    const bool sent = machine.setOption(option.name, QString::number(event.arg));
                    check(sent == (bytesWritten > before), "an option sent is written");
                    check(!sent || machine.isReady(), "options only while ready");
                }
                break;
            }
            case 'q':
                quitAsked = true;
                machine.quit();
                break;
            case 'w':
                expire(event.arg);
                break;
            case 'e':
                if (running) {
                    running = false;
                    machine.processEnded();
                }
                break;
            default:
                break;
            }
            settle();
        }

        // A probe with its result ends by itself.
        if ((setting & Probe) && launchedReported) {
            for (int i = 0; i < 4 && !ended; ++i) {
                expire(0);
                settle();
            }
            check(ended, "a probe ends by itself");
            check(now - probedAt <= bounds.exitWaitMs + bounds.killWaitMs,
                  "a probe ends within the waits", std::to_string(now - probedAt));
        }

        // The end: whatever the state, quit() ends it within the exit and kill waits.
        quitAsked = true;
        machine.quit();
        settle();
        const qint64 quitAt = now;
        for (int i = 0; i < 4 && !ended; ++i) {
            expire(0);
            settle();
        }
        check(ended && machine.hasEnded(), "ended after quit");
        check(now - quitAt <= bounds.exitWaitMs + bounds.killWaitMs, "ended within the waits",
              std::to_string(now - quitAt));
        session = nullptr;
    }
};

std::string show(const std::vector<QString>& actions) {
    std::string text;
    for (const QString& action : actions) text += "\n    " + action.left(100).toStdString();
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The session writes the lines it reads to the debug output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t setting = data[0];
    const std::vector<Event> events = parse(data + 1, size - 1);

    Run given(setting, size);
    given.play(events, Cutting::AsGiven);
    if (setting & (OwnerReacts | SmallFlood)) return 0;
    Run whole(setting, size);
    whole.play(events, Cutting::Whole);
    Run bytes(setting, size);
    bytes.play(events, Cutting::Bytes);
    FUZZ_CHECK(whole.reports == given.reports,
               "whole:" + show(whole.reports) + "\n  as cut:" + show(given.reports));
    FUZZ_CHECK(bytes.reports == given.reports,
               "a byte at a time:" + show(bytes.reports) + "\n  as cut:" + show(given.reports));
    return 0;
}
