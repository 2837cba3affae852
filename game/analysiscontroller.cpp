/*
 * Ties one analysis session, one game review and the game controller together through signals, and
 * turns what they report into the lines, hint, preview and scores that views read. A change in the
 * game or in the node viewed arrives here, ends whatever belonged to the old position and, while
 * analysing is set, hands the session the new record. Lines come back through a paced copy,
 * reported, while a hint comes back once and is matched by its request number. Analysis, hint and
 * review share the one session, so each is ended or refused before another takes over.
 */
#include "analysiscontroller.h"

#include "gamecontroller.h"

// The review is constructed from session, so session must stay declared before review in the
// class.
AnalysisController::AnalysisController(GameController& controller, QObject* parent)
    : QObject(parent), game(controller), review(controller, session) {
    linesPace.setSingleShot(true);
    linesPace.setInterval(LinesIntervalMs);
    connect(&linesPace, &QTimer::timeout, this, &AnalysisController::reportLines);

    connect(&session, &AnalysisSession::linesChanged, this,
            &AnalysisController::sessionLinesChanged);
    connect(&session, &AnalysisSession::searched, this, &AnalysisController::hintSearched);
    connect(&session, &AnalysisSession::failed, this, &AnalysisController::sessionFailed);
    connect(&session, &AnalysisSession::message, this, &AnalysisController::message);
    connect(&session, &AnalysisSession::info, this, &AnalysisController::info);
    connect(&session, &AnalysisSession::engineEnded, this, &AnalysisController::engineEnded);
    connect(&session, &AnalysisSession::activeChanged, this, &AnalysisController::stateChanged);

    connect(&review, &GameReview::progress, this, &AnalysisController::reviewProgress);
    connect(&review, &GameReview::finished, this, &AnalysisController::reviewDone);
    // Cancelled and failed reviews also emit stateChanged(), because canAnalyse(), canHint() and
    // canReview() all depend on whether a review runs.
    connect(&review, &GameReview::cancelled, this, [this] {
        emit reviewCancelled();
        emit stateChanged();
    });
    connect(&review, &GameReview::failed, this, [this](const QString& reason) {
        emit reviewFailed(reason);
        emit stateChanged();
    });

    connect(&game, &GameController::gameStarted, this, &AnalysisController::gameStarted);
    connect(&game, &GameController::moveMade, this, &AnalysisController::gameChanged);
    connect(&game, &GameController::recordReset, this, [this] {
        // Scores past the record's end go with a take-back.
        const std::size_t kept = std::size_t(game.record().plyCount()) + 1;
        // Scores are indexed by ply with the start at 0, so a record taken back to 10 plies keeps
        // 11 entries, 0 to 10.
        if (gameScores.size() > kept)
            setScores({gameScores.begin(), gameScores.begin() + long(kept)});
        gameChanged();
    });
    connect(&game, &GameController::viewChanged, this, &AnalysisController::viewChanged);
    connect(&game, &GameController::stateChanged, this, &AnalysisController::stateChanged);
    connect(&game, &GameController::treeChanged, this, &AnalysisController::stateChanged);
    connect(&game, &GameController::searchInfo, this, &AnalysisController::engineScore);
}

void AnalysisController::setEngineBounds(const EngineBounds& bounds) {
    session.setEngineBounds(bounds);
}

void AnalysisController::setEngine(const EngineConfig& config) {
    session.setEngine(config);
}

void AnalysisController::setLineCount(int lines) {
    session.setLineCount(lines);
}

int AnalysisController::lineCount() const {
    return session.lineCount();
}

GameRecord AnalysisController::viewedRecord() const {
    return game.tree().record(game.viewedNode());
}

// ---- Analysis ----

bool AnalysisController::canAnalyse() const {
    return game.isHuman(White) && game.isHuman(Black) && !review.isRunning();
}

void AnalysisController::setAnalysing(bool on) {
    // A refused request is treated as off: with analysis already off it ends in the repeated
    // signal below, with analysis on it ends the analysis.
    if (on && !canAnalyse()) on = false;
    if (on == analysing) {
        // Told again, so that a toggle the person flipped in vain flips back.
        emit analysingChanged(analysing);
        return;
    }
    endPreview();
    analysing = on;
    if (on) {
        // analysing is already true here, so clearHint() forgets the hint without stopping the
        // session, which analyse() is about to use.
        clearHint();
        session.analyse(viewedRecord());
    } else {
        session.quit();
    }
    // Bypasses the pace, so lines from before the switch do not stay on show until the timer runs
    // out.
    reportLines();
    emit analysingChanged(analysing);
    emit stateChanged();
}

