#include "engineplayer.h"

#include <QDebug>
#include <QFileInfo>

EnginePlayer::EnginePlayer(std::uint32_t side, const EngineConfig& config,
                           const EngineBounds& bounds, QObject* parent)
    : Player(side, parent), engineConfig(config), link(new Engine(bounds, this)) {
    // Queued, so that whatever the start-up's end sets going (a message box, a new game) never
    // runs inside the engine's own reading.
    connect(link, &Engine::launched, this, &EnginePlayer::launchEnded, Qt::QueuedConnection);
    connect(link, &Engine::updateRightText, this, [this](const QString& text) {
        lastText = text;
        if (!retiring) emit message(text);
    });
    connect(link, &Engine::searchInfo, this, [this](const uci::SearchInfo& info) {
        if (!retiring && hasTurn()) emit searchInfo(info);
    });
    connect(link, &Engine::searchingChanged, this, [this](bool searching) {
        if (!retiring) emit thinkingChanged(searching);
    });
    connect(link, &Engine::bestMove, this, &EnginePlayer::answered);
    connect(link, &Engine::searchCancelled, this, [this] {
        if (retiring) return;
        turnRecord.reset();
        emit turnCancelled();
    });
    connect(link, &Engine::failed, this, &EnginePlayer::fail);
}

void EnginePlayer::launch() {
    if (state != State::Idle) return;
    state = State::Starting;
    emit message(tr("Starting %1…").arg(startingName()));
    link->launch(engineConfig.path, engineConfig.strength, engineConfig.options);
}

QString EnginePlayer::startingName() const {
    return engineConfig.name.isEmpty() ? QFileInfo(engineConfig.path).fileName()
                                       : engineConfig.name;
}

void EnginePlayer::launchEnded(bool ok) {
    if (retiring || state != State::Starting) return;
    state = ok ? State::Ready : State::Failed;
    if (ok && link->isRunning()) emit nameChanged(link->displayName());
    emit started(ok);
    if (!ok || retiring || !pendingLimits || !turnRecord) return;
    const uci::SearchLimits limits = *pendingLimits;
    pendingLimits.reset();
    link->search(turnRecord->uciPosition(), limits, clockReader);
}

// The engine is told the record's game: its start and every move since, in UCI text.
void EnginePlayer::startTurn(const GameRecord& record, const uci::SearchLimits& limits) {
    if (retiring) return;
    turnRecord = record;
    if (state == State::Starting) {
        pendingLimits = limits;
        return;
    }
    if (!link->isReady()) {
        // Only a seat that failed is not ready; the controller has stopped the game by then.
        qDebug("Error: No move");
        turnRecord.reset();
        return;
    }
    link->search(record.uciPosition(), limits, clockReader);
}

bool EnginePlayer::cancelTurn() {
    if (!turnRecord) return false;
    pendingLimits.reset();
    if (link->cancelSearch()) return true;
    turnRecord.reset();
    return false;
}

void EnginePlayer::moveNow() {
    if (!retiring && hasTurn()) link->stop();
}

// The answer is read against the position of the turn: a move the record does not list there,
// or none at all although there are legal moves, fails the game.
void EnginePlayer::answered(const uci::BestMove& best) {
    if (retiring || !turnRecord) return;
    const GameRecord record = std::move(*turnRecord);
    turnRecord.reset();
    if (!best.move) qDebug("Error: No move");
    if (!best.move && best.isNoMove()) {
        fail(tr("The engine gave no move although it has legal moves."));
        return;
    }
    std::optional<Move> move;
    if (best.move) {
        const PieceCode promotion = best.move->promotion;
        move =
            record.findMove(best.move->from, best.move->to, promotion == Empty ? Queen : promotion);
        // A promotion piece named for a move that makes none ("e7e5q") is no move.
        if (move && promotion != Empty && move->type != MoveType(promotion)) move.reset();
    }
    if (!move) {
        fail(tr("The engine played an illegal move: %1.").arg(best.text));
        return;
    }
    emit moveChosen(*move);
}

void EnginePlayer::fail(const QString& reason) {
    if (retiring || state == State::Failed) return;
    state = State::Failed;
    turnRecord.reset();
    pendingLimits.reset();
    emit failed(reason);
}

void EnginePlayer::retire() {
    if (retiring) return;
    retiring = true;
    turnRecord.reset();
    pendingLimits.reset();
    connect(link, &Engine::ended, this, [this] {
        emit retired();
        deleteLater();
    });
    // A search under way is told to stop and its answer is never read.
    link->quit();
}
