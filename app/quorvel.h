#pragma once

#include "engine.h"
#include "gamerecord.h"
#include "uciline.h"

#include <QMainWindow>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextCursor>

#include <cstdint>
#include <memory>
#include <optional>

class AnalysisPanel;
class AnalysisSession;
class Board2D;
class ClockWidget;
class EvalBar;
class EvalGraph;
class GameReview;
class QDialogButtonBox;
class QProgressBar;
class QShortcut;
class QSplitter;
class QTimer;
struct AnalysisResult;
class Asker;
class GameChooser;
class GameController;
class GameDocument;
class MoveListView;
class PlayerBar;
class ResultBanner;
class SoundPlayer;
class QLabel;
class NewGameDialog;
class Settings;
class SettingsStore;
struct BoardLook;
struct EngineConfig;
class WindowDialogs;

namespace Ui {
class Quorvel;
}

// The main window: menus, side labels, the engine's text pane and information table, and the
// board. It holds the wiring: the menus call the game controller, and the controller's signals
// reach the views. The game itself is the controller's.
class Quorvel : public QMainWindow {
    Q_OBJECT

public:
    explicit Quorvel(QWidget* parent = nullptr);
    ~Quorvel() override;

    // The smallest window in which the board's coordinates still sit beside its squares.
    static constexpr int MinimumWidth = 640;
    static constexpr int MinimumHeight = 480;

    // The waits and limits every engine of this window gets (tests shorten them).
    void setEngineBounds(const EngineBounds& bounds);
    // The game shown.
    GameController* gameController() const { return controller; }
    // The player of the game's sounds; the window takes it over (tests put in a recording one).
    void setSoundPlayer(SoundPlayer* player);
    SoundPlayer* soundPlayer() const { return sounds; }

    // The game in play as a file: Open, Paste, Save, Copy game, a file or a position from the
    // command line, and the save question before the game is set aside.
    GameDocument* document() const { return doc; }
    // Who answers the window's questions and is told its refusals and failures, and who
    // chooses the files and the game of a list: the window's own dialogs, or others put in
    // (tests answer at once); null puts the window's own back. The window does not own them.
    void setAsker(Asker* asker);
    void setChooser(GameChooser* chooser);
    Asker* asker() const { return ask; }
    GameChooser* chooser() const { return choose; }

    // The engine of analysis and hints, apart from the game's.
    AnalysisSession* analysisSession() const { return analysis; }
    // A hint searches this long.
    static constexpr int HintMoveTimeMs = 1000;
    static constexpr int HintDepth = 30;
    // The analysis views follow the engine at most this often, however fast it reports.
    static constexpr int AnalysisViewMs = 100;

signals:
    // The window has closed for good: after Exit, and after any engine it ran has gone.
    void closed();

protected:
    // Engines still running are ended first, with the window already off the screen.
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void showRightText(const QString& message);
    void showSearchInfo(const uci::SearchInfo& info);
    void changeLabel(const bool& label, const QString& text);
    void showSettings();
    void showEngines();
    // File → New game…: the dialog, preset to the person against the default engine.
    void newGame();
    void showAbout();
    void startEngine();
    void againstHuman();
    void engineMatch();
    void takeBack();
    void resign();
    void flipBoard();
    void updateGameActions();
    void moveNow();
    void stopGame();
    void copyPosition();
    void copyGame();
    void pasteGame();

private:
    // Analysis, the hint, the panes below the board and the View menu.
    void setUpAnalysis();
    void setUpPanes();
    // The position analysed and hinted: the one the board shows of the game.
    GameRecord analysedRecord() const;
    // Analysis needs the board to itself: only between two people.
    bool canAnalyse() const;
    void setAnalysing(bool on);
    // A move, a take-back, a new or pasted game: analysis starts again on the new position,
    // a hint goes.
    void analysisFollowsGame();
    void analysisFollowsView();
    void showAnalysis();
    void askHint();
    void showHint(const AnalysisResult& result);
    void clearHint();
    void previewLine(const QList<uci::UciMove>& moves, int line, int move);
    void endPreview();
    void updateAnalysisActions();
    void analysisFailed(const QString& reason);
    void rememberPanes();

