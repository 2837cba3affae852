#include "engineprobe.h"

#include "processgroup.h"

EngineProbe::EngineProbe(QObject* parent) : QObject(parent) {
    replyTimer.setSingleShot(true);
    connect(&replyTimer, &QTimer::timeout, this, [this] {
        fail(tr("it did not finish its answer within %1 s").arg((replyWaitMs + 999) / 1000));
    });
}

EngineProbe::~EngineProbe() {
    if (process) {
        process->disconnect(this);
        // Killed rather than asked: the window is going, and the kill ends the child at once,
        // with everything it started.
        ProcessGroup::kill(process->processId());
        process->kill();
        delete process;
    }
}

qint64 EngineProbe::processId() const {
    return process ? process->processId() : 0;
}

void EngineProbe::start(const QString& path) {
    cancel();
    probedPath = path;
    currentState = State::Running;
    pending.clear();
    lines.clear();
    result = {};
    reason.clear();

    process = new QProcess(this);
    // Never read: discarded, so that an engine chattering there cannot fill our memory.
    process->setStandardErrorFile(QProcess::nullDevice());
    ProcessGroup::giveOwnGroup(*process);
    connect(process, &QProcess::readyReadStandardOutput, this, &EngineProbe::readOutput);
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) fail(tr("it could not be started"));
    });
    connect(process, &QProcess::finished, this, [this] {
        if (currentState == State::Running) {
            readOutput();
            if (currentState == State::Running) fail(tr("it ended before it had answered"));
        }
    });
    replyTimer.start(replyWaitMs);
    process->start(path, QStringList());
    // Written at once: the engine reads it when it is ready.
    process->write("uci\n");
}

void EngineProbe::cancel() {
    replyTimer.stop();
    release();
    if (currentState == State::Running) currentState = State::Idle;
}

void EngineProbe::readOutput() {
    if (!process || currentState != State::Running) return;
    pending += process->readAllStandardOutput();
    qsizetype start = 0;
    for (qsizetype end; (end = pending.indexOf('\n', start)) >= 0; start = end + 1) {
        const QString line = QString::fromUtf8(pending.constData() + start, end - start).trimmed();
        if (line == u"uciok") {
            pending.clear();
            succeed();
            return;
        }
        lines << line;
        if (lines.size() > MaxReplyLines) {
            fail(tr("it printed more than %1 lines").arg(MaxReplyLines));
            return;
        }
    }
    pending.remove(0, start);
    if (pending.size() > UciOption::MaxLineLength)
        fail(tr("it printed a line longer than %1 characters").arg(UciOption::MaxLineLength));
}

void EngineProbe::succeed() {
    replyTimer.stop();
    result = parseUciReply(lines);
    currentState = State::Done;
    release();
    emit finished();
}

void EngineProbe::fail(const QString& why) {
    replyTimer.stop();
    reason = why;
    currentState = State::Failed;
    release();
    emit finished();
}

// The process is told to quit, given a moment and then killed; it deletes itself once it has
// ended, so no wait ever blocks the window.
void EngineProbe::release() {
    if (!process) return;
    QProcess* old = process;
    process = nullptr;
    old->disconnect(this);
    if (old->state() == QProcess::NotRunning) {
        old->deleteLater();
        return;
    }
    const qint64 leader = old->processId();
    const int grace = exitWaitMs;
    // Whatever the engine started goes with it, given the same time to exit.
    connect(old, &QProcess::finished, old, [old, leader, grace] {
        ProcessGroup::end(leader, grace);
        old->deleteLater();
    });
    connect(old, &QProcess::errorOccurred, old, [old](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) old->deleteLater();
    });
    if (old->state() == QProcess::Running) {
        old->write("quit\n");
        old->closeWriteChannel();
        QTimer::singleShot(exitWaitMs, old, [old, leader] {
            ProcessGroup::kill(leader);
            old->kill();
        });
    } else {
        ProcessGroup::kill(leader);
        old->kill();
    }
}
