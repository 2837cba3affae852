#include "ucisession.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <climits>

// The texts keep the context "Engine" they have always had, so their translations stay.
namespace {

// The lines of one search kept for the debug text that lists them when its move is unreadable.
constexpr int LinesKeptForDebug = 50;

const char* waitName(UciWait wait) {
    switch (wait) {
    case UciWait::Phase:
        return "phase";
    case UciWait::Search:
        return "search";
    case UciWait::Exit:
        return "exit";
    }
    return "?";
}

const char* faultName(UciFault fault) {
    switch (fault) {
    case UciFault::None:
        return "none";
    case UciFault::NotStarted:
        return "not started";
    case UciFault::Ended:
        return "ended";
    case UciFault::NoAnswer:
        return "no answer";
    case UciFault::LineTooLong:
        return "line too long";
    case UciFault::TooManyLines:
        return "too many lines";
    case UciFault::TooManyBytes:
        return "too many bytes";
    }
    return "?";
}

QString floodText() {
    return QCoreApplication::translate("Engine",
                                       "The engine printed more output than a search can produce.");
}

} // namespace

QString describe(const UciAction& action) {
    using Kind = UciAction::Kind;
    const QString wait = QLatin1String(waitName(action.wait));
    switch (action.kind) {
    case Kind::StartProcess:
        return "start " + action.text;
    case Kind::Write:
        return "write " + QString::fromLatin1(action.bytes).trimmed();
    case Kind::StartWait:
        return QStringLiteral("wait %1 %2").arg(wait).arg(action.ms);
    case Kind::StopWait:
        return "stop wait " + wait;
    case Kind::DropUnreadOutput:
        return QStringLiteral("drop unread");
    case Kind::Kill:
        return QStringLiteral("kill");
    case Kind::EndGroup:
        return QStringLiteral("end group %1").arg(action.ms);
    case Kind::Text:
        return "text " + action.text;
    case Kind::Launched:
        return action.flag ? QStringLiteral("launched") : QStringLiteral("launch failed");
    case Kind::Probed:
        return action.flag ? QStringLiteral("probed")
                           : QStringLiteral("probe failed: %1 %2")
                                 .arg(QLatin1String(faultName(action.fault)))
                                 .arg(action.limit);
    case Kind::SearchInfo:
        return "info " + action.info.fields.value(0).name;
    case Kind::BestMove:
        return "bestmove " + action.best.text;
    case Kind::SearchCancelled:
        return QStringLiteral("cancelled");
    case Kind::SearchingChanged:
        return action.flag ? QStringLiteral("searching") : QStringLiteral("not searching");
    case Kind::Failed:
        return "failed " + action.text;
    case Kind::Ended:
        return QStringLiteral("ended");
    }
    return {};
}

UciSession::UciSession(const EngineBounds& bounds, Sink sink)
    : limits(bounds), out(std::move(sink)), lines(bounds.maxLineBytes) {}

bool UciSession::isStarting() const {
    return phase >= Phase::Banner && phase <= Phase::PositionComplaint;
}

QStringList UciSession::splitWords(const QString& line) {
    return line.split(QLatin1Char(' '), Qt::KeepEmptyParts, Qt::CaseSensitive);
}

void UciSession::launch(const QString& enginePath, const EngineStrength& wanted,
                        const QList<EngineOptionValue>& options) {
    if (phase != Phase::Idle) return;
    optionValues = options;
    launchCalled = true;
    path = enginePath;
    strength = wanted;
    floodWindowStart = 0;
    // The wait is armed before the start, which may report a failure at once.
    setPhase(Phase::Banner);
    waitOver = false;
    startTimer(UciWait::Phase, limits.bannerWaitMs);
    running = true;
    UciAction start{UciAction::Kind::StartProcess};
    start.text = path;
    emitAction(start);
}

