/*
 * Judges the moves of a game by engine evaluation and writes the verdicts into it. After start has
 * copied the line and its positions, searchNext and takeResult take turns until the positions are
 * worked through, and finish then labels the moves and edits the game. The records, results and
 * evaluations share one index: entry i is the position before move i and entry i + 1 the one after
 * it, so they hold one entry more than the line. The running flag and the number of the awaited
 * search decide which session signals count.
 */
#include "review.h"

#include "gamecontroller.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// The slope of the winning chance per centipawn.
constexpr double ChanceSlope = 0.00368208;

bool isMistakeNag(std::uint8_t nag) {
    return nag == 2 || nag == 4 || nag == 6;
}

// The evaluation of a position without moves, which no engine is asked about.
Evaluation finalEvaluation(const GameRecord& record) {
    Evaluation evaluation;
    // In check without a move is mate, won by the side not to move; without check it is stalemate,
    // scored as centipawns.
    if (record.position().checkers) {
        evaluation.kind = Evaluation::Kind::Mate;
        evaluation.whiteMates = record.sideToMove() == Black;
    } else {
        evaluation.kind = Evaluation::Kind::Centipawns;
    }
    return evaluation;
}

} // namespace

int decisiveCentipawns(const Evaluation& evaluation) {
    using namespace review;
    switch (evaluation.kind) {
    case Evaluation::Kind::None:
        return 0;
    case Evaluation::Kind::Mate:
        return evaluation.whiteMates ? DecisiveCentipawns : -DecisiveCentipawns;
    case Evaluation::Kind::Centipawns:
        return std::clamp(evaluation.value, -DecisiveCentipawns, DecisiveCentipawns);
    }
    return 0;
}

double winningChance(const Evaluation& evaluation) {
    // The curve flattens towards the ends: 0 centipawns give 0, 100 give about 0.18 and 1000 about
    // 0.95, so 100 centipawns weigh much less in a won position than in a level one.
    return 2.0 / (1.0 + std::exp(-ChanceSlope * decisiveCentipawns(evaluation))) - 1.0;
}

MoveLabel moveLabel(const Evaluation& before, const Evaluation& after, std::uint32_t mover) {
    if (before.kind == Evaluation::Kind::None || after.kind == Evaluation::Kind::None)
        return MoveLabel::None;
    double drop = winningChance(before) - winningChance(after);
    // Scores are White's, so Black's loss shows as a rise. White going from +100 to 0 drops about
    // 0.18, an Inaccuracy; from +100 to -100 about 0.36, a Blunder.
    if (mover == Black) drop = -drop;
    // The thresholds as written, not missed by a rounding of the curve.
    constexpr double Slack = 1e-9;
    if (drop >= review::BlunderDrop - Slack) return MoveLabel::Blunder;
    if (drop >= review::MistakeDrop - Slack) return MoveLabel::Mistake;
    if (drop >= review::InaccuracyDrop - Slack) return MoveLabel::Inaccuracy;
    return MoveLabel::None;
}

std::uint8_t labelNag(MoveLabel label) {
    switch (label) {
    case MoveLabel::None:
        return 0;
    case MoveLabel::Inaccuracy:
        return 6;
    case MoveLabel::Mistake:
        return 2;
    case MoveLabel::Blunder:
        return 4;
    }
    return 0;
}

int centipawnLoss(const Evaluation& before, const Evaluation& after, std::uint32_t mover) {
    if (before.kind == Evaluation::Kind::None || after.kind == Evaluation::Kind::None) return 0;
    const int drop = decisiveCentipawns(before) - decisiveCentipawns(after);
    // A move that improves the score costs 0, not a negative loss: Black going from -50 to 30
    // loses 80, from 30 to -50 nothing.
    return std::max(0, mover == White ? drop : -drop);
}

