/*
 * Builds the main window, wires its parts by signals and slots, and decides when it may close. The
 * constructor makes the objects, places the docks, restores the kept geometry and layout, applies
 * the settings, and only then connects menus and views, so that loading stored values does not
 * write them back. After that, control runs from menu actions to the game controller, the analysis
 * controller or the document, and their signals come back to the panes, the banner and
 * updateActions. The settings store is the shared source of choices: its applied signal runs
 * settingsApplied again.
 */
#include "quorvel.h"
#include "ui_quorvel.h"

#include "about.h"
#include "analysisbinding.h"
#include "analysiscontroller.h"
#include "analysispanel.h"
#include "apppaths.h"
#include "appsettings.h"
#include "board2d.h"
#include "boardbinding.h"
#include "boardpane.h"
#include "engineinfotable.h"
#include "evalgraph.h"
#include "gamecontroller.h"
#include "gamedocument.h"
#include "gamesounds.h"
#include "materiallabel.h"
#include "messagepane.h"
#include "movelist.h"
#include "movespane.h"
#include "newgamedialog.h"
#include "newgames.h"
#include "playerbar.h"
#include "resultbanner.h"
#include "reviewpane.h"
#include "settings.h"
#include "settingsstore.h"
#include "soundplayer.h"
#include "windowdialogs.h"

#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QGuiApplication>

#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The docks' names, which the kept layout refers to: never change one.
const char* const PaneNames[] = {"movesDock",  "analysisDock", "graphDock",
                                 "reviewDock", "messagesDock", "engineOutputDock"};

} // namespace

// Members are initialised in the order the header declares them, and several initialisers use
// earlier ones: the analysis takes the controller, ask and choose point into dialogs, and the
// document takes all three. Moving a declaration in the header can therefore hand out something
// not yet built.
Quorvel::Quorvel(QWidget* parent)
    : QMainWindow(parent), ui(new Ui::Quorvel), store(new SettingsStore(this)),
      settings(new Settings(store, this)), controller(new GameController(this)),
      analysis(new AnalysisController(*controller, this)),
      dialogs(std::make_unique<WindowDialogs>(*this)), ask(dialogs.get()), choose(dialogs.get()),
      doc(new GameDocument(*controller, *ask, *choose, this)), pane(new BoardPane(new Board2D)),
      movesPane(new MovesPane(*controller)), analysisPanel(new AnalysisPanel),
      evalGraph(new EvalGraph), reviewPane(new ReviewPane(*controller, *analysis)),
      messages(new MessagePane(*controller)), infoTable(new EngineInfoTable) {
    ui->setupUi(this);
    setMinimumSize(MinimumWidth, MinimumHeight);
    setDockOptions(AnimatedDocks | AllowNestedDocks | AllowTabbedDocks);
    setCentralWidget(pane);
    // The sounds take the two clocks of the player bars, so the pane has to exist first;
    // setSoundPlayer below in turn needs sounds.
    sounds = new GameSounds(*controller, *pane->playerBar(White)->clock(),
                            *pane->playerBar(Black)->clock(), this);
    setSoundPlayer(new EffectSoundPlayer(
        AppPaths::imagePath(QStringLiteral("media/sounds"), QStringLiteral("media/sounds"))));

    addPane(Pane::Moves, tr("Moves"), movesPane);
    addPane(Pane::Analysis, tr("Analysis"), analysisPanel);
    addPane(Pane::Graph, tr("Evaluation graph"), evalGraph);
    addPane(Pane::Review, tr("Review"), reviewPane);
    addPane(Pane::Messages, tr("Messages"), messages);
    addPane(Pane::EngineOutput, tr("Engine output"), infoTable);
    firstGeometry();
    // The default layout is built first and the kept one laid over it: when restoreState refuses
    // its data, the default simply stays. The docks must already carry their object names, by
    // which restoreState finds them.
    resetLayout();
    restoreState(store->values().windowLayout);

    const SettingsValues& values = store->values();
    // The line count and the two check marks are set before buildMenus runs. The menu reads the
    // count for its own mark, and rememberView is not connected yet, so restoring these values
    // saves nothing.
    analysis->setLineCount(values.analysisLines);
    analysis->setReviewMoveTimeMs(values.reviewMoveTimeMs);
    ui->actionBestMoveArrow->setChecked(values.showBestMoveArrow);
    ui->actionEvalBar->setChecked(values.showEvalBar);
    settingsApplied();
    buildMenus();
    bindGame();

    // Comes after bindGame, so that the gameStarted of this first game already reaches the
    // handlers connected there.
    controller->startPeople();
    // The keys that walk the game work from the start.
    movesPane->moveList()->setFocus();
}

