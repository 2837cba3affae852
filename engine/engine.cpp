#include "engine.h"

#include "processgroup.h"
#include "uciline.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace {

// The lines of one search kept for the debug text that lists them when its move is unreadable.
constexpr int LinesKeptForDebug = 50;

} // namespace

Engine::Engine(const EngineBounds& bounds, QObject* parent)
    : QObject(parent), limits(bounds), process(new QProcess(this)), lines(bounds.maxLineBytes) {
    // Nobody reads the engine's error channel; do not let it pile up in memory.
    process->setStandardErrorFile(QProcess::nullDevice());
    ProcessGroup::giveOwnGroup(*process);
    // Precise, because a bound is a promise: a coarse timer may run out a little early.
    for (QTimer* timer : {&phaseTimer, &searchTimer, &exitTimer}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    connect(&phaseTimer, &QTimer::timeout, this, &Engine::waitExpired);
    connect(&searchTimer, &QTimer::timeout, this, [this] {
        if (stopSent) {
            fail(tr("The engine stopped responding."));
            return;
        }
        qDebug() << "Engine did not end its search in time.";
        write("stop\n");
        stopSent = true;
        searchTimer.start(limits.stopWaitMs);
    });
    connect(&exitTimer, &QTimer::timeout, this, [this] {
        if (process->state() == QProcess::NotRunning || killed) {
            finish();
            return;
        }
        ProcessGroup::kill(groupLeader);
        process->kill();
        killed = true;
        exitTimer.start(limits.killWaitMs);
    });
    connect(process, &QProcess::readyReadStandardOutput, this, &Engine::readOutput);
    connect(process, &QProcess::finished, this, &Engine::processEnded);
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) processEnded();
    });
}

// The last resort when the owner could not wait for quit(): the kill takes at once, and the
// short wait after it only collects the dead process.
Engine::~Engine() {
    process->disconnect(this);
    if (launchCalled && !closeAnnounced) {
        // Written directly: nobody is told of commands during the destruction.
        if (process->state() == QProcess::Running) process->write("quit\n");
        qDebug() << "Close command sent to engine.";
    }
    ProcessGroup::kill(groupLeader);
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(limits.killWaitMs);
    }
}

bool Engine::isStarting() const {
    return phase >= Phase::Banner && phase <= Phase::PositionComplaint;
}

QStringList Engine::splitWords(const QString& line) {
    return line.split(QLatin1Char(' '), Qt::KeepEmptyParts, Qt::CaseSensitive);
}

void Engine::launch(const QString& enginePath, const EngineStrength& wanted) {
    launch(enginePath, wanted, {});
}

void Engine::launch(const QString& enginePath, const EngineStrength& wanted,
                    const QList<EngineOptionValue>& options) {
    if (phase != Phase::Idle) return;
    optionValues = options;
    launchCalled = true;
    path = enginePath;
    strength = wanted;
    floodClock.start();
    // The wait is armed before the start, which may report a failure at once.
    setPhase(Phase::Banner);
    waitOver = false;
    phaseTimer.start(limits.bannerWaitMs);
    // By path with no arguments and no shell, so a path with blanks is one program.
    process->start(path, {}, QIODevice::ReadWrite);
    groupLeader = process->processId();
}

void Engine::search(std::string_view position, const uci::SearchLimits& searchLimits,
                    const ClockReader& clockNow) {
    if (phase != Phase::Ready) return;
    // Whatever the engine printed before belongs to an earlier exchange.
    ++exchange;
    process->readAllStandardOutput();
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
        moveTime = int(std::clamp<qint64>(
            std::max(clock->whiteMs.value_or(0), clock->blackMs.value_or(0)), 0,
            qint64(INT_MAX) - limits.searchGraceMs));
    write(QByteArray(position.data(), qsizetype(position.size())) + '\n');
    // The engine's "readyok" confirms that it has taken the position; only then comes "go".
    write("isready\n");
    setPhase(Phase::Syncing);
    phaseTimer.start(isRunning() ? limits.syncWaitMs : 0);
}