// No banner wait: a banner is one more line of the reply, and those that name no option and
// no engine are not read.
void UciSession::probe(const QString& enginePath) {
    if (phase != Phase::Idle) return;
    probing = true;
    launchCalled = true;
    path = enginePath;
    // The wait is armed before the start, which may report a failure at once.
    running = true;
    startWait(Phase::UciReply, limits.startReplyMs);
    UciAction start{UciAction::Kind::StartProcess};
    start.text = path;
    emitAction(start);
    write("uci\n");
}

void UciSession::search(std::string_view position, const uci::SearchLimits& searchLimits,
                        const ClockReader& clockNow) {
    if (phase != Phase::Ready) return;
    // Whatever the engine printed before belongs to an earlier exchange.
    ++exchange;
    emitAction({UciAction::Kind::DropUnreadOutput});
    lines.clear();
    waiting.clear();
    searchLines.clear();
    stopSent = false;
    cancelRequested = false;
    goCommand = uci::goCommand(searchLimits);
    goClock = searchLimits.clock ? clockNow : ClockReader();
    moveTime = qMax(searchLimits.moveTimeMs, 0);
    endless = searchLimits.infinite;
    // With a clock the game's owner decides when time is up; this bound only catches an engine
    // that never answers, after the longer of the two times.
    if (const std::optional<uci::GoClock>& clock = searchLimits.clock)
        moveTime =
            int(std::clamp<qint64>(std::max(clock->whiteMs.value_or(0), clock->blackMs.value_or(0)),
                                   0, qint64(INT_MAX) - limits.searchGraceMs));
    write(QByteArray(position.data(), qsizetype(position.size())) + '\n');
    // The engine's "readyok" confirms that it has taken the position; only then comes "go".
    write("isready\n");
    setPhase(Phase::Syncing);
    startTimer(UciWait::Phase, running ? limits.syncWaitMs : 0);
}

bool UciSession::setOption(const QString& name, const QString& value) {
    const UciOption* option = findUciOption(announced.options, name);
    if (phase != Phase::Ready || !option) return false;
    if (option->type == UciOption::Type::Button) {
        write("setoption name " + option->name.toUtf8() + '\n');
        return true;
    }
    const QList<QByteArray> commands = optionCommands({{option->name, value}}, {*option});
    // A value equal to the default is sent too: the engine may hold another one by now.
    const std::optional<QString> valid = validOptionValue(*option, value);
    if (!commands.isEmpty())
        write(commands.first());
    else if (valid && !valid->isEmpty())
        write("setoption name " + option->name.toUtf8() + " value " + valid->toUtf8() + '\n');
    else
        return false;
    return true;
}

void UciSession::stop() {
    if (phase != Phase::Searching || stopSent) return;
    write("stop\n");
    stopSent = true;
    startTimer(UciWait::Search, limits.stopWaitMs);
}

bool UciSession::cancelSearch() {
    switch (phase) {
    case Phase::Syncing:
        cancelRequested = true;
        return true;
    case Phase::Searching:
        if (!stopSent) {
            write("stop\n");
            stopSent = true;
            startTimer(UciWait::Search, limits.stopWaitMs);
        }
        setPhase(Phase::Cancelling);
        return true;
    case Phase::Cancelling:
        return true;
    default:
        return false;
    }
}

void UciSession::quit() {
    beginQuit();
}

void UciSession::write(const QByteArray& command) {
    // A process that has ended (or never started) takes no commands. One still starting does:
    // the process keeps what is written until it runs, and the banner wait can end before that
    // on a loaded machine. Nothing waits for the engine to read what is written.
    if (!running) return;
    UciAction action{UciAction::Kind::Write};
    action.bytes = command;
    emitAction(action);
}

void UciSession::startTimer(UciWait wait, int ms) {
    UciAction action{UciAction::Kind::StartWait};
    action.wait = wait;
    action.ms = ms;
    emitAction(action);
}

void UciSession::stopTimer(UciWait wait) {
    UciAction action{UciAction::Kind::StopWait};
    action.wait = wait;
    emitAction(action);
}

void UciSession::report(UciAction::Kind kind) {
    emitAction(UciAction{kind});
}