// The analysis was built on the controller, so it is deleted before it. Both are children of the
// window; deleting a child by hand takes it off its parent's list, so QObject does not delete it a
// second time.
Quorvel::~Quorvel() {
    // The engines go first, so that a process still running is ended before anything else.
    delete analysis;
    delete controller;
    delete ui;
}

// Wraps the content in a dock, which takes ownership of it, and files the dock under its Pane
// value. That value indexes both PaneNames and docks, so the enum and the names must keep the same
// order: Pane::Graph is 2 and gets "graphDock".
QDockWidget* Quorvel::addPane(Pane which, const QString& title, QWidget* content) {
    auto* dock = new QDockWidget(title, this);
    dock->setObjectName(QLatin1String(PaneNames[int(which)]));
    dock->setWidget(content);
    docks[int(which)] = dock;
    return dock;
}

QDockWidget* Quorvel::dock(Pane which) const {
    return docks[int(which)];
}

// The move list beside the board with the analysis, the graph and the review below it; the
// messages under the board with the engine's output behind them. Analysis, review and the
// engine's output open when they are wanted; opening one in its area takes no room from the
// board.
void Quorvel::resetLayout() {
    // Taking a dock out of the window hides it but does not delete it, so the docks can be added
    // again from a clean state, in whatever arrangement they were.
    for (QDockWidget* each : docks) {
        each->setFloating(false);
        removeDockWidget(each);
    }
    addDockWidget(Qt::RightDockWidgetArea, dock(Pane::Moves));
    addDockWidget(Qt::RightDockWidgetArea, dock(Pane::Analysis));
    addDockWidget(Qt::RightDockWidgetArea, dock(Pane::Review));
    addDockWidget(Qt::BottomDockWidgetArea, dock(Pane::Messages));
    // The graph goes into the bottom area, and the split puts it to the right of the messages.
    addDockWidget(Qt::BottomDockWidgetArea, dock(Pane::Graph));
    splitDockWidget(dock(Pane::Messages), dock(Pane::Graph), Qt::Horizontal);
    tabifyDockWidget(dock(Pane::Messages), dock(Pane::EngineOutput));
    for (Pane shown : {Pane::Moves, Pane::Messages}) dock(shown)->show();
    // A hidden dock keeps its place in the layout, so a later show() opens it where it was put
    // here.
    for (Pane hidden : {Pane::Analysis, Pane::Graph, Pane::Review, Pane::EngineOutput})
        dock(hidden)->hide();
    // Tabbing laid the engine's output over the messages; raising makes the messages the front tab
    // again.
    dock(Pane::Messages)->raise();
    // A narrow window gives the panes a third of its width, so that the board stays its largest
    // part.
    const int side = width() >= NarrowWidth ? SideWidth : std::max(MinimumSideWidth, width() / 3);
    // A window 1200 wide gives the side 300, one 840 wide gives 280, and the narrowest allowed,
    // 640, gives 213, still above the floor of 200.
    resizeDocks({dock(Pane::Moves)}, {side}, Qt::Horizontal);
    resizeDocks({dock(Pane::Messages)}, {BottomHeight}, Qt::Vertical);
}

// As the person left it; the first time (or off every screen now) most of the screen.
void Quorvel::firstGeometry() {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
    const QRect kept = store->values().windowGeometry;
    // The kept rectangle is used only if it passes the check against the screens' available areas,
    // since a screen may have been unplugged since the last run.
    if (SettingsStore::geometryOnScreen(kept, screens)) {
        setGeometry(kept);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // An available area of 1920 by 1040 gives a window of 1728 by 936. On a small screen the
        // minimum wins: a width of 700 would give 630 and is raised to 640. Without a primary
        // screen the geometry stays as it is.
        const QRect area = screen->availableGeometry();
        const QSize size(std::max(MinimumWidth, int(area.width() * FirstSizeShare)),
                         std::max(MinimumHeight, int(area.height() * FirstSizeShare)));
        setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
    }
}

