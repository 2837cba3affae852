#pragma once

#include "ucioption.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QTimer>

// Starts an engine in the background only to read what it announces after "uci" (its name and
// options), then tells it to quit. Driven by the process's signals and single-shot timers, so
// the window stays responsive; an engine that stalls, floods or dies ends the probe with a
// reason, never a hang.
class EngineProbe : public QObject {
    Q_OBJECT

public:
    enum class State { Idle, Running, Done, Failed };

    // Time from the start until "uciok".
    static constexpr int ReplyWaitMs = 10000;
    // Time the engine gets to exit after "quit" before it is killed.
    static constexpr int ExitWaitMs = 2000;
    // An engine that prints more lines than this before "uciok" is flooding.
    static constexpr int MaxReplyLines = 2000;

    explicit EngineProbe(QObject* parent = nullptr);
    ~EngineProbe() override;

    // Ends any probe still running and probes the program at this path, started directly
    // with no arguments.
    void start(const QString& path);
    // Ends a running probe without a result.
    void cancel();

    State state() const { return currentState; }
    QString path() const { return probedPath; }
    // Valid once the state is Done.
    const UciReply& reply() const { return result; }
    // Why the state is Failed, for the person to read.
    QString failure() const { return reason; }
    // The engine process, while there is one (also while it is being told to quit).
    qint64 processId() const;

    // Tests shorten the bounds.
    int replyWaitMs = ReplyWaitMs;
    int exitWaitMs = ExitWaitMs;

signals:
    // The state has become Done or Failed.
    void finished();

private:
    void readOutput();
    void fail(const QString& why);
    void succeed();
    void release();

    QPointer<QProcess> process;
    QTimer replyTimer;
    State currentState = State::Idle;
    QString probedPath;
    QByteArray pending;
    QStringList lines;
    UciReply result;
    QString reason;
};