const QList<AnalysisLine>& AnalysisController::lines() const {
    // The result is a reference, so the empty list has to outlive the call.
    static const QList<AnalysisLine> none;
    return analysing ? reported : none;
}

Evaluation AnalysisController::evaluation() const {
    return lines().isEmpty() ? Evaluation() : lines().first().score;
}

std::optional<uci::UciMove> AnalysisController::suggestedMove() const {
    if (isPreviewing()) return std::nullopt;
    if (!lines().isEmpty() && !lines().first().line.moves.isEmpty())
        return lines().first().line.moves.first();
    return hintMove;
}

// A move, a take-back, a game opened: analysis starts again on the new position, a hint goes.
void AnalysisController::gameChanged() {
    endPreview();
    clearHint();
    // The hint is dropped whether or not analysis runs, as it was searched for the position before
    // the change.
    if (analysing) session.analyse(viewedRecord());
    emit stateChanged();
}

// Stepping through the game: the analysis moves with the node viewed. The signal also comes for
// a preview and when only whether the board takes moves changed, which are no reason to start
// again: the position is compared by value.
void AnalysisController::viewChanged() {
    // The controller has left the preview by itself, so only the indexes are dropped here;
    // endPreview() would ask it to leave once more.
    if (isPreviewing() && !game.isPreviewing()) {
        previewLine = previewMove = -1;
        emit previewChanged();
        emit linesChanged();
    }
    if (!analysing) return;
    const std::optional<GameRecord>& analysed = session.analysed();
    const GameRecord record = viewedRecord();
    // The halfmove clock counts as part of the position: the same board reached with a clock of 4
    // instead of 0 is analysed again.
    if (analysed && analysed->position() == record.position() &&
        analysed->halfmoveClock() == record.halfmoveClock())
        return;
    endPreview();
    session.analyse(record);
}

void AnalysisController::gameStarted() {
    // Cancelled ahead of the canAnalyse() test below, which is false for as long as a review runs.
    if (review.isRunning()) review.cancel();
    setScores({});
    if (!canAnalyse()) setAnalysing(false);
    clearHint();
    // A hint's engine waits for the next hint of this game only.
    if (!analysing) session.quit();
    emit stateChanged();
}

// The first lines of a position at once, the rest at the pace of the views.
void AnalysisController::sessionLinesChanged() {
    // An empty list is passed on at once too, so old lines vanish without delay. Otherwise the
    // first change starts the timer and later ones do not restart it: with 100 ms, changes at 0,
    // 30 and 70 give one report at 100, carrying the newest lines.
    if (reported.isEmpty() || session.lines().isEmpty())
        reportLines();
    else if (!linesPace.isActive())
        linesPace.start();
}

void AnalysisController::reportLines() {
    linesPace.stop();
    reported = analysing ? session.lines() : QList<AnalysisLine>();
    emit linesChanged();
}

void AnalysisController::sessionFailed(const QString& reason) {
    // The review tells its own end.
    if (review.isRunning()) return;
    // The text is chosen before setAnalysing(false) below clears the flag it depends on.
    emit message((analysing ? tr("Analysis ended: %1") : tr("Hint failed: %1")).arg(reason));
    hintRequest = 0;
    hintMove.reset();
    setAnalysing(false);
    // Emitted here as well because setAnalysing(false) returns early when only a hint was running,
    // without either of these signals.
    emit linesChanged();
    emit stateChanged();
}

// ---- The hint ----

bool AnalysisController::canHint() const {
    const bool againstEngine = game.isHuman(White) != game.isHuman(Black);
    // A request whose session is no longer active does not count as running, so a search that
    // ended without a move does not block the next hint.
    const bool hintRunning = hintRequest != 0 && !hintMove && session.isActive();
    return againstEngine && game.acceptsMoves() && !hintRunning && !review.isRunning();
}