    // Game → Review game, its pane, the keys to the marked moves, and the evaluation graph.
    void setUpReview();
    void startReview();
    void reviewProgress(int done, int total);
    void reviewFinished();
    void reviewEnded(const QString& text);
    void closeReviewPane();
    void goToMarkedMove(bool forward);
    void showGraphPly();
    void updateReviewActions();
    // A line of the engine's search with the side to move of its position, whose scores the
    // table shows from White's side.
    void showEngineInfo(const uci::SearchInfo& info, std::uint32_t sideToMove);

    void clearPanes();
    // The side's name, or "Starting …" while its engine starts.
    void showSideLabel(std::uint32_t side);
    // A start that failed: the controller's text and the engine's reason, in a box of the window.
    void tellStartFailed(const QString& text);
    void setBottomHeader(const QList<uci::InfoField>& fields);
    void addBottomRow(const uci::SearchInfo& info, std::uint32_t sideToMove);
    void settingsApplied();
    EngineConfig engineConfig() const;
    void startNewGame(const NewGameDialog& dialog);
    uci::SearchLimits searchLimits() const;
    BoardLook boardLook() const;
    // The time controls and the play-on option of the settings, for the next game.
    void applyTimeControls();

    // The document's save question: whether the game in play may give way.
    bool maySetGameAside();

    // The end of the game over the board, and the pane's line for it, which a take-back that
    // reopens the game removes.
    void bindEndOfGame();
    void dropEndLine();
    ResultBanner* banner = nullptr;
    QTextCursor endLine;
    // Exit was agreed to: the close that follows the engines' end asks nothing.
    bool closingAgreed = false;

    // Options → Engines…, created in code.
    QAction* enginesAction = nullptr;
    // File → New game…, created in code.
    QAction* newGameAction = nullptr;

    Ui::Quorvel* ui;
    SettingsStore* store;
    Settings* settings;
    GameController* controller;
    Board2D* board;
    MoveListView* moveList;
    // Says that an earlier position is shown while an engine plays.
    QLabel* earlierMark;
    ClockWidget* clocks[2];
    // Each side's name and material, by side.
    PlayerBar* bars[2] = {};
    SoundPlayer* sounds = nullptr;
    // The game's end has been heard with the move that ended it.
    bool endSounded = false;
    // What the pane says of missing piece pictures at every game; empty when none are missing.
    QString pieceNote;
    void notePieces();
    QStringList columnNames;
    // The engines' "info string" remarks told in the pane in this game; beyond this many, an
    // engine that makes every remark new tells no more.
    static constexpr int MaxRemarksKept = 200;
    QSet<QString> remarksShown;
    EngineBounds engineBounds;
    bool scrollPending = false;
    std::unique_ptr<WindowDialogs> dialogs;
    Asker* ask = nullptr;
    GameChooser* choose = nullptr;
    GameDocument* doc = nullptr;

    AnalysisSession* analysis = nullptr;
    AnalysisPanel* analysisPanel = nullptr;
    EvalBar* evalBar = nullptr;
    QSplitter* panes = nullptr;
    QMenu* viewMenu = nullptr;
    QAction* analyseAction = nullptr;
    QAction* hintAction = nullptr;
    QAction* arrowAction = nullptr;
    QAction* evalBarAction = nullptr;
    QList<QAction*> lineActions;
    QShortcut* previewEnds[2] = {};
    QTimer* analysisView = nullptr;
    bool previewing = false;
    // The hint asked for the position of this "position" command, and the move it gave.
    QString hintPosition;
    std::optional<uci::UciMove> hintMove;

    GameReview* review = nullptr;
    QWidget* reviewPane = nullptr;
    QLabel* reviewStatus = nullptr;
    QProgressBar* reviewBar = nullptr;
    QLabel* reviewSummary = nullptr;
    QDialogButtonBox* reviewButtons = nullptr;
    QAction* reviewAction = nullptr;
    QAction* nextMistakeAction = nullptr;
    QAction* previousMistakeAction = nullptr;
    EvalGraph* evalGraph = nullptr;
    QAction* evalGraphAction = nullptr;
    // The panes' kept sizes are applied at the first show.
    bool panesRestored = false;
};
