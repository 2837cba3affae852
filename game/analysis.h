#pragma once

#include "engine.h"
#include "engineplayer.h"
#include "gamerecord.h"
#include "uciline.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// A score from White's side. Engines give theirs from the side to move's, so a list that mixes
// the two misleads; everything shown goes through this.
struct Evaluation {
    enum class Kind { None, Centipawns, Mate };
    Kind kind = Kind::None;
    // Centipawns (above 0: White stands better), or the moves to mate, counted as the engine
    // counts them (never negative).
    int value = 0;
    // For a mate: White is the side that mates.
    bool whiteMates = false;
    // A bound as seen from White: Lower means White's score is at least this.
    uci::Score::Bound bound = uci::Score::Bound::Exact;
    bool operator==(const Evaluation&) const = default;
};

// The engine's score of a position with `sideToMove` to move, from White's side.
Evaluation whiteEvaluation(const uci::Score& score, std::uint32_t sideToMove);
// "+0.35", "−1.20", "0.00", "#4" (White mates), "#−3" (Black mates), with "≥" or "≤" in front
// of a bound; empty for no score. The minus is the typographic one.
QString evaluationText(const Evaluation& evaluation);
// White's share of the evaluation bar, 0..1: a logistic curve of the centipawns (the same
// winning chance as the game review's), all for the side that mates, one half without a score.
double whiteShare(const Evaluation& evaluation);

// A principal variation read move by move from its position: each move's SAN and the move
// number it carries. It ends before the first move that is not legal where it stands, so
// nothing past an engine's mistake is shown.
struct SanLine {
    QStringList san;
    QList<uci::UciMove> moves; // the moves kept, as the engine wrote them
    int firstMoveNumber = 1;
    bool blackFirst = false;
    // What goes before the i-th move: "12. " for White's moves, "12... " for a first move of
    // Black's, nothing for Black's other moves.
    QString prefix(int i) const;
    // "12. Nf3 Nf6 13. e4", "12... Nf6 13. Nf3".
    QString text() const;
    bool operator==(const SanLine&) const = default;
};
SanLine sanLine(const Position& position, int moveNumber, const QList<uci::UciMove>& pv);

// One of the engine's lines for the position analysed.
struct AnalysisLine {
    int multipv = 1;
    int depth = 0;
    Evaluation score;
    SanLine line;
};

// The end of a bounded search: the engine's move (its SAN; none when it has none) and its
// last lines.
struct AnalysisResult {
    std::optional<uci::UciMove> best;
    QString bestSan;
    QList<AnalysisLine> lines;
    // The position searched, as the "position" command named it.
    QString uciPosition;
    // The search's number, as search() gave it.
    quint64 request = 0;
};

// The engine's view of positions, apart from any game: it owns an engine of its own (started
// on first use from the configuration given), searches one position at a time, and reports what
// the engine says as typed lines from White's side. A new position while a search runs gives
// the old search up first ("stop", then its "bestmove"); nothing of the old position's search
// is reported for the new one. An engine fault ends the activity, is told by failed(), and the
// next request starts a fresh engine.
class AnalysisSession : public QObject {
    Q_OBJECT

public:
    static constexpr int MinLines = 1;
    static constexpr int MaxLines = 5;
    static constexpr int DefaultLines = 3;

    explicit AnalysisSession(QObject* parent = nullptr);
    ~AnalysisSession() override;

    // For every engine started from now on (tests shorten the waits).
    void setEngineBounds(const EngineBounds& bounds) { engineBounds = bounds; }
    // The engine of the next start; a running engine of another program or options is ended
    // first, when the next search is asked for.
    void setEngine(const EngineConfig& config);
    const EngineConfig& engineConfig() const { return config; }
    // How many lines an endless analysis asks for (MultiPV, clamped to 1..5), where the engine
    // offers the option; one line elsewhere. An analysis under way starts again with it.
    void setLineCount(int lines);
    int lineCount() const { return wantedLines; }

    // Searches the record's current position without bound until stop() or another position.
    void analyse(const GameRecord& record);
    // Searches the record's current position within the limits (one line): searched() follows,
    // with the number returned here, which no other search of the session has.
    quint64 search(const GameRecord& record, const uci::SearchLimits& limits);
    // Ends the search asked for or running; the engine stays for the next one.
    void stop();
    // Ends the engine; engineEnded() follows once it has gone.
    void quit();

    // A search is asked for or runs.
    bool isActive() const { return pending.has_value() || current.has_value(); }
    bool isInfinite() const;
    // The engine's process runs.
    bool engineRunning() const;
    // The lines of the position analysed now, by multipv.
    const QList<AnalysisLine>& lines() const { return shown; }
    // The record whose position the lines belong to; empty before any search.
    const std::optional<GameRecord>& analysed() const { return shownRecord; }

signals:
    // lines() changed.
    void linesChanged();
    void searched(const AnalysisResult& result);
    // Each "info" line of the search of the position analysed, with the side to move there.
    void info(const uci::SearchInfo& info, std::uint32_t sideToMove);
    // A line for the text pane: the engine's start, its "info string" remarks.
    void message(const QString& text);
    // The engine failed; the activity has ended.
    void failed(const QString& reason);
    void activeChanged(bool active);
    void engineEnded();

private:
    struct Request {
        GameRecord record;
        uci::SearchLimits limits;
        int lines = 1;
        quint64 id = 0;
    };

    quint64 request(const GameRecord& record, const uci::SearchLimits& limits, int lines);
    void advance();
    void launch();
    void launchEnded(bool ok);
    void takeInfo(const uci::SearchInfo& info);
    void takeBestMove(const uci::BestMove& best);
    void searchCancelled();
    void engineFailed(const QString& reason);
    void dropEngine();
    void setLines(int lines);
    void noteActive();

    EngineBounds engineBounds;
    EngineConfig config;
    int wantedLines = DefaultLines;
    // MultiPV as last set in the engine; 0 before any.
    int engineLines = 0;
    Engine* link = nullptr;
    // The engine's configuration as launched.
    EngineConfig linkConfig;
    QString lastStartText;
    std::optional<Request> pending;
    std::optional<Request> current;
    // The search given up, not yet confirmed by the engine.
    bool cancelling = false;
    QList<AnalysisLine> shown;
    std::optional<GameRecord> shownRecord;
    bool wasActive = false;
    quint64 lastRequest = 0;
};

Q_DECLARE_METATYPE(AnalysisResult)
