#include "engine.h"

#include "processgroup.h"

#include <QDebug>

Engine::Engine(const EngineBounds& bounds, QObject* parent)
    : QObject(parent), process(new QProcess(this)),
      session(bounds, [this](const UciAction& action) { act(action); }) {
    // Nobody reads the engine's error channel; do not let it pile up in memory.
    process->setStandardErrorFile(QProcess::nullDevice());
    ProcessGroup::giveOwnGroup(*process);
    // Precise, because a bound is a promise: a coarse timer may run out a little early.
    for (QTimer* each : {&phaseTimer, &searchTimer, &exitTimer}) {
        each->setSingleShot(true);
        each->setTimerType(Qt::PreciseTimer);
    }
    connect(&phaseTimer, &QTimer::timeout, this, [this] { session.waitExpired(UciWait::Phase); });
    connect(&searchTimer, &QTimer::timeout, this, [this] { session.waitExpired(UciWait::Search); });
    connect(&exitTimer, &QTimer::timeout, this, [this] { session.waitExpired(UciWait::Exit); });
    connect(process, &QProcess::readyReadStandardOutput, this, &Engine::readOutput);
    connect(process, &QProcess::finished, this, &Engine::processEnded);
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) session.startFailed();
    });
}

// The last resort when the owner could not wait for quit(): the kill takes at once, and the
// short wait after it only collects the dead process.
Engine::~Engine() {
    process->disconnect(this);
    if (session.owesQuit()) {
        // Written directly: nobody is told of commands during the destruction.
        if (process->state() == QProcess::Running) process->write("quit\n");
        if (!session.isProbe()) qDebug() << "Close command sent to engine.";
    }
    ProcessGroup::kill(groupLeader);
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(session.bounds().killWaitMs);
    }
}

void Engine::launch(const QString& enginePath, const EngineStrength& wanted) {
    launch(enginePath, wanted, {});
}

void Engine::launch(const QString& enginePath, const EngineStrength& wanted,
                    const QList<EngineOptionValue>& options) {
    // The session reads the flood window on this clock, which runs from the first launch.
    if (!floodClock.isValid()) floodClock.start();
    session.launch(enginePath, wanted, options);
}

void Engine::probe(const QString& enginePath) {
    if (!floodClock.isValid()) floodClock.start();
    session.probe(enginePath);
}

void Engine::search(std::string_view position, const uci::SearchLimits& limits,
                    const ClockReader& clockNow) {
    session.search(position, limits, clockNow);
}

bool Engine::setOption(const QString& name, const QString& value) {
    return session.setOption(name, value);
}

void Engine::stop() {
    session.stop();
}

bool Engine::cancelSearch() {
    return session.cancelSearch();
}

void Engine::quit() {
    session.quit();
}

void Engine::readOutput() {
    session.output(process->readAllStandardOutput(), floodClock.elapsed());
}

void Engine::processEnded() {
    session.processEnded(process->readAllStandardOutput(), floodClock.elapsed());
}

QTimer& Engine::timer(UciWait wait) {
    switch (wait) {
    case UciWait::Search:
        return searchTimer;
    case UciWait::Exit:
        return exitTimer;
    case UciWait::Phase:
        break;
    }
    return phaseTimer;
}

void Engine::act(const UciAction& action) {
    using Kind = UciAction::Kind;
    switch (action.kind) {
    case Kind::StartProcess:
        // By path with no arguments and no shell, so a path with blanks is one program.
        process->start(action.text, {}, QIODevice::ReadWrite);
        groupLeader = process->processId();
        break;
    case Kind::Write:
        process->write(action.bytes);
        emit commandSent(action.bytes);
        break;
    case Kind::StartWait:
        timer(action.wait).start(action.ms);
        break;
    case Kind::StopWait:
        timer(action.wait).stop();
        break;
    case Kind::DropUnreadOutput:
        process->readAllStandardOutput();
        break;
    case Kind::Kill:
        ProcessGroup::kill(groupLeader);
        process->kill();
        break;
    case Kind::EndGroup:
        ProcessGroup::end(groupLeader, action.ms);
        groupLeader = 0;
        break;
    case Kind::Text:
        emit updateRightText(action.text);
        break;
    case Kind::Launched:
        emit launched(action.flag);
        break;
    case Kind::Probed:
        emit probed(action.flag);
        break;
    case Kind::SearchInfo:
        emit searchInfo(action.info);
        break;
    case Kind::BestMove:
        emit bestMove(action.best);
        break;
    case Kind::SearchCancelled:
        emit searchCancelled();
        break;
    case Kind::SearchingChanged:
        emit searchingChanged(action.flag);
        break;
    case Kind::Failed:
        emit failed(action.text);
        break;
    case Kind::Ended:
        // Always later, so that whoever called quit() has connected to it.
        QTimer::singleShot(0, this, &Engine::ended);
        break;
    }
}