// Connects the actions made by setupUi. It must run once only, since a second run would connect
// the lambdas again and each click would act twice.
void Quorvel::buildMenus() {
    // The desktop's own quit keys (Ctrl+Q), shown in the menu entry as every shortcut is.
    QList<QKeySequence> quitKeys = QKeySequence::keyBindings(QKeySequence::Quit);
    // Not every platform defines a standard quit key, so the list can be empty.
    if (quitKeys.isEmpty()) quitKeys << QKeySequence(Qt::CTRL | Qt::Key_Q);
    ui->actionExit->setShortcuts(quitKeys);

    connect(ui->actionNew_game_dialog, &QAction::triggered, this, &Quorvel::newGame);
    connect(ui->actionNew_game, &QAction::triggered, this, [this] {
        // maySetGameAside comes before the start, here and in the entries below: when it returns
        // false, the game in play is left alone.
        if (doc->maySetGameAside()) controller->startPeople();
    });
    connect(ui->actionNew_game_against_computer, &QAction::triggered, this, [this] {
        if (doc->maySetGameAside())
            controller->startAgainstEngine(store->values().humanPlaysWhite ? White : Black,
                                           defaultEngineOf(store->values()));
    });
    // The engine of the settings, started twice: one process for each side.
    connect(ui->actionNew_game_engines, &QAction::triggered, this, [this] {
        if (doc->maySetGameAside())
            controller->startEngineMatch(defaultEngineOf(store->values()),
                                         defaultEngineOf(store->values()));
    });
    connect(ui->actionOpen_game, &QAction::triggered, doc, &GameDocument::open);
    connect(ui->actionSave_game, &QAction::triggered, doc, &GameDocument::save);
    connect(ui->actionCopy_position, &QAction::triggered, this, [this] {
        QGuiApplication::clipboard()->setText(QString::fromStdString(controller->record().fen()));
    });
    connect(ui->actionCopy_game, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(QString::fromStdString(doc->pgn())); });
    connect(ui->actionPaste, &QAction::triggered, this,
            [this] { doc->paste(QGuiApplication::clipboard()->text()); });

    connect(ui->actionMove_now, &QAction::triggered, controller, &GameController::moveNow);
    connect(ui->actionStop, &QAction::triggered, controller, &GameController::stop);
    connect(ui->actionTake_back, &QAction::triggered, controller, &GameController::takeBack);
    connect(ui->actionResign, &QAction::triggered, this, &Quorvel::resign);
    connect(ui->actionFlip_board, &QAction::triggered, this,
            [this] { pane->setFlipped(!pane->isFlipped()); });
    // toggled also fires when code changes the mark. A click calls setAnalysing; the
    // analysingChanged that answers sets the mark to the state it already has, which emits
    // nothing, so the circle ends there.
    connect(ui->actionAnalyse, &QAction::toggled, analysis, &AnalysisController::setAnalysing);
    connect(ui->actionHint, &QAction::triggered, analysis, &AnalysisController::askHint);
    connect(ui->actionReviewGame, &QAction::triggered, analysis, &AnalysisController::startReview);
    for (QAction* step : {ui->actionNextMistake, ui->actionPreviousMistake})
        connect(step, &QAction::triggered, this, [this, step] {
            // One handler serves both entries: the last argument is true for the next marked move
            // and false for the previous one.
            const NodeId id =
                nextMarkedMove(controller->tree(), controller->currentLine(),
                               controller->viewedNode(), step == ui->actionNextMistake);
            // NoNode means there is no marked move that way, and the view stays where it is.
            if (id != NoNode) controller->goTo(id);
        });

    connect(ui->actionSettings, &QAction::triggered, settings, &QWidget::show);
    connect(ui->actionEngines, &QAction::triggered, this,
            [this] { openEngineList(*store, *controller, this); });
    connect(ui->actionAbout, &QAction::triggered, this, [this] {
        auto* about = new About(this);
        // Closing deletes it; otherwise each click would keep a hidden dialog until the end.
        about->setAttribute(Qt::WA_DeleteOnClose);
        about->show();
    });
    buildViewMenu();
}

