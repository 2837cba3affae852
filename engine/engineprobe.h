#pragma once

#include "engine.h"
#include "ucioption.h"
#include "ucisession.h"

#include <QObject>
#include <QPointer>
#include <QString>

// Reads what an engine announces after "uci" (its name and options) in the background, for the
// settings window and the engine list: an Engine in its probe mode, so that the program is
// started, read, bounded and ended exactly as a game's engine is. One probe at a time; a new
// start() or cancel() leaves the old engine to quit on its own.
class EngineProbe : public QObject {
    Q_OBJECT

public:
    enum class State { Idle, Running, Done, Failed };

    explicit EngineProbe(QObject* parent = nullptr);
    explicit EngineProbe(const EngineBounds& bounds, QObject* parent = nullptr);
    // Kills an engine still running, as deleting an Engine does.
    ~EngineProbe() override;

    // The bounds of the probes started from now on; tests shorten them.
    const EngineBounds& bounds() const { return limits; }
    void setBounds(const EngineBounds& bounds) { limits = bounds; }

    // Ends any probe still running and probes the program at this path, started directly
    // with no arguments.
    void start(const QString& path);
    // Ends a running probe without a result.
    void cancel();

    State state() const { return currentState; }
    QString path() const { return probedPath; }
    // Valid once the state is Done.
    const UciReply& reply() const { return result; }
    // Why the state is Failed, for the person to read after "…: ".
    QString failure() const { return reason; }
    // The engine process, while there is one (also while it is being told to quit).
    qint64 processId() const;

    // The fault as the settings window words it: a clause without a capital or a full stop.
    static QString describeFault(UciFault fault, qint64 limit);

signals:
    // The state has become Done or Failed.
    void finished();

private:
    void probed(bool ok);

    EngineBounds limits;
    QPointer<Engine> engine; // the newest probe's, until it has ended
    State currentState = State::Idle;
    QString probedPath;
    UciReply result;
    QString reason;
};