QString evalCommand(const Evaluation& evaluation) {
    switch (evaluation.kind) {
    case Evaluation::Kind::None:
        return {};
    case Evaluation::Kind::Mate:
        // Mated on the board: the game has ended there, which the result says.
        if (evaluation.value == 0) return {};
        return QStringLiteral("[%eval #%1%2]")
            .arg(evaluation.whiteMates ? QString() : QStringLiteral("-"))
            .arg(evaluation.value);
    case Evaluation::Kind::Centipawns:
        return QStringLiteral("[%eval %1]").arg(evaluation.value / 100.0, 0, 'f', 2);
    }
    return {};
}

QString withEvalCommand(const QString& comment, const QString& command) {
    static const QRegularExpression eval(QStringLiteral("\\s*\\[%eval [^\\]]*\\]\\s*"));
    QString rest = comment;
    // One blank replaces the command and the blanks around it, so "Good [%eval 0.10] move" becomes
    // "Good move" and the words stay apart.
    rest.replace(eval, QStringLiteral(" "));
    rest = rest.trimmed();
    if (command.isEmpty()) return rest;
    return rest.isEmpty() ? command : command + QLatin1Char(' ') + rest;
}

NodeId nextMarkedMove(const GameTree& tree, const std::vector<NodeId>& line, NodeId from,
                      bool forward) {
    // Plies are compared instead of nodes, so from may lie in a variation off the line.
    const int ply = tree.ply(from);
    const auto marked = [&tree](NodeId id) {
        const std::vector<std::uint8_t>& nags = tree.node(id).nags;
        return std::any_of(nags.begin(), nags.end(), isMistakeNag);
    };
    if (forward) {
        for (NodeId id : line)
            if (tree.ply(id) > ply && marked(id)) return id;
    } else {
        for (auto it = line.rbegin(); it != line.rend(); ++it)
            if (tree.ply(*it) < ply && marked(*it)) return *it;
    }
    return NoNode;
}

GameReview::GameReview(GameController& controller, AnalysisSession& analysis, QObject* parent)
    : QObject(parent), game(controller), session(analysis) {
    connect(&session, &AnalysisSession::searched, this, &GameReview::takeResult);
    connect(&session, &AnalysisSession::failed, this, &GameReview::sessionFailed);
}

bool GameReview::start() {
    if (running || game.currentLine().empty()) return false;
    // Copies, so edits to the game during the searches do not shift what is reviewed.
    line = game.currentLine();
    records.clear();
    records.push_back(game.tree().record(GameTree::Root));
    for (NodeId id : line) records.push_back(game.tree().record(id));
    results.assign(records.size(), {});
    evaluations.assign(records.size(), {});
    next = 0;
    running = true;
    emit progress(0, int(records.size()));
    searchNext();
    return true;
}

void GameReview::cancel() {
    if (!running) return;
    // Cleared before stop, so a result that still arrives from the session is ignored by
    // takeResult.
    running = false;
    session.stop();
    emit cancelled();
}

// The next position in turn; positions without moves are judged by the rules.
void GameReview::searchNext() {
    // When the last position is mate or stalemate, this brings next to the end and the review
    // finishes without another search.
    while (next < records.size() && records[next].legalMoves().empty()) {
        evaluations[next] = finalEvaluation(records[next]);
        ++next;
        emit progress(int(next), int(records.size()));
    }
    if (next == records.size()) {
        finish();
        return;
    }
    uci::SearchLimits limits;
    limits.depth = review::SearchDepth;
    limits.moveTimeMs = moveTimeMs;
    asked = session.search(records[next], limits);
}

void GameReview::takeResult(const AnalysisResult& result) {
    // A signal may belong to a search other than the one awaited; the request number tells them
    // apart.
    if (!running || next == records.size() || result.request != asked) return;
    results[next] = result;
    if (!result.lines.isEmpty()) evaluations[next] = result.lines.first().score;
    ++next;
    emit progress(int(next), int(records.size()));
    searchNext();
}