// The panes first, then what the board shows of the analysis, then the layout's reset.
void Quorvel::buildViewMenu() {
    // In the order of the Pane enum, because the loop below uses one index for the texts and the
    // docks.
    const QString texts[] = {tr("&Moves"),  tr("A&nalysis"), tr("Evaluation &graph"),
                             tr("Re&view"), tr("Me&ssages"), tr("Engine &output")};
    // Everything is inserted before the entry that was first until now, so the panes appear in
    // array order above it. In an empty menu this is null, and insertAction then appends.
    QAction* first = ui->menuView->actions().value(0);
    for (int i = 0; i < 6; ++i) {
        // The dock's own action: it is checkable and follows the dock's visibility, so no further
        // wiring is needed to keep the mark right.
        QAction* toggle = docks[i]->toggleViewAction();
        toggle->setText(texts[i]);
        if (Pane(i) == Pane::Graph) toggle->setObjectName(QStringLiteral("actionEvalGraph"));
        ui->menuView->insertAction(first, toggle);
    }
    ui->menuView->insertSeparator(first);
    // An action group is exclusive by default, so checking one count unchecks the others.
    auto* lines = new QActionGroup(this);
    for (int n = AnalysisSession::MinLines; n <= AnalysisSession::MaxLines; ++n) {
        QAction* action = ui->menuAnalysisLines->addAction(QStringLiteral("&%1").arg(n));
        action->setCheckable(true);
        action->setChecked(n == analysis->lineCount());
        action->setActionGroup(lines);
        // triggered fires on a person's choice, not on setChecked. The count is set before
        // rememberView, which reads it back from the analysis.
        connect(action, &QAction::triggered, this, [this, n] {
            analysis->setLineCount(n);
            rememberView();
        });
    }
    for (QAction* toggle : {ui->actionBestMoveArrow, ui->actionEvalBar})
        connect(toggle, &QAction::toggled, this, &Quorvel::rememberView);
    connect(ui->actionResetLayout, &QAction::triggered, this, &Quorvel::resetLayout);
}