void UciSession::text(const QString& line) {
    UciAction action{UciAction::Kind::Text};
    action.text = line;
    emitAction(action);
}

// Every byte is looked at once: whole lines go on, an unfinished line is kept until its end
// arrives, and nothing beyond the bounds is kept at all.
void UciSession::output(QByteArrayView data, qint64 nowMs) {
    if (data.isEmpty() || phase == Phase::Quitting || phase == Phase::Gone) return;
    anyOutput = true;

    if (nowMs - floodWindowStart > limits.floodWindowMs) {
        floodWindowStart = nowMs;
        floodLinesSeen = 0;
        floodBytesSeen = 0;
    }
    floodBytesSeen += data.size();
    floodLinesSeen += data.count('\n');
    if (floodLinesSeen > limits.floodLines) {
        fail(UciFault::TooManyLines, limits.floodLines, floodText());
        return;
    }
    if (floodBytesSeen > limits.floodBytes) {
        fail(UciFault::TooManyBytes, limits.floodBytes, floodText());
        return;
    }

    const quint64 current = exchange;
    const UciLineReader::Result result = lines.feed(data, [&](const QString& line) {
        takeLine(line);
        // A new exchange has begun (or the engine has gone): the rest was printed before it.
        return exchange == current && phase != Phase::Quitting && phase != Phase::Gone;
    });
    if (result == UciLineReader::Result::LineTooLong) {
        fail(UciFault::LineTooLong, limits.maxLineBytes,
             QCoreApplication::translate("Engine", "The engine printed a line longer than %1 KiB.")
                 .arg(limits.maxLineBytes / 1024));
        return;
    }
    if (result == UciLineReader::Result::Stopped) return;
    step();
}

void UciSession::takeLine(const QString& line) {
    switch (phase) {
    case Phase::Banner:
    case Phase::UciReply:
    case Phase::HashComplaint:
    case Phase::StrengthComplaint:
    case Phase::NewGameComplaint:
    case Phase::ReadyProbe:
    case Phase::PositionComplaint:
        startUpBytes += line.size() + 1;
        if (bannerPending)
            bannerPending = false;
        else
            waiting << line;
        if (startUpBytes > limits.maxStartUpBytes)
            fail(UciFault::TooManyBytes, limits.maxStartUpBytes,
                 QCoreApplication::translate("Engine",
                                             "The engine printed more than %1 KiB while starting.")
                     .arg(limits.maxStartUpBytes / 1024));
        else if (waiting.size() > limits.floodLines)
            fail(UciFault::TooManyLines, limits.floodLines, floodText());
        break;
    case Phase::Syncing:
        if (line != QLatin1String("readyok")) break;
        stopTimer(UciWait::Phase);
        if (cancelRequested) {
            setPhase(Phase::Ready);
            report(UciAction::Kind::SearchCancelled);
            break;
        }
        if (goClock) goCommand = uci::clockGoCommand(goClock());
        write(goCommand);
        setPhase(Phase::Searching);
        // An endless search has no time to overrun; only its "stop" is bounded.
        if (!endless)
            startTimer(UciWait::Search,
                       int(qMin<qint64>(qint64(moveTime) + limits.searchGraceMs, INT_MAX)));
        break;
    case Phase::Searching:
    case Phase::Cancelling:
        searchLine(line);
        break;
    default:
        // Nothing is asked of the engine now: whatever it says is stale.
        break;
    }
}

void UciSession::searchLine(const QString& line) {
    const QString first = splitWords(line).first();
    if (first == QLatin1String("info") && phase == Phase::Searching) {
        qDebug().noquote() << line;
        UciAction info{UciAction::Kind::SearchInfo};
        info.info = uci::parseSearchInfo(line);
        emitAction(info);
    }
    searchLines << line;
    if (searchLines.size() > LinesKeptForDebug) searchLines.removeFirst();
    if (first != QLatin1String("bestmove")) return;

    stopTimer(UciWait::Search);
    if (phase == Phase::Cancelling) {
        setPhase(Phase::Ready);
        report(UciAction::Kind::SearchCancelled);
        return;
    }
    UciAction best{UciAction::Kind::BestMove};
    best.best = readBestMove(searchLines);
    searchLines.clear();
    setPhase(Phase::Ready);
    emitAction(best);
}

