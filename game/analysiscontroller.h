#pragma once

#include "analysis.h"
#include "review.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <vector>

class GameController;

// The engine's side of the game shown, apart from the engines that play it: analysis of the
// position viewed, the hint, the review of the game's line and the preview of an engine line.
// It owns the analysis engine (one AnalysisSession for all three), follows the game
// controller's view by its signals and reports typed values; views bind to it and change
// nothing but through its calls. A preview goes through the controller's view state, so the
// board has one driver.
//
// Analysis runs only between two people and stops for a game with an engine; a hint is for the
// person's turn against an engine and goes with the person's next move; the review has the
// engine to itself while it runs. A fault of the engine ends the activity, is told once, and
// leaves the game as it was.
class AnalysisController : public QObject {
    Q_OBJECT

public:
    // A hint searches this long, or this deep.
    static constexpr int HintMoveTimeMs = 1000;
    static constexpr int HintDepth = 30;
    // The lines are reported at most this often, however fast the engine prints them (the
    // first lines of a position at once).
    static constexpr int LinesIntervalMs = 100;

    explicit AnalysisController(GameController& game, QObject* parent = nullptr);

    // For every engine started from now on (tests shorten the waits).
    void setEngineBounds(const EngineBounds& bounds);
    // The engine of analysis, hints and reviews from the next search on.
    void setEngine(const EngineConfig& config);
    // How many lines analysis asks for (clamped to AnalysisSession's range); an analysis under
    // way starts again with them.
    void setLineCount(int lines);
    int lineCount() const;
    // Each position of a review is searched this long.
    void setReviewMoveTimeMs(int ms) { reviewMoveTimeMs = ms; }
    // Tests make the lines' pace their own.
    void setLinesIntervalMs(int ms) { linesPace.setInterval(ms); }

    // ---- Analysis of the position viewed ----
    bool canAnalyse() const;
    bool isAnalysing() const { return analysing; }
    // Turning it on where it cannot run leaves it off (analysingChanged tells so).
    void setAnalysing(bool on);
    // The engine's lines for the position viewed, as last reported; none when not analysing.
    const QList<AnalysisLine>& lines() const;
    // The first line's score; none without lines.
    Evaluation evaluation() const;
    // The move to show on the board: the best line's first, else the hint's; none while a
    // line is previewed.
    std::optional<uci::UciMove> suggestedMove() const;

    // ---- The hint ----
    // Against an engine, on the person's turn, while no hint is on its way and no review runs.
    bool canHint() const;
    void askHint();
    // The hint's move for the position viewed; none before it came.
    const std::optional<uci::UciMove>& hint() const { return hintMove; }

    // ---- The preview of a line ----
    // Shows the position after the line's moves up to `move` (both from 0) through the game
    // controller; false when there is no such move.
    bool preview(int line, int move);
    void endPreview();
    bool isPreviewing() const { return previewLine >= 0; }
    int previewedLine() const { return previewLine; }
    int previewedMove() const { return previewMove; }

    // ---- The review of the game's line ----
    bool canReview() const;
    bool startReview();
    void cancelReview();
    bool isReviewing() const { return review.isRunning(); }
    // The last review finished: its moves and each side's summary.
    const GameReview& lastReview() const { return review; }

    // ---- The game's evaluations, by ply (0 the start) ----
    // The engine's own scores while it plays, replaced by a review's once one finishes; those
    // past the record's end go with a take-back, all with a new game.
    const std::vector<Evaluation>& scores() const { return gameScores; }

    // Ends the engine (the program's end); engineEnded() follows once it has gone.
    void quit();
    bool engineRunning() const;

signals:
    // lines(), evaluation(), suggestedMove() or hint() changed.
    void linesChanged();
    void analysingChanged(bool on);
    void previewChanged();
    // What canAnalyse(), canHint() or canReview() say may have changed.
    void stateChanged();
    // A line for the text pane: the engine's name, its remarks, a hint, an activity that ended.
    void message(const QString& text);
    // Each "info" line of the analysis engine, with the side to move where it searches.
    void info(const uci::SearchInfo& info, std::uint32_t sideToMove);
    void reviewStarted();
    void reviewProgress(int done, int total);
    void reviewFinished();
    void reviewCancelled();
    void reviewFailed(const QString& reason);
    void scoresChanged();
    void engineEnded();

private:
    // The record of the node viewed (never the preview's): the position analysed and hinted.
    GameRecord viewedRecord() const;
    void gameStarted();
    void gameChanged();
    void viewChanged();
    void sessionLinesChanged();
    void reportLines();
    void hintSearched(const AnalysisResult& result);
    void clearHint();
    void sessionFailed(const QString& reason);
    void engineScore(std::uint32_t side, const uci::SearchInfo& info);
    void reviewDone();
    void setScores(std::vector<Evaluation> scores);

    GameController& game;
    AnalysisSession session;
    GameReview review;
    bool analysing = false;
    QList<AnalysisLine> reported;
    QTimer linesPace;
    // The hint's search, and the move it gave.
    quint64 hintRequest = 0;
    std::optional<uci::UciMove> hintMove;
    int previewLine = -1;
    int previewMove = -1;
    int reviewMoveTimeMs = 1000;
    std::vector<Evaluation> gameScores;
};
