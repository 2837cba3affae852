/*
 * Turns an engine's scores and moves into lines seen from White's side, and drives one engine
 * through one search at a time. A search asked for waits in pending; advance() takes it a step
 * further each time the engine has started, finished or given up a search, and moves it to current
 * when it is sent. Info lines then gather in shown until the best move ends the search. While
 * cancelling is set the old search still holds the engine, so its info is dropped and the next
 * search waits for searchCancelled().
 */
#include "analysis.h"

#include "notation.h"
#include "san.h"
#include "ucioption.h"

#include <cmath>
#include <cstdlib>

namespace {

// The winning chance's slope per centipawn: the same curve as the game review's labels.
constexpr double WinningChanceSlope = 0.00368208;

const QChar Minus(0x2212);

// Changing sides negates the score, which turns an at-least into an at-most: at least 30 for Black
// is at most −30 for White.
uci::Score::Bound flipped(uci::Score::Bound bound) {
    switch (bound) {
    case uci::Score::Bound::Lower:
        return uci::Score::Bound::Upper;
    case uci::Score::Bound::Upper:
        return uci::Score::Bound::Lower;
    default:
        return bound;
    }
}

} // namespace

Evaluation whiteEvaluation(const uci::Score& score, std::uint32_t sideToMove) {
    Evaluation evaluation;
    const bool white = sideToMove == White;
    evaluation.bound = white ? score.bound : flipped(score.bound);
    switch (score.unit) {
    case uci::Score::Unit::None:
        return {};
    case uci::Score::Unit::Centipawns:
        evaluation.kind = Evaluation::Kind::Centipawns;
        evaluation.value = white ? score.value : -score.value;
        break;
    case uci::Score::Unit::Mate:
        evaluation.kind = Evaluation::Kind::Mate;
        // The sign goes into whiteMates and only the distance stays here: mate −2 with Black to
        // move gives value 2 and whiteMates true, as both sides of the comparison below are false.
        evaluation.value = std::abs(score.value);
        // "mate 0" and below: the side to move is mated.
        evaluation.whiteMates = (score.value > 0) == white;
        break;
    }
    return evaluation;
}

QString evaluationText(const Evaluation& evaluation) {
    QString text;
    if (evaluation.bound == uci::Score::Bound::Lower) text = QStringLiteral("≥");
    if (evaluation.bound == uci::Score::Bound::Upper) text = QStringLiteral("≤");
    switch (evaluation.kind) {
    case Evaluation::Kind::None:
        // Drops a bound sign already put into the text, so that no score gives an empty string.
        return {};
    case Evaluation::Kind::Mate:
        text += QLatin1Char('#');
        if (!evaluation.whiteMates) text += Minus;
        return text + QString::number(evaluation.value);
    case Evaluation::Kind::Centipawns:
        if (evaluation.value > 0) text += QLatin1Char('+');
        if (evaluation.value < 0) text += Minus;
        return text + QString::number(std::abs(evaluation.value) / 100.0, 'f', 2);
    }
    return {};
}

double whiteShare(const Evaluation& evaluation) {
    switch (evaluation.kind) {
    case Evaluation::Kind::None:
        return 0.5;
    case Evaluation::Kind::Mate:
        return evaluation.whiteMates ? 1.0 : 0.0;
    case Evaluation::Kind::Centipawns:
        // 0 gives exactly one half, 100 centipawns about 0.59 and −100 about 0.41.
        return 1.0 / (1.0 + std::exp(-WinningChanceSlope * evaluation.value));
    }
    return 0.5;
}

// With blackFirst and firstMoveNumber 12, index 0 is Black's and gives "12... ", index 1 is
// White's and gives 12 + 2 / 2, so "13. ", and index 2 is Black's and gives nothing.
QString SanLine::prefix(int i) const {
    const bool black = (i % 2 == 1) != blackFirst;
    const int number = firstMoveNumber + (i + (blackFirst ? 1 : 0)) / 2;
    if (!black) return QString::number(number) + QStringLiteral(". ");
    if (i == 0) return QString::number(number) + QStringLiteral("... ");
    return {};
}

QString SanLine::text() const {
    QString text;
    for (int i = 0; i < san.size(); ++i) {
        if (i > 0) text += QLatin1Char(' ');
        text += prefix(i) + san[i];
    }
    return text;
}