// The start-up runs as a chain of waits; each step goes on as soon as what it waits for has
// arrived or its time has run out. A line that arrives early is kept for the step that reads
// next, as a complaint or as a failed readiness try.
void UciSession::step() {
    for (;;) {
        switch (phase) {
        case Phase::Banner:
            if (!anyOutput && !waitOver) return;
            // The banner is the first line, however its bytes were cut into pieces.
            if (!waiting.isEmpty())
                waiting.removeFirst();
            else
                bannerPending = lines.pending() > 0;
            write("uci\n");
            startWait(Phase::UciReply, limits.startReplyMs);
            break;

        case Phase::UciReply: {
            bool uciok = false;
            while (!uciok && !waiting.isEmpty()) {
                const QString line = waiting.takeFirst();
                const QStringList words = splitWords(line);
                if (!anyReply) {
                    firstReply = words;
                    anyReply = true;
                }
                replyLines << line;
                uciok = words.first().trimmed() == QLatin1String("uciok");
            }
            if (!uciok) {
                if (waitOver) startUpFailed();
                return;
            }
            announced = parseUciReply(replyLines);
            replyLines.clear();
            if (probing) {
                probeDone();
                return;
            }
            // The caller shows the first text as the engine's name, so it must never be empty.
            shownName = announced.name;
            if (shownName.isEmpty()) shownName = firstReply.value(2);
            if (shownName.isEmpty()) shownName = QFileInfo(path).baseName();
            text(shownName);
            const QList<QByteArray> own = optionCommands(optionValues, announced.options);
            const UciOption* hash = findUciOption(announced.options, u"Hash");
            const QByteArray ownHash =
                hash ? "setoption name " + hash->name.toUtf8() + " value " : QByteArray();
            if (!hash || std::none_of(own.begin(), own.end(), [&](const QByteArray& command) {
                    return command.startsWith(ownHash);
                }))
                write("setoption name Hash value 32\n");
            for (const QByteArray& command : own) write(command);
            startWait(Phase::HashComplaint, limits.complaintWaitMs);
            break;
        }

        case Phase::HashComplaint: {
            if (waiting.isEmpty() && !waitOver) return;
            qDebug().noquote() << (waiting.isEmpty() ? "Initialization successful!"
                                                     : "Hash value can not be set.");
            const QList<QByteArray> commands = strengthCommands(strength, announced.options);
            if (commands.isEmpty()) {
                sendNewGame();
                break;
            }
            for (const QByteArray& command : commands) write(command);
            // A complaint about the Hash option may still be waiting: only a newer line counts.
            linesBeforeStrength = waiting.size();
            startWait(Phase::StrengthComplaint, limits.complaintWaitMs);
            break;
        }

        case Phase::StrengthComplaint: {
            const bool complaint = waiting.size() > linesBeforeStrength;
            if (!complaint && !waitOver) return;
            qDebug().noquote() << (complaint ? "Strength can not be set." : "Strength set.");
            sendNewGame();
            break;
        }

        case Phase::NewGameComplaint:
            if (waiting.isEmpty() && !waitOver) return;
            qDebug().noquote() << (waiting.isEmpty() ? "Newgame successful!" : "Newgame failed!");
            write("isready\n");
            readyTry = 1;
            startWait(Phase::ReadyProbe, limits.readyWaitMs);
            break;

        case Phase::ReadyProbe: {
            // Each try takes one line, whatever it is.
            if (waiting.isEmpty() && !waitOver) return;
            const bool ready =
                !waiting.isEmpty() && waiting.takeFirst() == QLatin1String("readyok");
            if (!ready && readyTry < limits.readyTries) {
                write("isready\n");
                ++readyTry;
                startWait(Phase::ReadyProbe, limits.readyWaitMs);
                break;
            }
            if (ready) {
                text(QCoreApplication::translate("Engine", "Engine started"));
            } else {
                text(QCoreApplication::translate("Engine", "No response to command."));
                text(QCoreApplication::translate("Engine",
                                                 "Initialisation failure! Engine probably does not "
                                                 "support 'ucinewgame' command."));
            }
            if (const QString line = strengthLine(strength, announced.options); !line.isEmpty())
                text(line);
            write("position startpos\n");
            startWait(Phase::PositionComplaint, limits.complaintWaitMs);
            break;
        }

        case Phase::PositionComplaint:
            if (waiting.isEmpty() && !waitOver) return;
            qDebug().noquote() << (waiting.isEmpty() ? "y" : "n");
            startUpDone();
            return;

        default:
            return;
        }
    }
}