void GameReview::sessionFailed(const QString& reason) {
    if (!running) return;
    running = false;
    emit failed(reason);
}

ReviewSummary GameReview::summary(std::uint32_t side) const {
    ReviewSummary summary;
    int moves = 0;
    int loss = 0;
    for (const ReviewedMove& move : reviewed) {
        if (move.mover != side) continue;
        summary.inaccuracies += move.label == MoveLabel::Inaccuracy;
        summary.mistakes += move.label == MoveLabel::Mistake;
        summary.blunders += move.label == MoveLabel::Blunder;
        if (move.before.kind == Evaluation::Kind::None ||
            move.after.kind == Evaluation::Kind::None)
            continue;
        ++moves;
        loss += move.loss;
    }
    // Moves without loss count in the average: losses of 0 and 25 give 12.5, rounded to 13.
    summary.averageLoss = moves ? int(std::lround(double(loss) / moves)) : 0;
    return summary;
}

// The moves judged, and what the review found written into the game where its moves still
// stand as they were reviewed.
void GameReview::finish() {
    running = false;
    // The previous review's moves stay readable until here, also through a run that is cancelled
    // or fails.
    reviewed.clear();
    for (std::size_t i = 0; i < line.size(); ++i) {
        ReviewedMove move;
        move.node = line[i];
        move.mover = records[i].sideToMove();
        move.before = evaluations[i];
        move.after = evaluations[i + 1];
        move.label = moveLabel(move.before, move.after, move.mover);
        move.loss = centipawnLoss(move.before, move.after, move.mover);
        const AnalysisResult& result = results[i];
        const std::string played = records[i + 1].lastMove()->uci;
        if (result.best && result.best->text().toStdString() != played) {
            move.betterSan = result.bestSan;
            // The engine's line is taken only if it begins with the best move; otherwise that move
            // stands alone, so betterLine starts with it either way.
            if (!result.lines.isEmpty() && !result.lines.first().line.moves.isEmpty() &&
                result.lines.first().line.moves.first() == *result.best)
                move.betterLine = result.lines.first().line.moves;
            else
                move.betterLine = {*result.best};
        }
        reviewed.push_back(std::move(move));
    }

    const GameTree& tree = game.tree();
    for (std::size_t i = 0; i < reviewed.size(); ++i) {
        const ReviewedMove& move = reviewed[i];
        // The game may have been edited during the searches. The node must still exist, hold the
        // same move and hang from the same parent, or its verdict is not written.
        if (!tree.contains(move.node) ||
            tree.node(move.node).played.uci != records[i + 1].lastMove()->uci ||
            tree.node(move.node).parent != (i == 0 ? GameTree::Root : line[i - 1]))
            continue;
        std::vector<std::uint8_t> nags;
        if (const std::uint8_t nag = labelNag(move.label)) nags.push_back(nag);
        // Earlier mistake NAGs are dropped and others kept: $4 and $14 with a new Inaccuracy
        // become $6 and $14, so a repeated review does not pile them up.
        for (std::uint8_t nag : tree.node(move.node).nags)
            if (!isMistakeNag(nag)) nags.push_back(nag);
        game.setNags(move.node, nags);
        const QString comment = QString::fromStdString(tree.node(move.node).after.text);
        game.setComment(move.node, withEvalCommand(comment, evalCommand(move.after)));
        if (move.label == MoveLabel::None || move.betterLine.isEmpty()) continue;
        // A copy is played forward to turn the engine's moves into the game's own; at the first
        // one the record refuses, the moves before it are kept.
        GameRecord variation = records[i];
        std::vector<Move> moves;
        for (const uci::UciMove& uci : move.betterLine.mid(0, review::BetterLineMoves)) {
            if (!variation.playUci(uci.text().toStdString())) break;
            moves.push_back(variation.lastMove()->move);
        }
        game.addVariation(tree.node(move.node).parent, moves);
    }
    emit finished();
}