// The views follow the game, the analysis and the document.
void Quorvel::bindGame() {
    // Called once, after the panes and the settings are in place. The connections made here last
    // as long as the window.
    bindBoard(*controller, *pane->board());
    bindPlayerBars(*controller, *pane);
    MoveListView::addNavigationKeys(*pane->board(), *controller);
    bindAnalysis(*analysis, *analysisPanel, *pane, *ui->actionBestMoveArrow, *ui->actionEvalBar);
    bindEvalGraph(*controller, *analysis, *evalGraph);

    connect(controller, &GameController::gameStarted, this, [this] {
        infoTable->restart();
        // Repeated at each start for as long as notePieces holds a note.
        if (!pieceNote.isEmpty()) messages->appendPlainText(pieceNote);
        // Turned so that a person playing Black against an engine has Black at the bottom.
        pane->setFlipped(!controller->isHuman(White) && controller->isHuman(Black));
        pane->banner()->hide();
    });
    connect(controller, &GameController::gameEnded, this, [this](GameResult result) {
        pane->banner()->showResult(result, GameController::endText(controller->record()));
    });
    // A reset record that is not finished cannot keep a result on the board; a finished one leaves
    // the banner as it is.
    connect(controller, &GameController::recordReset, this, [this] {
        if (!controller->record().isFinished()) pane->banner()->hide();
    });
    // ask is read when the signal comes, so a later setAsker counts here without a new connection.
    connect(controller, &GameController::startFailed, this,
            [this](const QString& text) { ask->warn(text, controller->lastStartFailure()); });
    // Between two engines the table follows the side that thinks: each search starts it anew.
    connect(controller, &GameController::turnStarted, this, [this](std::uint32_t, bool human) {
        if (!human && !controller->isHuman(White) && !controller->isHuman(Black))
            infoTable->setRowCount(0);
    });
    // The signal gives the side first and showInfo takes it second, so a lambda has to turn them
    // round.
    connect(controller, &GameController::searchInfo, infoTable,
            [this](std::uint32_t side, const uci::SearchInfo& info) {
                infoTable->showInfo(info, side);
            });
    connect(analysis, &AnalysisController::info, infoTable, &EngineInfoTable::showInfo);
    connect(infoTable, &EngineInfoTable::remark, messages, &QPlainTextEdit::appendPlainText);
    connect(analysis, &AnalysisController::message, messages, &QPlainTextEdit::appendPlainText);
    connect(doc, &GameDocument::message, messages, &QPlainTextEdit::appendPlainText);
    connect(reviewPane, &ReviewPane::message, messages, &QPlainTextEdit::appendPlainText);

    // Analysis and review open their panes; the review's Close closes it.
    connect(analysis, &AnalysisController::analysingChanged, this, [this](bool on) {
        // The mark follows the analysis even when something other than the menu entry switched it,
        // and switching off hides the pane too.
        ui->actionAnalyse->setChecked(on);
        dock(Pane::Analysis)->setVisible(on);
    });
    connect(reviewPane, &ReviewPane::showRequested, dock(Pane::Review), &QWidget::show);
    connect(reviewPane, &ReviewPane::closeRequested, dock(Pane::Review), &QWidget::hide);
    connect(analysis, &AnalysisController::reviewFinished, dock(Pane::Graph), &QWidget::show);

    connect(controller, &GameController::stateChanged, this, &Quorvel::updateActions);
    connect(analysis, &AnalysisController::stateChanged, this, &Quorvel::updateActions);
    connect(store, &SettingsStore::applied, this, &Quorvel::settingsApplied);

    // A preview of a line ends with Escape or End; the keys are the board's otherwise.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_End}) {
        auto* end = new QShortcut(QKeySequence(key), this);
        // While enabled, a window shortcut takes its key before the focused widget gets it, so
        // both stay off until a preview begins.
        end->setEnabled(false);
        connect(end, &QShortcut::activated, analysis, &AnalysisController::endPreview);
        connect(analysis, &AnalysisController::previewChanged, end,
                [this, end] { end->setEnabled(analysis->isPreviewing()); });
    }
    // Sets the first state of the menu entries, without waiting for a stateChanged.
    updateActions();
}

void Quorvel::updateActions() {
    ui->actionTake_back->setEnabled(controller->takeBackCount() > 0);
    ui->actionResign->setEnabled(controller->canResign());
    ui->actionMove_now->setEnabled(controller->canMoveNow());
    ui->actionStop->setEnabled(controller->canStop());
    // Stays enabled while analysing even if a new analysis could not be started, as the same entry
    // switches it off.
    ui->actionAnalyse->setEnabled(analysis->canAnalyse() || analysis->isAnalysing());
    ui->actionHint->setEnabled(analysis->canHint());
    ui->actionReviewGame->setEnabled(analysis->canReview());
}

void Quorvel::setEngineBounds(const EngineBounds& bounds) {
    controller->setEngineBounds(bounds);
    analysis->setEngineBounds(bounds);
    infoTable->setMaxRows(bounds.infoRows);
}

// ask is kept non-null, so callers use it unchecked. The document holds an asker of its own and
// must be told as well, or its questions would still go to the previous one.
void Quorvel::setAsker(Asker* asker) {
    ask = asker ? asker : dialogs.get();
    doc->setAsker(*ask);
}

void Quorvel::setChooser(GameChooser* chooser) {
    choose = chooser ? chooser : dialogs.get();
    doc->setChooser(*choose);
}

// The player must not be null, as it is used at once. The stored sound settings are passed on here
// because a new player has not been through settingsApplied.
void Quorvel::setSoundPlayer(SoundPlayer* player) {
    sounds->setPlayer(player);
    player->setEnabled(store->values().sound);
    player->setVolume(store->values().soundVolume);
}

SoundPlayer* Quorvel::soundPlayer() const {
    return sounds->player();
}

void Quorvel::resign() {
    // canResign is tested first, so no question appears when there is nothing to resign.
    if (controller->canResign() && ask->confirm(tr("Resign this game?"))) controller->resign();
}

