#pragma once

#include "engine.h"
#include "player.h"
#include "strength.h"

#include <QString>

#include <optional>
#include <utility>

// What an engine seat is made from: the program and how it is to play.
struct EngineConfig {
    EngineConfig() = default;
    EngineConfig(const QString& path, const EngineStrength& strength = {},
                 const QList<EngineOptionValue>& options = {}, const QString& name = {})
        : path(path), strength(strength), options(options), name(name) {}

    QString path;
    EngineStrength strength;
    // The person's option values of the engine list's entry (only those changed from the
    // engine's defaults) and the entry's name, shown while the engine starts.
    QList<EngineOptionValue> options;
    QString name;
    bool operator==(const EngineConfig&) const = default;
};

// An engine at the board. The seat owns its Engine from launch to quit: it starts it, asks it
// for each move (the "position" command is the record's own), checks the answer against the
// record of the turn, and at the end retires it without waiting for it.
class EnginePlayer : public Player {
    Q_OBJECT

public:
    EnginePlayer(std::uint32_t side, const EngineConfig& config, const EngineBounds& bounds,
                 QObject* parent = nullptr);

    const EngineConfig& config() const { return engineConfig; }
    Engine* engine() const { return link; }

    // Starts the program; started() follows, outside the engine's own reading. The pane hears
    // "Starting …" at once.
    void launch();
    // Where a search under a clock reads the clocks again as its "go" is sent.
    void setClockReader(Engine::ClockReader reader) { clockReader = std::move(reader); }
    // The name to show while the engine starts: the list entry's, else the program's file name.
    QString startingName() const;
    // Why the start-up failed, as the engine said it last; empty while nothing failed.
    QString failure() const { return state == State::Failed ? lastText : QString(); }

    bool isHuman() const override { return false; }
    QString name() const override { return link->displayName(); }
    bool isStarting() const override { return state == State::Starting; }
    bool isThinking() const override { return !retiring && link->isSearching(); }
    // Started and not failed: it can take turns.
    bool isReady() const { return state == State::Ready; }

    // A turn asked for during the start-up is taken once the engine is ready.
    void startTurn(const GameRecord& record, const uci::SearchLimits& limits) override;
    bool cancelTurn() override;
    void moveNow() override;

    // The seat leaves the game: nothing more is heard from it but retired(), once its engine
    // has quit (or been killed at its exit bound), after which it deletes itself.
    void retire();
    bool isRetiring() const { return retiring; }

signals:
    // The start-up has ended: ok when the engine is ready to play.
    void started(bool ok);
    void retired();

private:
    enum class State { Idle, Starting, Ready, Failed };

    void launchEnded(bool ok);
    void answered(const uci::BestMove& best);
    void fail(const QString& reason);

    EngineConfig engineConfig;
    Engine* link;
    State state = State::Idle;
    bool retiring = false;
    QString lastText;
    // A turn asked for while the engine was starting.
    std::optional<uci::SearchLimits> pendingLimits;
    Engine::ClockReader clockReader;
};
