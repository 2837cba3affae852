#pragma once

#include "engine.h"

#include <QMainWindow>

#include <memory>

class AnalysisController;
class AnalysisPanel;
class Asker;
class BoardPane;
class EngineInfoTable;
class EvalGraph;
class GameChooser;
class GameController;
class GameDocument;
class GameSounds;
class MessagePane;
class MovesPane;
class QDockWidget;
class QLabel;
class ReviewPane;
class Settings;
class SettingsStore;
class SoundPlayer;
class WindowDialogs;

namespace Ui {
class Quorvel;
}

// The main window: the menus, the board in the middle and the panes around it, each a dock the
// person may move, float, close and bring back from the View menu; the layout is kept with the
// window's geometry. It only builds and wires: the game is the game controller's, the engine's
// view of it the analysis controller's, the game as a file the document's; every pane is a view
// bound to one of them, and every menu entry a call on one of them.
class Quorvel : public QMainWindow {
    Q_OBJECT

public:
    // The smallest window in which the board's coordinates still sit beside its squares.
    static constexpr int MinimumWidth = 640;
    static constexpr int MinimumHeight = 480;
    // At the first start the window takes this share of the screen's available width and
    // height (about 80 % of its area), centred.
    static constexpr double FirstSizeShare = 0.9;
    // The panes' first width beside the board and height under it: what a window's size beyond
    // them goes to the board. A window narrower than NarrowWidth gives the side a third.
    static constexpr int SideWidth = 300;
    static constexpr int NarrowWidth = 900;
    static constexpr int MinimumSideWidth = 200;
    static constexpr int BottomHeight = 110;

    // The panes, by the names their docks carry (and the window's layout keeps).
    enum class Pane { Moves, Analysis, Graph, Review, Messages, EngineOutput };

    explicit Quorvel(QWidget* parent = nullptr);
    ~Quorvel() override;

    // The waits and limits every engine of this window gets (tests shorten them).
    void setEngineBounds(const EngineBounds& bounds);
    GameController* gameController() const { return controller; }
    AnalysisController* analysisController() const { return analysis; }
    // The game in play as a file: Open, Paste, Save, Copy game, a file or a position from the
    // command line, and the save question before the game is set aside.
    GameDocument* document() const { return doc; }
    BoardPane* boardPane() const { return pane; }
    QDockWidget* dock(Pane pane) const;
    // Who answers the window's questions and is told its refusals and failures, and who
    // chooses the files and the game of a list: the window's own dialogs, or others put in
    // (tests answer at once); null puts the window's own back. The window does not own them.
    void setAsker(Asker* asker);
    void setChooser(GameChooser* chooser);
    Asker* asker() const { return ask; }
    GameChooser* chooser() const { return choose; }
    // The player of the game's sounds; the window takes it over (tests put in a recording one).
    void setSoundPlayer(SoundPlayer* player);
    SoundPlayer* soundPlayer() const;

    // Every pane back to its place and size of the first start (View → Reset layout).
    void resetLayout();

signals:
    // The window has closed for good: after Exit, and after any engine it ran has gone.
    void closed();

protected:
    // Engines still running are ended first, with the window already off the screen.
    void closeEvent(QCloseEvent* event) override;

private:
    QDockWidget* addPane(Pane which, const QString& title, QWidget* content);
    void buildMenus();
    void buildViewMenu();
    void bindGame();
    void firstGeometry();
    void updateActions();
    void settingsApplied();
    void notePieces();
    void rememberView();
    // File → New game…, its game started after the save question.
    void newGame();
    void resign();

    Ui::Quorvel* ui;
    SettingsStore* store;
    Settings* settings;
    GameController* controller;
    AnalysisController* analysis;
    std::unique_ptr<WindowDialogs> dialogs;
    Asker* ask = nullptr;
    GameChooser* choose = nullptr;
    GameDocument* doc;
    BoardPane* pane;
    MovesPane* movesPane;
    AnalysisPanel* analysisPanel;
    EvalGraph* evalGraph;
    ReviewPane* reviewPane;
    MessagePane* messages;
    EngineInfoTable* infoTable;
    GameSounds* sounds;
    QDockWidget* docks[6] = {};
    // What the messages say of missing piece pictures at every game; empty when none lack.
    QString pieceNote;
    // Exit was agreed to: the close that follows the engines' end asks nothing.
    bool closingAgreed = false;
};