void UciSession::sendNewGame() {
    write("ucinewgame\n");
    startWait(Phase::NewGameComplaint, limits.complaintWaitMs);
}

void UciSession::startWait(Phase next, int ms) {
    setPhase(next);
    waitOver = false;
    // A process that has ended answers nothing: its waits end at once.
    startTimer(UciWait::Phase, running ? ms : 0);
}

void UciSession::waitExpired(UciWait wait) {
    switch (wait) {
    case UciWait::Phase:
        if (phase == Phase::Syncing) {
            if (running)
                fail(UciFault::NoAnswer, limits.syncWaitMs,
                     QCoreApplication::translate("Engine", "The engine stopped responding."));
            else
                fail(UciFault::Ended, 0,
                     QCoreApplication::translate("Engine", "The engine quit unexpectedly."));
            return;
        }
        waitOver = true;
        step();
        return;
    case UciWait::Search:
        searchWaitExpired();
        return;
    case UciWait::Exit:
        exitWaitExpired();
        return;
    }
}

void UciSession::searchWaitExpired() {
    if (stopSent) {
        fail(UciFault::NoAnswer, limits.stopWaitMs,
             QCoreApplication::translate("Engine", "The engine stopped responding."));
        return;
    }
    qDebug() << "Engine did not end its search in time.";
    write("stop\n");
    stopSent = true;
    startTimer(UciWait::Search, limits.stopWaitMs);
}

void UciSession::exitWaitExpired() {
    if (!running || killed) {
        finish();
        return;
    }
    report(UciAction::Kind::Kill);
    killed = true;
    startTimer(UciWait::Exit, limits.killWaitMs);
}

void UciSession::processEnded(QByteArrayView unread, qint64 nowMs) {
    running = false;
    output(unread, nowMs);
    if (phase == Phase::Banner || phase == Phase::UciReply) {
        // The start-up goes on with every wait ending at once, as its steps expect: a reply
        // without "uciok" fails it, and one with it reaches the steps after.
        stopTimer(UciWait::Phase);
        waitOver = true;
        step();
    }
    switch (phase) {
    case Phase::Ready:
    case Phase::Syncing:
    case Phase::Searching:
    case Phase::Cancelling:
        fail(UciFault::Ended, 0,
             QCoreApplication::translate("Engine", "The engine quit unexpectedly."));
        break;
    case Phase::Quitting:
        finish();
        break;
    case Phase::HashComplaint:
    case Phase::StrengthComplaint:
    case Phase::NewGameComplaint:
    case Phase::ReadyProbe:
    case Phase::PositionComplaint:
        // It spoke UCI and then went: its path is right, and no later command is to blame.
        quitWhileStarting = true;
        fail(UciFault::Ended, 0,
             QCoreApplication::translate("Engine", "The engine quit unexpectedly."));
        break;
    default:
        break;
    }
}

void UciSession::startFailed() {
    neverStarted = true;
    processEnded();
}