SanLine sanLine(const Position& position, int moveNumber, const QList<uci::UciMove>& pv) {
    SanLine line;
    line.firstMoveNumber = moveNumber;
    line.blackFirst = position.sideToMove == Black;
    Position pos = position;
    for (const uci::UciMove& wanted : pv) {
        MoveList list;
        const int count = pos.fillMoves(list);
        // The engine's move is matched by its text against the moves generated here, so what is
        // played on pos is a generated move, not one built from the engine's words.
        const std::string text = wanted.text().toStdString();
        const Move* found = nullptr;
        for (int i = 0; i < count && !found; ++i)
            if (moveText(list[i]) == text) found = &list[i];
        if (!found) break;
        Move move = *found;
        line.san << QString::fromStdString(sanText(pos, move));
        line.moves << wanted;
        pos.makeMove(move);
    }
    return line;
}

AnalysisSession::AnalysisSession(QObject* parent) : QObject(parent) {
    qRegisterMetaType<AnalysisResult>();
}

// An engine still running is killed with its Engine; quit() is the polite way.
AnalysisSession::~AnalysisSession() = default;

void AnalysisSession::setEngine(const EngineConfig& engine) {
    config = engine;
}

void AnalysisSession::setLineCount(int lines) {
    lines = std::clamp(lines, MinLines, MaxLines);
    if (lines == wantedLines) return;
    wantedLines = lines;
    if (!isInfinite()) return;
    // The pending record goes first, being newer than the one searched. It is copied because the
    // request that follows overwrites pending and may reset current.
    const GameRecord record = pending ? pending->record : current->record;
    analyse(record);
}

bool AnalysisSession::isInfinite() const {
    if (pending) return pending->limits.infinite;
    return current && current->limits.infinite;
}

bool AnalysisSession::engineRunning() const {
    if (link && link->isRunning()) return true;
    // Engines let go by dropEngine() stay children of the session until deleted, so one still
    // shutting down counts here.
    for (const Engine* engine : findChildren<Engine*>(Qt::FindDirectChildrenOnly))
        if (engine->isRunning()) return true;
    return false;
}

void AnalysisSession::analyse(const GameRecord& record) {
    uci::SearchLimits limits;
    limits.infinite = true;
    request(record, limits, wantedLines);
}

quint64 AnalysisSession::search(const GameRecord& record, const uci::SearchLimits& limits) {
    return request(record, limits, 1);
}

quint64 AnalysisSession::request(const GameRecord& record, const uci::SearchLimits& limits,
                                 int lines) {
    // A request still waiting is replaced and gets no searched(). Numbers start at 1, so the 0 of
    // an empty AnalysisResult matches no request.
    pending = Request{record, limits, lines, ++lastRequest};
    // Whatever was shown belongs to the position before.
    shown.clear();
    shownRecord = record;
    emit linesChanged();
    advance();
    noteActive();
    return lastRequest;
}

void AnalysisSession::stop() {
    pending.reset();
    if (current && link && !cancelling) {
        // While the engine confirms, current stays set and the session counts as active until
        // searchCancelled(). On a false answer nothing is waited for and current goes at once.
        cancelling = link->cancelSearch();
        if (!cancelling) current.reset();
    }
    shown.clear();
    shownRecord.reset();
    emit linesChanged();
    noteActive();
}

void AnalysisSession::quit() {
    pending.reset();
    current.reset();
    // dropEngine() cuts the signals, so no searchCancelled() would come to clear this, and
    // advance() would return early from then on.
    cancelling = false;
    dropEngine();
    noteActive();
}

// One step towards the search asked for: an engine of the configuration, started and with no
// search of its own running.
void AnalysisSession::advance() {
    if (!pending || cancelling) return;
    // A changed configuration replaces the engine here only when no search is current; a running
    // one is cancelled below first, and searchCancelled() then comes back here.
    if (link && (link->hasEnded() || (!(linkConfig == config) && !current))) dropEngine();
    if (!link) {
        launch();
        return;
    }
    if (link->isStarting()) return;
    if (current) {
        cancelling = link->cancelSearch();
        if (cancelling) return;
        current.reset();
    }
    if (!link->isReady()) return;
    current = std::move(pending);
    // A moved-from optional still holds a value, so without this the same request would still look
    // pending.
    pending.reset();
    setLines(current->lines);
    // An engine without the option gives one line; any other it prints is not asked for.
    current->lines = std::min(current->lines, std::max(engineLines, 1));
    const std::string position = current->record.uciPosition();
    link->search(position, current->limits);
}

