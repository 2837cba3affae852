#pragma once

#include "analysis.h"
#include "gametree.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

class GameController;

// How a move is judged from the drop in the winning chance of the side that moved.
enum class MoveLabel { None, Inaccuracy, Mistake, Blunder };

namespace review {
// Beyond this many centipawns the game is decided; a mate counts as this much.
constexpr int DecisiveCentipawns = 1000;
// The drops in the winning chance (on the scale -1..1) that label a move.
constexpr double InaccuracyDrop = 0.1;
constexpr double MistakeDrop = 0.2;
constexpr double BlunderDrop = 0.3;
// The "go" command always names a depth: one no search within the time reaches.
constexpr int SearchDepth = 64;
// How many moves of the engine's line go into the better line written as a variation.
constexpr int BetterLineMoves = 4;
} // namespace review

// White's centipawns clamped to ±DecisiveCentipawns, a mate counted as decisive; 0 for none.
int decisiveCentipawns(const Evaluation& evaluation);
// White's winning chance on the scale -1..1: 2 / (1 + exp(-0.00368208 * cp)) - 1.
double winningChance(const Evaluation& evaluation);
// The label of a move by `mover` from the evaluations before and after it; None when either
// is missing.
MoveLabel moveLabel(const Evaluation& before, const Evaluation& after, std::uint32_t mover);
// $6, $2, $4; 0 for None.
std::uint8_t labelNag(MoveLabel label);
// The centipawns the mover lost (clamped as for the winning chance); 0 when none is known.
int centipawnLoss(const Evaluation& before, const Evaluation& after, std::uint32_t mover);
// The comment command of a review: "[%eval 0.35]", "[%eval -1.20]", "[%eval #4]",
// "[%eval #-3]" (White's side); empty for no score.
QString evalCommand(const Evaluation& evaluation);
// The comment text with every "[%eval ...]" command taken out and `command` put first.
QString withEvalCommand(const QString& comment, const QString& command);
// The next (or previous) move of `line` after (before) the position of `from` that carries a
// mistake's NAG ($2, $4, $6); NoNode when there is none.
NodeId nextMarkedMove(const GameTree& tree, const std::vector<NodeId>& line, NodeId from,
                      bool forward);

// One move of the game as reviewed.
struct ReviewedMove {
    NodeId node = NoNode;
    std::uint32_t mover = 0;
    Evaluation before;
    Evaluation after;
    MoveLabel label = MoveLabel::None;
    int loss = 0;
    // The engine's line from the position before the move, when it preferred another move.
    QList<uci::UciMove> betterLine;
    QString betterSan;
};

// Each side's count of labels and its average centipawn loss.
struct ReviewSummary {
    int inaccuracies = 0;
    int mistakes = 0;
    int blunders = 0;
    int averageLoss = 0;
};

// The review of the game's line: every position searched in turn to the bound by the session,
// then each move labelled and the labels, the evaluations and the better lines written into the
// game through the controller. Nothing is written before the last search ends, so a review
// cancelled or failed leaves the game as it was.
class GameReview : public QObject {
    Q_OBJECT

public:
    GameReview(GameController& game, AnalysisSession& session, QObject* parent = nullptr);

    void setMoveTimeMs(int ms) { moveTimeMs = ms; }
    // Reviews the controller's game line; false when it has no move.
    bool start();
    void cancel();
    bool isRunning() const { return running; }
    // The moves of the last review finished.
    const std::vector<ReviewedMove>& moves() const { return reviewed; }
    ReviewSummary summary(std::uint32_t side) const;

signals:
    // `done` positions of `total` searched.
    void progress(int done, int total);
    void finished();
    void cancelled();
    void failed(const QString& reason);

private:
    void searchNext();
    void takeResult(const AnalysisResult& result);
    void sessionFailed(const QString& reason);
    void finish();

    GameController& game;
    AnalysisSession& session;
    int moveTimeMs = 1000;
    bool running = false;
    std::vector<NodeId> line;
    std::vector<GameRecord> records; // the position before each move, and after the last
    std::vector<AnalysisResult> results;
    std::vector<Evaluation> evaluations;
    std::vector<ReviewedMove> reviewed;
    // The position searched now, and the search asked for it.
    std::size_t next = 0;
    quint64 asked = 0;
};