// The reply to "uci" did not end with "uciok": the wait ran out, or the process has gone.
void UciSession::startUpFailed() {
    lastFault = neverStarted ? UciFault::NotStarted
                : running    ? UciFault::NoAnswer
                             : UciFault::Ended;
    lastFaultLimit = lastFault == UciFault::NoAnswer ? limits.startReplyMs : 0;
    if (!probing)
        text(QCoreApplication::translate("Engine",
                                         "Loading failed!\nEngine did not respond with 'uciok'.\n"
                                         "Check engine path in settings!"));
    beginQuit();
    tellLaunch(probing ? UciAction::Kind::Probed : UciAction::Kind::Launched, false);
}

void UciSession::startUpDone() {
    // Lines left over from the start-up answer nothing that is still asked.
    waiting.clear();
    setPhase(Phase::Ready);
    tellLaunch(UciAction::Kind::Launched, true);
}

// The reply is all a probe asks for: the engine is told to quit before the owner hears of it.
void UciSession::probeDone() {
    beginQuit();
    tellLaunch(UciAction::Kind::Probed, true);
}

void UciSession::tellLaunch(UciAction::Kind kind, bool ok) {
    UciAction told{kind};
    told.flag = ok;
    if (!ok) {
        told.fault = lastFault;
        told.limit = lastFaultLimit;
    }
    emitAction(told);
}

void UciSession::fail(UciFault fault, qint64 limit, const QString& reason) {
    if (phase == Phase::Idle || phase == Phase::Quitting || phase == Phase::Gone) return;
    lastFault = fault;
    lastFaultLimit = limit;
    const bool startingUp = isStarting();
    beginQuit();
    if (startingUp) {
        // A probe has no pane: its owner words the fault.
        if (!probing) text(reason);
        tellLaunch(probing ? UciAction::Kind::Probed : UciAction::Kind::Launched, false);
    } else {
        UciAction failed{UciAction::Kind::Failed};
        failed.text = reason;
        failed.fault = fault;
        failed.limit = limit;
        emitAction(failed);
    }
}

// The process is never closed while it runs: that waits without bound for it to read its input.
void UciSession::beginQuit() {
    if (phase == Phase::Quitting) return;
    if (phase == Phase::Gone) {
        report(UciAction::Kind::Ended);
        return;
    }
    if (phase == Phase::Idle) {
        finish();
        return;
    }
    // Only a search that was started with "go" is told to stop.
    const bool searching = phase == Phase::Searching || phase == Phase::Cancelling;
    stopTimer(UciWait::Phase);
    stopTimer(UciWait::Search);
    waiting.clear();
    lines.clear();
    if (searching && !stopSent) write("stop\n");
    write("quit\n");
    if (!closeAnnounced) {
        // The debug output follows the engines of games; a probe is no game's.
        if (!probing) qDebug() << "Close command sent to engine.";
        closeAnnounced = true;
    }
    setPhase(Phase::Quitting);
    if (!running) {
        finish();
        return;
    }
    startTimer(UciWait::Exit, limits.exitWaitMs);
}

void UciSession::finish() {
    stopTimer(UciWait::Exit);
    // The engine has gone; what it started goes too, given the same time to exit.
    UciAction endGroup{UciAction::Kind::EndGroup};
    endGroup.ms = limits.exitWaitMs;
    emitAction(endGroup);
    setPhase(Phase::Gone);
    report(UciAction::Kind::Ended);
}

void UciSession::setPhase(Phase next) {
    const bool wasSearching = phase == Phase::Searching;
    phase = next;
    if (wasSearching == (next == Phase::Searching)) return;
    UciAction changed{UciAction::Kind::SearchingChanged};
    changed.flag = !wasSearching;
    emitAction(changed);
}

uci::BestMove UciSession::readBestMove(const QStringList& lines) {
    if (lines.isEmpty()) return {};
    const QStringList words = splitWords(lines.last());
    qDebug().nospace() << "Move string: " << words;

    if (words.first() != QLatin1String("bestmove"))
        qDebug().nospace().noquote() << "Error! Move string not recognised!:\n " << words.value(1);
    if (words.size() >= 2 && words[1].size() != 4 && words[1].size() != 5) {
        qDebug() << words.size();
        qDebug().nospace() << "Error: current datas " << lines;
    }
    return uci::parseBestMove(lines.last());
}