bool Engine::setOption(const QString& name, const QString& value) {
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

void Engine::stop() {
    if (phase != Phase::Searching || stopSent) return;
    write("stop\n");
    stopSent = true;
    searchTimer.start(limits.stopWaitMs);
}

bool Engine::cancelSearch() {
    switch (phase) {
    case Phase::Syncing:
        cancelRequested = true;
        return true;
    case Phase::Searching:
        if (!stopSent) {
            write("stop\n");
            stopSent = true;
            searchTimer.start(limits.stopWaitMs);
        }
        setPhase(Phase::Cancelling);
        return true;
    case Phase::Cancelling:
        return true;
    default:
        return false;
    }
}

void Engine::quit() {
    beginQuit();
}

void Engine::write(const QByteArray& command) {
    // A process that has ended (or never started) takes no commands; writing would only print
    // warnings. One still starting does: QProcess keeps what is written until it runs, and the
    // banner wait can end before that on a loaded machine. Nothing waits for the engine to read
    // what is written.
    if (!isRunning()) return;
    process->write(command);
    emit commandSent(command);
}

// Every byte is looked at once: whole lines go on, an unfinished line is kept until its end
// arrives, and nothing beyond the bounds is kept at all.
void Engine::readOutput() {
    const QByteArray data = process->readAllStandardOutput();
    if (data.isEmpty() || phase == Phase::Quitting || phase == Phase::Gone) return;
    anyOutput = true;

    if (floodClock.elapsed() > limits.floodWindowMs) {
        floodClock.restart();
        floodLinesSeen = 0;
        floodBytesSeen = 0;
    }
    floodBytesSeen += data.size();
    floodLinesSeen += data.count('\n');
    if (floodLinesSeen > limits.floodLines || floodBytesSeen > limits.floodBytes) {
        fail(tr("The engine printed more output than a search can produce."));
        return;
    }

    const quint64 current = exchange;
    const UciLineReader::Result result = lines.feed(data, [&](const QString& line) {
        takeLine(line);
        // A new exchange has begun (or the engine has gone): the rest was printed before it.
        return exchange == current && phase != Phase::Quitting && phase != Phase::Gone;
    });
    if (result == UciLineReader::Result::LineTooLong) {
        fail(tr("The engine printed a line longer than %1 KiB.").arg(limits.maxLineBytes / 1024));
        return;
    }
    if (result == UciLineReader::Result::Stopped) return;
    step();
}

void Engine::takeLine(const QString& line) {
    switch (phase) {
    case Phase::Banner:
    case Phase::UciReply:
    case Phase::HashComplaint:
    case Phase::StrengthComplaint:
    case Phase::NewGameComplaint:
    case Phase::ReadyProbe:
    case Phase::PositionComplaint:
        waiting << line;
        startUpBytes += line.size() + 1;
        if (startUpBytes > limits.maxStartUpBytes)
            fail(tr("The engine printed more than %1 KiB while starting.")
                     .arg(limits.maxStartUpBytes / 1024));
        else if (waiting.size() > limits.floodLines)
            fail(tr("The engine printed more output than a search can produce."));
        break;
    case Phase::Syncing:
        if (line != QLatin1String("readyok")) break;
        phaseTimer.stop();
        if (cancelRequested) {
            setPhase(Phase::Ready);
            emit searchCancelled();
            break;
        }
        if (goClock) goCommand = uci::clockGoCommand(goClock());
        write(goCommand);
        setPhase(Phase::Searching);
        // An endless search has no time to overrun; only its "stop" is bounded.
        if (!endless)
            searchTimer.start(int(qMin<qint64>(qint64(moveTime) + limits.searchGraceMs, INT_MAX)));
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

void Engine::searchLine(const QString& line) {
    const QString first = splitWords(line).first();
    if (first == QLatin1String("info") && phase == Phase::Searching) {
        qDebug().noquote() << line;
        emit searchInfo(uci::parseSearchInfo(line));
    }
    searchLines << line;
    if (searchLines.size() > LinesKeptForDebug) searchLines.removeFirst();
    if (first != QLatin1String("bestmove")) return;

    searchTimer.stop();
    if (phase == Phase::Cancelling) {
        setPhase(Phase::Ready);
        emit searchCancelled();
        return;
    }
    const uci::BestMove best = readBestMove(searchLines);
    searchLines.clear();
    setPhase(Phase::Ready);
    emit bestMove(best);
}

// The start-up runs as a chain of waits; each step goes on as soon as what it waits for has
// arrived or its time has run out. A line that arrives early is kept for the step that reads
// next, as a complaint or as a failed readiness try.
void Engine::step() {
    for (;;) {
        switch (phase) {
        case Phase::Banner:
            if (!anyOutput && !waitOver) return;
            if (!waiting.isEmpty()) waiting.removeFirst();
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
            // The caller shows the first text as the engine's name, so it must never be empty.
            shownName = announced.name;
            if (shownName.isEmpty()) shownName = firstReply.value(2);
            if (shownName.isEmpty()) shownName = QFileInfo(path).baseName();
            emit updateRightText(shownName);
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
                emit updateRightText(tr("Engine started"));
            } else {
                emit updateRightText(tr("No response to command."));
                emit updateRightText(tr("Initialisation failure! Engine probably does not "
                                        "support 'ucinewgame' command."));
            }
            if (const QString line = strengthLine(strength, announced.options); !line.isEmpty())
                emit updateRightText(line);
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

void Engine::sendNewGame() {
    write("ucinewgame\n");
    startWait(Phase::NewGameComplaint, limits.complaintWaitMs);
}

void Engine::startWait(Phase next, int ms) {
    setPhase(next);
    waitOver = false;
    // A process that has ended answers nothing: its waits end at once.
    phaseTimer.start(isRunning() ? ms : 0);
}

void Engine::waitExpired() {
    if (phase == Phase::Syncing) {
        fail(isRunning() ? tr("The engine stopped responding.")
                         : tr("The engine quit unexpectedly."));
        return;
    }
    waitOver = true;
    step();
}

void Engine::processEnded() {
    readOutput();
    if (phase == Phase::Banner || phase == Phase::UciReply) {
        // The start-up goes on with every wait ending at once, as its steps expect: a reply
        // without "uciok" fails it, and one with it reaches the steps after.
        phaseTimer.stop();
        waitOver = true;
        step();
    }
    switch (phase) {
    case Phase::Ready:
    case Phase::Syncing:
    case Phase::Searching:
    case Phase::Cancelling:
        fail(tr("The engine quit unexpectedly."));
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
        fail(tr("The engine quit unexpectedly."));
        break;
    default:
        break;
    }
}

void Engine::startUpFailed() {
    emit updateRightText(tr("Loading failed!\nEngine did not respond with 'uciok'.\n"
                            "Check engine path in settings!"));
    beginQuit();
    emit launched(false);
}

void Engine::startUpDone() {
    // Lines left over from the start-up answer nothing that is still asked.
    waiting.clear();
    setPhase(Phase::Ready);
    emit launched(true);
}

void Engine::fail(const QString& reason) {
    if (phase == Phase::Idle || phase == Phase::Quitting || phase == Phase::Gone) return;
    const bool startingUp = isStarting();
    beginQuit();
    if (startingUp) {
        emit updateRightText(reason);
        emit launched(false);
    } else {
        emit failed(reason);
    }
}

// Never close() a running engine: that waits without bound for it to read its input.
void Engine::beginQuit() {
    if (phase == Phase::Quitting) return;
    if (phase == Phase::Gone) {
        QTimer::singleShot(0, this, &Engine::ended);
        return;
    }
    if (phase == Phase::Idle) {
        finish();
        return;
    }
    // Only a search that was started with "go" is told to stop.
    const bool searching = phase == Phase::Searching || phase == Phase::Cancelling;
    phaseTimer.stop();
    searchTimer.stop();
    waiting.clear();
    lines.clear();
    if (searching && !stopSent) write("stop\n");
    write("quit\n");
    if (!closeAnnounced) {
        qDebug() << "Close command sent to engine.";
        closeAnnounced = true;
    }
    setPhase(Phase::Quitting);
    if (!isRunning()) {
        finish();
        return;
    }
    exitTimer.start(limits.exitWaitMs);
}

void Engine::finish() {
    exitTimer.stop();
    // The engine has gone; what it started goes too, given the same time to exit.
    ProcessGroup::end(groupLeader, limits.exitWaitMs);
    groupLeader = 0;
    setPhase(Phase::Gone);
    // Always later, so that whoever called quit() has connected to it.
    QTimer::singleShot(0, this, &Engine::ended);
}

void Engine::setPhase(Phase next) {
    const bool wasSearching = phase == Phase::Searching;
    phase = next;
    if (wasSearching != (next == Phase::Searching)) emit searchingChanged(!wasSearching);
}

uci::BestMove Engine::readBestMove(const QStringList& lines) {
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