void AnalysisController::askHint() {
    if (!canHint()) return;
    hintMove.reset();
    uci::SearchLimits limits;
    limits.depth = HintDepth;
    limits.moveTimeMs = HintMoveTimeMs;
    hintRequest = session.search(viewedRecord(), limits);
    emit linesChanged();
    emit stateChanged();
}

void AnalysisController::hintSearched(const AnalysisResult& result) {
    // Request 0 means no hint is wanted. Comparing the numbers drops a result that arrives after
    // its hint was cleared or replaced by a newer one.
    if (hintRequest == 0 || result.request != hintRequest) return;
    hintMove = result.best;
    if (result.best) emit message(tr("Hint: %1").arg(result.bestSan));
    emit linesChanged();
    emit stateChanged();
}

void AnalysisController::clearHint() {
    // The session is stopped only on the hint's own account; while analysis or a review runs, the
    // search under way is theirs.
    if (hintRequest != 0 && !analysing && !review.isRunning()) session.stop();
    const bool shown = hintMove.has_value();
    hintRequest = 0;
    hintMove.reset();
    if (shown) emit linesChanged();
}

// ---- The preview ----

bool AnalysisController::preview(int line, int move) {
    const QList<AnalysisLine>& shown = lines();
    if (line < 0 || line >= shown.size() || move < 0 || move >= shown[line].line.moves.size())
        return false;
    // Set before the controller is asked, so a view signal sent meanwhile finds isPreviewing()
    // true and suggestedMove() empty; a refusal resets both.
    previewLine = line;
    previewMove = move;
    // The move index is inclusive: move 2 plays the line's first three moves.
    if (!game.preview(shown[line].line.moves.mid(0, move + 1))) {
        previewLine = previewMove = -1;
        return false;
    }
    emit previewChanged();
    emit linesChanged();
    return true;
}

void AnalysisController::endPreview() {
    if (!isPreviewing()) return;
    // Cleared before the controller is told, so a viewChanged() it causes does not take this for a
    // preview ended elsewhere and signal twice.
    previewLine = previewMove = -1;
    game.endPreview();
    emit previewChanged();
    emit linesChanged();
}

// ---- The review ----

bool AnalysisController::canReview() const {
    return !review.isRunning() && !game.currentLine().empty();
}

bool AnalysisController::startReview() {
    if (!canReview()) return false;
    // Analysis goes first so that clearHint() finds analysing false and can stop a hint's search.
    // If the review then fails to start, both stay off.
    setAnalysing(false);
    clearHint();
    review.setMoveTimeMs(reviewMoveTimeMs);
    if (!review.start()) return false;
    emit reviewStarted();
    emit stateChanged();
    return true;
}

void AnalysisController::cancelReview() {
    review.cancel();
}

void AnalysisController::reviewDone() {
    std::vector<Evaluation> scores;
    // The first move's score before it fills ply 0 and each move's score after it the next ply, so
    // three moves give four scores.
    if (!review.moves().empty()) scores.push_back(review.moves().front().before);
    for (const ReviewedMove& move : review.moves()) scores.push_back(move.after);
    setScores(std::move(scores));
    emit reviewFinished();
    emit stateChanged();
}

// ---- The game's evaluations ----

// In a game against the computer the scores follow the engine's own.
void AnalysisController::engineScore(std::uint32_t side, const uci::SearchInfo& info) {
    if (info.score.unit == uci::Score::Unit::None) return;
    const std::size_t ply = std::size_t(game.record().plyCount());
    // Together the two resizes leave exactly ply + 1 entries. At ply 5, nine entries are cut to
    // six and two are grown to six, with default evaluations at plies 2 to 4. Later scores for the
    // same ply overwrite the entry.
    if (gameScores.size() > ply + 1) gameScores.resize(ply + 1);
    if (gameScores.size() <= ply) gameScores.resize(ply + 1);
    gameScores[ply] = whiteEvaluation(info.score, side);
    emit scoresChanged();
}

void AnalysisController::setScores(std::vector<Evaluation> scores) {
    if (scores == gameScores) return;
    gameScores = std::move(scores);
    emit scoresChanged();
}

void AnalysisController::quit() {
    review.cancel();
    // Cleared directly, not through setAnalysing(), so no analysingChanged() is sent on the way
    // out.
    analysing = false;
    session.quit();
}

bool AnalysisController::engineRunning() const {
    return session.engineRunning();
}