void AnalysisSession::launch() {
    link = new Engine(engineBounds, this);
    linkConfig = config;
    // The new process has been told nothing yet; 0 equals no line count asked for, so setLines()
    // does not skip it.
    engineLines = 0;
    lastStartText.clear();
    connect(link, &Engine::updateRightText, this,
            [this](const QString& text) { lastStartText = text; });
    connect(link, &Engine::launched, this, &AnalysisSession::launchEnded);
    connect(link, &Engine::searchInfo, this, &AnalysisSession::takeInfo);
    connect(link, &Engine::bestMove, this, &AnalysisSession::takeBestMove);
    connect(link, &Engine::searchCancelled, this, &AnalysisSession::searchCancelled);
    connect(link, &Engine::failed, this, &AnalysisSession::engineFailed);
    // No strength limit: analysis wants the engine's best.
    link->launch(config.path, {}, config.options);
}

void AnalysisSession::launchEnded(bool ok) {
    if (!ok) {
        engineFailed(lastStartText.isEmpty() ? tr("The engine could not be started.")
                                             : lastStartText);
        return;
    }
    emit message(tr("Analysis engine: %1").arg(link->displayName()));
    advance();
}

void AnalysisSession::setLines(int lines) {
    if (lines == engineLines) return;
    const UciOption* option = findUciOption(link->uciReply().options, u"MultiPV");
    if (!option) {
        engineLines = 1;
        return;
    }
    // Noted only when the option was taken, so a refused one is tried again for the next search.
    if (link->setOption(option->name, QString::number(lines))) engineLines = lines;
}

void AnalysisSession::takeInfo(const uci::SearchInfo& read) {
    if (!current || cancelling) return;
    const GameRecord& record = current->record;
    const std::uint32_t side = record.sideToMove();
    emit info(read, side);
    if (read.pv.isEmpty() || read.score.unit == uci::Score::Unit::None) return;
    const int index = read.multipv.value_or(1);
    if (index < 1 || index > current->lines) return;
    AnalysisLine line{index, read.depth.value_or(0), whiteEvaluation(read.score, side),
                      sanLine(record.position(), record.moveNumber(), read.pv)};
    // A line whose first move cannot be played shows nothing.
    if (line.line.san.isEmpty()) return;
    // Keeps shown sorted with one entry per multipv: with 1 and 3 held, a 2 stops at the 3 and
    // goes in before it, while a new 3 replaces the old.
    qsizetype at = 0;
    while (at < shown.size() && shown[at].multipv < index) ++at;
    if (at < shown.size() && shown[at].multipv == index)
        shown[at] = std::move(line);
    else
        shown.insert(at, std::move(line));
    emit linesChanged();
}

void AnalysisSession::takeBestMove(const uci::BestMove& best) {
    if (!current) {
        advance();
        return;
    }
    // Taken out and cleared before searched() is emitted, so a slot that asks for another search
    // there finds none running.
    const Request done = std::move(*current);
    current.reset();
    if (!done.limits.infinite) {
        AnalysisResult result;
        result.uciPosition = QString::fromStdString(done.record.uciPosition());
        result.request = done.id;
        result.lines = shown;
        if (best.move) {
            const SanLine read =
                sanLine(done.record.position(), done.record.moveNumber(), {*best.move});
            if (!read.san.isEmpty()) {
                result.best = best.move;
                result.bestSan = read.san.first();
            }
        }
        emit searched(result);
    }
    advance();
    noteActive();
}

void AnalysisSession::searchCancelled() {
    // Cleared before advance(), which does nothing while it is set.
    cancelling = false;
    current.reset();
    advance();
    noteActive();
}

void AnalysisSession::engineFailed(const QString& reason) {
    // The waiting request goes too, so a failing engine is not started again until another search
    // is asked for.
    pending.reset();
    current.reset();
    cancelling = false;
    dropEngine();
    shown.clear();
    emit linesChanged();
    noteActive();
    emit failed(reason);
}

// The engine ends by itself; it is deleted once gone (or with the session), and engineEnded()
// told when no engine of the session runs any more.
void AnalysisSession::dropEngine() {
    if (!link) return;
    Engine* engine = link;
    link = nullptr;
    // Cuts the old engine's late output off from the session. It has to come before the connection
    // to ended below, which it would remove as well.
    engine->disconnect(this);
    connect(engine, &Engine::ended, this, [this, engine] {
        engine->deleteLater();
        if (!engineRunning()) emit engineEnded();
    });
    engine->quit();
}

void AnalysisSession::noteActive() {
    const bool active = isActive();
    // A search that moves from pending to current, or is replaced by another, leaves the answer
    // the same and emits nothing.
    if (active == wasActive) return;
    wasActive = active;
    emit activeChanged(active);
}