// open() returns at once, so the game is started from the accepted handler. The question about the
// current game comes only then, and cancelling the dialog asks nothing.
void Quorvel::newGame() {
    const SettingsValues& values = store->values();
    auto* dialog = new NewGameDialog(values.engines, values.timeControl, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The default engine gets the side the person does not play. With no default entry the dialog
    // keeps the seats it came with.
    if (const EngineEntry* chosen = values.engines.defaultEntry())
        dialog->setSeat(values.humanPlaysWhite ? Black : White, chosen->name);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        if (doc->maySetGameAside()) startChosenGame(*dialog, *controller, *store);
    });
    dialog->open();
}

// The board's look, and for the game in progress the person's side, the search limits (a
// search under way is asked again under them) and the play-on option. The engine, its strength
// and the time controls come with the next game.
void Quorvel::settingsApplied() {
    const SettingsValues& values = store->values();
    Board2D* board = pane->board();
    // The look is set before notePieces and the material labels, because both take the board's
    // pieces as they are after it.
    board->setLook(boardLookOf(values));
    notePieces();
    for (const std::uint32_t side : {White, Black})
        pane->playerBar(side)->material()->setPieces(board->pieces());
    board->setAlwaysQueen(values.alwaysQueen);
    // A duration of 0 stands for no animation.
    board->setAnimationDuration(values.animation ? Board2D::AnimationMs : 0);
    controller->setTimeControls(values.timeControl, values.personTimeControl);
    controller->setPlayOnAfterFlag(values.playOnAfterFlag);
    if (SoundPlayer* player = sounds->player()) {
        player->setEnabled(values.sound);
        player->setVolume(values.soundVolume);
    }
    controller->setPersonSide(values.humanPlaysWhite ? White : Black);
    controller->setSearchLimits(searchLimitsOf(values));
    analysis->setEngine(defaultEngineOf(values));
    analysis->setReviewMoveTimeMs(values.reviewMoveTimeMs);
}

// At every game the messages say what the piece folder lacks.
void Quorvel::notePieces() {
    const QString note = missingPiecesNote(store->values(), pane->board()->pieces());
    if (note != pieceNote && !note.isEmpty()) messages->appendPlainText(note);
    pieceNote = note;
}

// The View menu's choices, kept as the person leaves them.
void Quorvel::rememberView() {
    // The store takes all four values together; analysisPanes is not a choice of this menu, so its
    // stored value is handed back unchanged.
    store->rememberView(analysis->lineCount(), ui->actionBestMoveArrow->isChecked(),
                        ui->actionEvalBar->isChecked(), store->values().analysisPanes);
}

// Can run several times for one exit. The first pass asks and saves; if engines still run, the
// window hides, and their end signals call close() again until a pass finds none left. shutDown
// and quit are called on each agreed pass, so both must bear repetition.
void Quorvel::closeEvent(QCloseEvent* event) {
    if (!closingAgreed && !doc->maySetGameAside()) {
        event->ignore();
        return;
    }
    if (!closingAgreed) {
        // Saved on the first agreed pass only, while the window and its docks are still as the
        // person left them. normalGeometry gives the size outside the maximised or full-screen
        // state.
        store->rememberWindowGeometry(normalGeometry());
        store->rememberLayout(saveState());
    }
    closingAgreed = true;
    controller->shutDown();
    analysis->quit();
    if (!controller->enginesRunning() && !analysis->engineRunning()) {
        QMainWindow::closeEvent(event);
        emit closed();
        return;
    }
    // Closed for real once the last engine has gone, within its exit bound.
    connect(controller, &GameController::allEnginesEnded, this, &QWidget::close,
            Qt::UniqueConnection);
    // Either signal may come first; the close it causes checks both again and goes on waiting if
    // the other engine still runs. The unique connections keep repeated passes from adding
    // duplicates.
    connect(analysis, &AnalysisController::engineEnded, this, &QWidget::close,
            Qt::UniqueConnection);
    // Ignoring the event keeps the window object alive to receive those signals, and close() sends
    // a close event to a hidden window too.
    event->ignore();
    hide();
}
