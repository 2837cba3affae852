/*
 * Runs one engine probe at a time and keeps its outcome after the engine object has gone. start()
 * drops the previous probe and creates an Engine child, whose probed signal moves the state to
 * Done or Failed and emits finished(). The engine deletes itself once it has ended, which the
 * QPointer notices.
 */
#include "engineprobe.h"

EngineProbe::EngineProbe(QObject* parent) : EngineProbe(EngineBounds{}, parent) {}

EngineProbe::EngineProbe(const EngineBounds& bounds, QObject* parent)
    : QObject(parent), limits(bounds) {}

// The engines are children: each one's destructor kills what is left of it at once.
EngineProbe::~EngineProbe() = default;

qint64 EngineProbe::processId() const {
    return engine ? engine->processId() : 0;
}

void EngineProbe::start(const QString& path) {
    cancel();
    // cancel() returns early after a finished probe, yet that engine may still be quitting.
    // Disconnecting cuts only its signals to this object; its own deleteLater connection remains,
    // so it still cleans up after itself.
    if (engine) engine->disconnect(this);
    probedPath = path;
    currentState = State::Running;
    result = {};
    reason.clear();

    engine = new Engine(limits, this);
    connect(engine, &Engine::probed, this, &EngineProbe::probed);
    // It quits by itself after the probe (or after cancel()) and goes once it has ended.
    connect(engine, &Engine::ended, engine, &QObject::deleteLater);
    engine->probe(path);
}

void EngineProbe::cancel() {
    if (currentState != State::Running) return;
    // The state changes before quit(), so a result arriving during it would be ignored by
    // probed().
    currentState = State::Idle;
    if (!engine) return;
    engine->disconnect(this);
    engine->quit();
}

void EngineProbe::probed(bool ok) {
    if (currentState != State::Running || !engine) return;
    if (ok) {
        result = engine->uciReply();
        currentState = State::Done;
    } else {
        reason = describeFault(engine->fault(), engine->faultLimit());
        currentState = State::Failed;
    }
    emit finished();
}

QString EngineProbe::describeFault(UciFault fault, qint64 limit) {
    switch (fault) {
    case UciFault::NotStarted:
        return tr("it could not be started");
    case UciFault::NoAnswer:
        // Milliseconds are rounded up, so a limit of 1500 reads as 2 s and a limit below one
        // second never reads as 0 s.
        return tr("it did not finish its answer within %1 s").arg((limit + 999) / 1000);
    case UciFault::LineTooLong:
        return tr("it printed a line longer than %1 KiB").arg(limit / 1024);
    case UciFault::TooManyLines:
        return tr("it printed more than %1 lines").arg(limit);
    case UciFault::TooManyBytes:
        return tr("it printed more than %1 KiB").arg(limit / 1024);
    case UciFault::Ended:
    case UciFault::None:
        break;
    }
    return tr("it ended before it had answered");
}
