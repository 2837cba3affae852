#include "quorvel.h"
#include "ui_quorvel.h"

#include "about.h"
#include "analysis.h"
#include "analysispanel.h"
#include "apppaths.h"
#include "board2d.h"
#include "boardbinding.h"
#include "clockbinding.h"
#include "clockwidget.h"
#include "enginelistdialog.h"
#include "evalbar.h"
#include "evalgraph.h"
#include "review.h"
#include "gamecontroller.h"
#include "gamedocument.h"
#include "material.h"
#include "materiallabel.h"
#include "movelist.h"
#include "playerbar.h"
#include "resultbanner.h"
#include "newgamedialog.h"
#include "settings.h"
#include "settingsstore.h"
#include "soundplayer.h"
#include "windowdialogs.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QProgressBar>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTableWidgetItem>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// Room beside a column head's text in the information table: the style's margins and the sort
// arrow's place.
constexpr int HeadPadding = 16;

// The column names of an "info" line: the names of its values.
QStringList columnNamesOf(const QList<uci::InfoField>& fields) {
    QStringList names;
    for (const uci::InfoField& field : fields) names << field.name;
    return names;
}

// What a line shows in a column other than the score's: the value of that name.
QString cellValue(const QList<uci::InfoField>& fields, const QString& column) {
    for (const uci::InfoField& field : fields)
        if (field.name == column) return field.value;
    return {};
}

} // namespace

Quorvel::Quorvel(QWidget* parent)
    : QMainWindow(parent), ui(new Ui::Quorvel), store(new SettingsStore(this)),
      settings(new Settings(store, this)), controller(new GameController(this)),
      board(new Board2D), moveList(new MoveListView(*controller)), earlierMark(new QLabel),
      clocks{new ClockWidget, new ClockWidget} {
    ui->setupUi(this);
    // The move list beside the board, the pane of messages under it.
    auto* side = new QSplitter(Qt::Vertical);
    side->setObjectName(QStringLiteral("sideSplitter"));
    side->setChildrenCollapsible(false);
    auto* listBox = new QWidget;
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(2);
    earlierMark->setObjectName(QStringLiteral("earlierMark"));
    earlierMark->setText(tr("Earlier position: press End to return to the game"));
    earlierMark->setWordWrap(true);
    earlierMark->setStyleSheet(
        QStringLiteral("QLabel { background: #fff3b0; color: #5a4500; padding: 3px; }"));
    earlierMark->hide();
    listLayout->addWidget(earlierMark);
    listLayout->addWidget(moveList);
    ui->gridLayout->removeWidget(ui->right);
    side->addWidget(listBox);
    side->addWidget(ui->right);
    side->setStretchFactor(0, 3);
    side->setStretchFactor(1, 2);
    ui->gridLayout->addWidget(side, 1, 4, 1, 4);
    setMinimumSize(MinimumWidth, MinimumHeight);
    // The names and the material beside them never take width from the board.
    bars[White] = new PlayerBar(ui->labelWhite, White, ui->gridLayout);
    bars[Black] = new PlayerBar(ui->labelBlack, Black, ui->gridLayout);
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
    if (SettingsStore::geometryOnScreen(store->values().windowGeometry, screens))
        setGeometry(store->values().windowGeometry);

    // The board shows the controller's game and hands it the person's moves.
    board->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui->gridLayout->addWidget(board, 0, 0, 2, 1);
    board->setLook(boardLook());
    notePieces();
    board->setAlwaysQueen(store->values().alwaysQueen);
    board->setAnimationDuration(store->values().animation ? Board2D::AnimationMs : 0);
    controller->setSearchLimits(searchLimits());
    applyTimeControls();
    bindBoard(*controller, *board);
    MoveListView::addNavigationKeys(*board, *controller);
    const auto showEarlierMark = [this] {
        earlierMark->setVisible(controller->viewsEarlierPosition());
    };
    connect(controller, &GameController::viewChanged, this, showEarlierMark);
    connect(controller, &GameController::stateChanged, this, showEarlierMark);
    // Each side's clock under its name and material.
    clocks[White]->setObjectName(QStringLiteral("clockWhite"));
    clocks[Black]->setObjectName(QStringLiteral("clockBlack"));
    placeUnder(*ui->gridLayout, *bars[White], *clocks[White]);
    placeUnder(*ui->gridLayout, *bars[Black], *clocks[Black]);
    bindClocks(*controller, *clocks[White], *clocks[Black]);
    for (PlayerBar* bar : bars) bar->material()->setPieces(board->pieces());
    const auto showMaterial = [this] {
        const Material material = materialOf(controller->viewedPosition());
        for (PlayerBar* bar : bars) bar->material()->setMaterial(material);
    };
    connect(controller, &GameController::moveMade, this, showMaterial);
    connect(controller, &GameController::recordReset, this, showMaterial);
    connect(controller, &GameController::viewChanged, this, showMaterial);

    // One sound a move, the person's and the engine's; the end of a game without a move (a
    // resignation) sounds on its own.
    setSoundPlayer(new EffectSoundPlayer(
        AppPaths::imagePath(QStringLiteral("media/sounds"), QStringLiteral("media/sounds"))));
    connect(controller, &GameController::moveMade, this, [this] {
        const std::optional<Sound> sound = soundForLastMove(controller->record());
        endSounded = sound == Sound::GameEnd;
        if (sound) sounds->play(*sound);
    });
    connect(controller, &GameController::recordReset, this, [this] { endSounded = false; });
    // A person hears that their time runs short; an engine's clock is its own business.
    for (const std::uint32_t side : {White, Black})
        connect(clocks[side], &ClockWidget::ranLow, this, [this, side] {
            if (controller->isHuman(side)) sounds->play(Sound::LowTime);
        });
    connect(controller, &GameController::gameEnded, this, [this] {
        if (!endSounded) sounds->play(Sound::GameEnd);
        endSounded = true;
    });

    // The desktop's own quit keys (Ctrl+Q), shown in the menu entry as every shortcut is.
    QList<QKeySequence> quitKeys = QKeySequence::keyBindings(QKeySequence::Quit);
    if (quitKeys.isEmpty()) quitKeys << QKeySequence(Qt::CTRL | Qt::Key_Q);
    ui->actionExit->setShortcuts(quitKeys);

    // Questions, refusals and the choice of files and games go through the window's dialogs;
    // files through the document.
    dialogs = std::make_unique<WindowDialogs>(*this);
    ask = dialogs.get();
    choose = dialogs.get();
    doc = new GameDocument(*controller, *ask, *choose, this);
    connect(doc, &GameDocument::message, this, &Quorvel::showRightText);

    // The menus call the controller.
    connect(ui->actionSettings, &QAction::triggered, this, &Quorvel::showSettings);
    enginesAction = new QAction(tr("&Engines…"), this);
    enginesAction->setObjectName(QStringLiteral("actionEngines"));
    ui->menuOptions->addAction(enginesAction);
    connect(enginesAction, &QAction::triggered, this, &Quorvel::showEngines);
    // The three entries below it still start their games at once.
    newGameAction = new QAction(tr("New &game…"), this);
    newGameAction->setObjectName(QStringLiteral("actionNew_game_dialog"));
    newGameAction->setShortcut(QKeySequence::New);
    ui->menuFile->insertAction(ui->actionNew_game_against_computer, newGameAction);
    connect(newGameAction, &QAction::triggered, this, &Quorvel::newGame);
    connect(ui->actionAbout, &QAction::triggered, this, &Quorvel::showAbout);
    connect(ui->actionNew_game, &QAction::triggered, this, &Quorvel::againstHuman);
    connect(ui->actionNew_game_against_computer, &QAction::triggered, this, &Quorvel::startEngine);
    connect(ui->actionNew_game_engines, &QAction::triggered, this, &Quorvel::engineMatch);
    connect(ui->actionMove_now, &QAction::triggered, this, &Quorvel::moveNow);
    connect(ui->actionStop, &QAction::triggered, this, &Quorvel::stopGame);
    connect(ui->actionOpen_game, &QAction::triggered, doc, [this] { doc->open(); });
    connect(ui->actionSave_game, &QAction::triggered, doc, [this] { doc->save(); });
    connect(ui->actionCopy_position, &QAction::triggered, this, &Quorvel::copyPosition);
    connect(ui->actionCopy_game, &QAction::triggered, this, &Quorvel::copyGame);
    connect(ui->actionPaste, &QAction::triggered, this, &Quorvel::pasteGame);
    connect(ui->actionTake_back, &QAction::triggered, this, &Quorvel::takeBack);
    connect(ui->actionResign, &QAction::triggered, this, &Quorvel::resign);
    connect(ui->actionFlip_board, &QAction::triggered, this, &Quorvel::flipBoard);

    // The controller's news reaches the views.
    connect(controller, &GameController::gameStarted, this, [this] {
        clearPanes();
        if (!pieceNote.isEmpty()) showRightText(pieceNote);
        showSideLabel(White);
        showSideLabel(Black);
        // Turned so that a person playing Black against an engine has Black at the bottom.
        board->setFlipped(!controller->isHuman(White) && controller->isHuman(Black));
    });
    connect(controller, &GameController::message, this, &Quorvel::showRightText);
    // Between two engines the table follows the side that thinks: each search starts it anew.
    connect(controller, &GameController::turnStarted, this, [this](std::uint32_t, bool human) {
        if (!human && !controller->isHuman(White) && !controller->isHuman(Black))
            ui->bottom->setRowCount(0);
    });
    connect(controller, &GameController::searchInfo, this,
            [this](std::uint32_t side, const uci::SearchInfo& info) { showEngineInfo(info, side); });
    connect(controller, &GameController::playerNameChanged, this,
            [this](std::uint32_t side, const QString&) { showSideLabel(side); });
    connect(controller, &GameController::playerFailed, this, [this](std::uint32_t side) {
        changeLabel(side == Black, tr("%1 (failed)").arg(controller->playerName(side)));
    });
    connect(controller, &GameController::startFailed, this, &Quorvel::tellStartFailed);
    connect(controller, &GameController::stateChanged, this, &Quorvel::updateGameActions);
    connect(store, &SettingsStore::applied, this, &Quorvel::settingsApplied);
    bindEndOfGame();
    setUpAnalysis();
    setUpReview();

    againstHuman();
    // The keys that walk the game work from the start.
    moveList->setFocus();
}

Quorvel::~Quorvel() {
    // The engines go first, so that a process still running is ended before anything else.
    delete controller;
    controller = nullptr;
    delete ui;
}

void Quorvel::setSoundPlayer(SoundPlayer* player) {
    delete sounds;
    sounds = player;
    sounds->setParent(this);
    sounds->setEnabled(store->values().sound);
    sounds->setVolume(store->values().soundVolume);
}

void Quorvel::setAsker(Asker* asker) {
    ask = asker ? asker : dialogs.get();
    doc->setAsker(*ask);
}

void Quorvel::setChooser(GameChooser* chooser) {
    choose = chooser ? chooser : dialogs.get();
    doc->setChooser(*choose);
}

void Quorvel::setEngineBounds(const EngineBounds& bounds) {
    engineBounds = bounds;
    controller->setEngineBounds(bounds);
    analysis->setEngineBounds(bounds);
}

void Quorvel::showEvent(QShowEvent* event) {
    if (!panesRestored) {
        panesRestored = true;
        panes->restoreState(store->values().analysisPanes);
    }
    QMainWindow::showEvent(event);
}

void Quorvel::closeEvent(QCloseEvent* event) {
    if (!closingAgreed && !maySetGameAside()) {
        event->ignore();
        return;
    }
    closingAgreed = true;
    store->rememberWindowGeometry(normalGeometry());
    rememberPanes();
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
    connect(analysis, &AnalysisSession::engineEnded, this, &QWidget::close, Qt::UniqueConnection);
    event->ignore();
    hide();
}

void Quorvel::showRightText(const QString& message) {
    if (ui->right)
        ui->right->appendPlainText(message);
    else
        qDebug() << "Error: QPlaintext 'right' not initialized!";
}

void Quorvel::showSearchInfo(const uci::SearchInfo& info) {
    showEngineInfo(info, White);
}

// A remark goes to the pane, and a line of progress alone (the move searched now) makes no row:
// both would only be blank rows under the table's columns.
void Quorvel::showEngineInfo(const uci::SearchInfo& info, std::uint32_t sideToMove) {
    // Engines repeat their remarks at every search (Stockfish its network): each once a game.
    if (!info.text.isEmpty() && !remarksShown.contains(info.text) &&
        remarksShown.size() < MaxRemarksKept) {
        remarksShown.insert(info.text);
        showRightText(info.text);
    }
    const bool progressOnly =
        info.currmove && info.pv.isEmpty() && info.score.unit == uci::Score::Unit::None;
    QList<uci::InfoField> fields;
    for (const uci::InfoField& field : info.fields)
        if (field.name != QLatin1String("string")) fields << field;
    if (fields.isEmpty() || progressOnly) return;
    if (columnNames.isEmpty()) {
        setBottomHeader(fields);
    } else if (columnNames.size() == 1) {
        // A one-name header is usually a remark; the next line's names replace it.
        columnNames.clear();
        setBottomHeader(fields);
    }
    addBottomRow(info, sideToMove);
}

void Quorvel::setBottomHeader(const QList<uci::InfoField>& fields) {
    columnNames << columnNamesOf(fields);
    QTableWidget* table = ui->bottom;
    table->setColumnCount(int(columnNames.size()));
    const int count = table->columnCount();
    int used = 0;
    for (int i = 0; i < count; ++i) {
        // Scores are shown from White's side, whatever the engine's own view.
        const QString& name = columnNames.at(i);
        const QString head = name.startsWith(QLatin1String("score")) ? tr("Score (White)") : name;
        table->setHorizontalHeaderItem(i, new QTableWidgetItem(head));
        // Narrow columns for the numbers, but never narrower than their heads.
        const int width = std::max(
            60, table->horizontalHeader()->fontMetrics().horizontalAdvance(head) + HeadPadding);
        if (i != count - 1) {
            table->setColumnWidth(i, width);
            used += width;
        } else {
            table->setColumnWidth(i, std::max(width, table->width() - used));
        }
    }
}

void Quorvel::addBottomRow(const uci::SearchInfo& info, std::uint32_t sideToMove) {
    QTableWidget* table = ui->bottom;
    const int row = table->rowCount();
    table->insertRow(row);
    for (int column = 0; column < columnNames.size(); ++column) {
        const QString& name = columnNames.at(column);
        const QString value = name.startsWith(QLatin1String("score"))
                                  ? evaluationText(whiteEvaluation(info.score, sideToMove))
                                  : cellValue(info.fields, name);
        if (!value.isEmpty()) table->setItem(row, column, new QTableWidgetItem(value));
    }
    // Only the newest rows are kept, whatever an engine prints in a long game.
    while (table->rowCount() > engineBounds.infoRows) table->removeRow(0);
    // The table is only a few rows high: keep the newest search information in view. Scrolling
    // lays out the whole table, so the rows of one burst of engine output share one scroll.
    if (!scrollPending) {
        scrollPending = true;
        QTimer::singleShot(0, this, [this] {
            scrollPending = false;
            ui->bottom->scrollToBottom();
        });
    }
}

void Quorvel::showSideLabel(std::uint32_t side) {
    const auto* seat = qobject_cast<const EnginePlayer*>(controller->player(side));
    if (seat && seat->engine()->displayName().isEmpty() && !seat->engine()->hasEnded())
        changeLabel(side == Black, tr("Starting %1…").arg(seat->startingName()));
    else
        changeLabel(side == Black, controller->playerName(side));
}

void Quorvel::tellStartFailed(const QString& text) {
    ask->warn(text, controller->lastStartFailure());
}

void Quorvel::changeLabel(const bool& label, const QString& text) {
    if (label)
        ui->labelBlack->setText(text);
    else
        ui->labelWhite->setText(text);
}

void Quorvel::showSettings() {
    settings->show();
}

// The list goes to the store on OK; the game in play keeps its engines until the next one.
void Quorvel::showEngines() {
    auto* dialog = new EngineListDialog(store->values().engines, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &EngineListDialog::buttonPressed, this,
            [this](const QString& path, const QString& option) {
                for (const std::uint32_t side : {White, Black})
                    if (const auto* seat =
                            qobject_cast<const EnginePlayer*>(controller->player(side));
                        seat && seat->config().path == path)
                        seat->engine()->setOption(option);
            });
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        SettingsValues values = store->values();
        values.engines = dialog->list();
        const EngineEntry* chosen = values.engines.defaultEntry();
        values.enginePath = chosen ? chosen->path : QString();
        store->apply(values);
    });
    dialog->open();
}

void Quorvel::newGame() {
    const SettingsValues& values = store->values();
    auto* dialog = new NewGameDialog(values.engines, values.timeControl, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (const EngineEntry* chosen = values.engines.defaultEntry())
        dialog->setSeat(values.humanPlaysWhite ? Black : White, chosen->name);
    connect(dialog, &QDialog::accepted, this, [this, dialog] { startNewGame(*dialog); });
    dialog->open();
}

void Quorvel::startNewGame(const NewGameDialog& dialog) {
    // Even from the current position a new game begins: the record's comments and tags go.
    if (!maySetGameAside()) return;
    // The control chosen becomes the settings' own, as the General tab would set it.
    if (const std::optional<TimeControl> control = dialog.timeControl();
        control && *control != store->values().timeControl) {
        SettingsValues values = store->values();
        values.timeControl = *control;
        store->apply(values);
    }
    std::optional<EngineConfig> seats[2];
    for (const std::uint32_t side : {White, Black})
        if (const std::optional<EngineEntry> entry = dialog.seat(int(side)))
            seats[side] =
                EngineConfig(entry->path, store->values().strength, entry->options, entry->name);
    const bool withEngine = seats[White] || seats[Black];
    switch (dialog.start()) {
    case NewGameDialog::Start::Standard:
        // A game opened before would be played on: this one starts afresh.
        controller->startPeople();
        if (withEngine) controller->startGame(seats[White], seats[Black]);
        return;
    case NewGameDialog::Start::Current:
    case NewGameDialog::Start::Fen: {
        GameRecord record = controller->record();
        if (dialog.start() == NewGameDialog::Start::Fen &&
            !record.restart(dialog.fen().toStdString()))
            return;
        // Between people a game loaded goes on from where it stands; an engine joining plays
        // it on from there.
        controller->loadGame(record, {}, {});
        if (withEngine) controller->startGame(seats[White], seats[Black]);
        return;
    }
    }
}

void Quorvel::showAbout() {
    auto* about = new About(this);
    // Closing deletes it; otherwise each click would keep a hidden dialog until the window goes.
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
}

// A piece folder that lacks pictures (it changed since it was chosen, or the settings file was
// written by hand): our own pictures stand in for them, and the pane says so at every game.
void Quorvel::notePieces() {
    const QStringList missing = board->pieces().missing();
    // The default folder without any pictures is the usual case of a run directory: our own set
    // is then simply the set.
    const QString chosen = store->values().piecePath;
    const bool defaultFolder = chosen.isEmpty() || chosen == QLatin1String("media");
    const QString note =
        missing.isEmpty() || (defaultFolder && missing.size() == 12)
            ? QString()
            : tr("The piece folder %1 lacks %2; Quorvel's own pictures stand in for them.")
                  .arg(QDir::toNativeSeparators(boardLook().pieceFolder),
                       missing.join(QStringLiteral(", ")));
    if (note != pieceNote && !note.isEmpty()) showRightText(note);
    pieceNote = note;
}

void Quorvel::clearPanes() {
    ui->bottom->setRowCount(0);
    ui->bottom->setColumnCount(0);
    ui->right->clear();
    columnNames.clear();
    remarksShown.clear();
}

// The default entry of the engine list: its program, its options and its name.
EngineConfig Quorvel::engineConfig() const {
    const SettingsValues& values = store->values();
    if (const EngineEntry* entry = values.engines.defaultEntry())
        return {entry->path, values.strength, entry->options, entry->name};
    return {values.enginePath, values.strength, {}, {}};
}

uci::SearchLimits Quorvel::searchLimits() const {
    // A time read from a hand-edited file must not overflow into a negative one.
    const qint64 moveTimeMs =
        std::clamp<qint64>(qint64(store->values().time) * 1000, INT_MIN, INT_MAX);
    return {store->values().depth, int(moveTimeMs)};
}

BoardLook Quorvel::boardLook() const {
    const SettingsValues& values = store->values();
    BoardLook look;
    look.lightColour = values.wSqColor;
    look.darkColour = values.bSqColor;
    look.lightIsColour = values.sWSqColor;
    look.darkIsColour = values.sBSqColor;
    // Relative paths are found from the working folder first, then in the data folder; the
    // images beside the program stand in for paths that lead nowhere.
    look.lightImage = AppPaths::imagePath(values.wSqPath, QStringLiteral("media/wsq.png"));
    look.darkImage = AppPaths::imagePath(values.bSqPath, QStringLiteral("media/bsq.png"));
    look.pieceFolder = AppPaths::imagePath(values.piecePath, QStringLiteral("media"));
    look.font = values.font;
    return look;
}

// The board's look, and for the game in progress the person's side, the search limits (a
// search under way is asked again under them) and the play-on option. The engine, its
// strength and the time controls come with the next game.
void Quorvel::settingsApplied() {
    board->setLook(boardLook());
    notePieces();
    for (PlayerBar* bar : bars) bar->material()->setPieces(board->pieces());
    board->setAlwaysQueen(store->values().alwaysQueen);
    applyTimeControls();
    board->setAnimationDuration(store->values().animation ? Board2D::AnimationMs : 0);
    sounds->setEnabled(store->values().sound);
    sounds->setVolume(store->values().soundVolume);
    controller->setPersonSide(store->values().humanPlaysWhite ? White : Black);
    controller->setSearchLimits(searchLimits());
    analysis->setEngine(engineConfig());
}

void Quorvel::applyTimeControls() {
    const SettingsValues& values = store->values();
    controller->setTimeControls(values.timeControl, values.personTimeControl);
    controller->setPlayOnAfterFlag(values.playOnAfterFlag);
}

void Quorvel::startEngine() {
    if (!maySetGameAside()) return;
    controller->startAgainstEngine(store->values().humanPlaysWhite ? White : Black, engineConfig());
}

void Quorvel::againstHuman() {
    if (!maySetGameAside()) return;
    controller->startPeople();
}

// The engine of the settings, started twice: one process for each side.
void Quorvel::engineMatch() {
    if (!maySetGameAside()) return;
    controller->startEngineMatch(engineConfig(), engineConfig());
}

void Quorvel::takeBack() {
    controller->takeBack();
}

void Quorvel::resign() {
    if (!controller->canResign()) return;
    if (ask->confirm(tr("Resign this game?"))) controller->resign();
}

void Quorvel::moveNow() {
    controller->moveNow();
}

void Quorvel::stopGame() {
    controller->stop();
}

void Quorvel::flipBoard() {
    board->setFlipped(!board->isFlipped());
    evalBar->setFlipped(board->isFlipped());
}

void Quorvel::updateGameActions() {
    ui->actionTake_back->setEnabled(controller->takeBackCount() > 0);
    ui->actionResign->setEnabled(controller->canResign());
    ui->actionMove_now->setEnabled(controller->canMoveNow());
    ui->actionStop->setEnabled(controller->canStop());
    updateAnalysisActions();
}

void Quorvel::pasteGame() {
    doc->paste(QGuiApplication::clipboard()->text());
}

bool Quorvel::maySetGameAside() {
    return doc->maySetGameAside();
}

void Quorvel::bindEndOfGame() {
    banner = new ResultBanner(board);
    connect(controller, &GameController::gameStarted, this, [this] {
        banner->hide();
        endLine = {};
    });
    connect(controller, &GameController::gameEnded, this, [this](GameResult result) {
        // The controller has just told the end in the pane: its last line.
        endLine = QTextCursor(ui->right->document()->lastBlock());
        banner->showResult(result, GameController::endText(controller->record()));
    });
    connect(controller, &GameController::recordReset, this, [this] {
        if (controller->record().isFinished()) return;
        banner->hide();
        dropEndLine();
    });
}

void Quorvel::dropEndLine() {
    if (endLine.isNull()) return;
    QTextCursor line = endLine;
    endLine = {};
    if (line.block().blockNumber() == 0 && line.block().next().isValid()) {
        // The first line goes with the line break after it.
        line.movePosition(QTextCursor::StartOfBlock);
        line.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    } else {
        // Any other with the line break before it.
        line.select(QTextCursor::BlockUnderCursor);
    }
    line.removeSelectedText();
}

void Quorvel::copyPosition() {
    QGuiApplication::clipboard()->setText(QString::fromStdString(controller->record().fen()));
}

void Quorvel::copyGame() {
    QGuiApplication::clipboard()->setText(QString::fromStdString(doc->pgn()));
}

// The session, the panel and the bar are made here; the controller's news reaches them.
void Quorvel::setUpAnalysis() {
    analysis = new AnalysisSession(this);
    analysis->setEngineBounds(engineBounds);
    analysis->setEngine(engineConfig());
    analysis->setLineCount(store->values().analysisLines);
    analysisPanel = new AnalysisPanel;
    analysisPanel->hide();
    evalBar = new EvalBar;
    evalBar->setObjectName(QStringLiteral("evalBar"));
    evalBar->hide();
    // The bar stands left of the board, in the board's own cell.
    auto* boardCell = new QWidget;
    boardCell->setObjectName(QStringLiteral("boardCell"));
    boardCell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* cellLayout = new QHBoxLayout(boardCell);
    cellLayout->setContentsMargins(0, 0, 0, 0);
    cellLayout->setSpacing(4);
    // The item that held the board is ours to delete.
    delete ui->gridLayout->replaceWidget(board, boardCell);
    cellLayout->addWidget(evalBar);
    cellLayout->addWidget(board);
    setUpPanes();

    analysisView = new QTimer(this);
    analysisView->setSingleShot(true);
    analysisView->setInterval(AnalysisViewMs);
    connect(analysisView, &QTimer::timeout, this, &Quorvel::showAnalysis);
    connect(analysis, &AnalysisSession::linesChanged, this, [this] {
        // The first lines of a position at once, the rest at the view's pace.
        if (analysisPanel->lines().isEmpty() || analysis->lines().isEmpty())
            showAnalysis();
        else if (!analysisView->isActive())
            analysisView->start();
    });
    connect(analysis, &AnalysisSession::info, this, &Quorvel::showEngineInfo);
    connect(analysis, &AnalysisSession::message, this, &Quorvel::showRightText);
    connect(analysis, &AnalysisSession::failed, this, &Quorvel::analysisFailed);
    connect(analysis, &AnalysisSession::searched, this, &Quorvel::showHint);
    connect(analysisPanel, &AnalysisPanel::movePicked, this, &Quorvel::previewLine);

    // Game: Analyse position (toggled) and Hint.
    ui->menuGame->addSeparator();
    analyseAction = ui->menuGame->addAction(tr("&Analyse position"));
    analyseAction->setObjectName(QStringLiteral("actionAnalyse"));
    analyseAction->setCheckable(true);
    analyseAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(analyseAction, &QAction::toggled, this, &Quorvel::setAnalysing);
    hintAction = ui->menuGame->addAction(tr("&Hint"));
    hintAction->setObjectName(QStringLiteral("actionHint"));
    hintAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(hintAction, &QAction::triggered, this, &Quorvel::askHint);

    // View: the arrow, the bar and the number of lines.
    viewMenu = new QMenu(tr("&View"), this);
    viewMenu->setObjectName(QStringLiteral("menuView"));
    menuBar()->insertMenu(ui->menuOptions->menuAction(), viewMenu);
    arrowAction = viewMenu->addAction(tr("Best move &arrow"));
    arrowAction->setObjectName(QStringLiteral("actionBestMoveArrow"));
    arrowAction->setCheckable(true);
    arrowAction->setChecked(store->values().showBestMoveArrow);
    evalBarAction = viewMenu->addAction(tr("&Evaluation bar"));
    evalBarAction->setObjectName(QStringLiteral("actionEvalBar"));
    evalBarAction->setCheckable(true);
    evalBarAction->setChecked(store->values().showEvalBar);
    QMenu* linesMenu = viewMenu->addMenu(tr("Analysis &lines"));
    linesMenu->setObjectName(QStringLiteral("menuAnalysisLines"));
    auto* lineGroup = new QActionGroup(this);
    for (int n = AnalysisSession::MinLines; n <= AnalysisSession::MaxLines; ++n) {
        QAction* action = linesMenu->addAction(QStringLiteral("&%1").arg(n));
        action->setCheckable(true);
        action->setChecked(n == analysis->lineCount());
        action->setActionGroup(lineGroup);
        lineActions << action;
        connect(action, &QAction::triggered, this, [this, n] {
            analysis->setLineCount(n);
            rememberPanes();
        });
    }
    for (QAction* toggle : {arrowAction, evalBarAction})
        connect(toggle, &QAction::toggled, this, [this] {
            rememberPanes();
            showAnalysis();
        });

    // A preview of a line ends with Escape or End; the keys are the board's otherwise.
    for (QShortcut*& shortcut : previewEnds) shortcut = new QShortcut(this);
    previewEnds[0]->setKey(Qt::Key_Escape);
    previewEnds[1]->setKey(Qt::Key_End);
    for (QShortcut* shortcut : previewEnds) {
        shortcut->setEnabled(false);
        connect(shortcut, &QShortcut::activated, this, &Quorvel::endPreview);
    }

    connect(controller, &GameController::moveMade, this, &Quorvel::analysisFollowsGame);
    connect(controller, &GameController::recordReset, this, &Quorvel::analysisFollowsGame);
    connect(controller, &GameController::viewChanged, this, &Quorvel::analysisFollowsView);
    connect(controller, &GameController::gameStarted, this, [this] {
        if (!canAnalyse()) analyseAction->setChecked(false);
        evalBar->setFlipped(board->isFlipped());
        clearHint();
        // A hint's engine waits for the next hint of this game only.
        if (!analyseAction->isChecked()) analysis->quit();
        updateAnalysisActions();
    });
    updateAnalysisActions();
}

// The info table and the analysis lines under the board, in panes the person sizes.
void Quorvel::setUpPanes() {
    QWidget* top = takeCentralWidget();
    ui->gridLayout->removeWidget(ui->bottom);
    // The grid's margins go on around the panes, and the handle takes the grid's spacing, so
    // that the board has the room it had above a table of 60 pixels.
    const QMargins margins = ui->gridLayout->contentsMargins();
    ui->gridLayout->setContentsMargins(margins.left(), margins.top(), margins.right(), 0);
    ui->bottom->setMaximumHeight(QWIDGETSIZE_MAX);
    ui->bottom->setMinimumHeight(40);
    auto* tablePane = new QWidget;
    tablePane->setObjectName(QStringLiteral("infoPane"));
    auto* tableLayout = new QVBoxLayout(tablePane);
    tableLayout->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
    tableLayout->addWidget(ui->bottom);
    analysisPanel->setContentsMargins(margins.left(), 0, margins.right(), 0);
    panes = new QSplitter(Qt::Vertical);
    panes->setObjectName(QStringLiteral("panes"));
    panes->setChildrenCollapsible(false);
    panes->setHandleWidth(ui->gridLayout->spacing());
    panes->addWidget(top);
    panes->addWidget(analysisPanel);
    panes->addWidget(tablePane);
    panes->setStretchFactor(0, 1);
    panes->setStretchFactor(1, 0);
    panes->setStretchFactor(2, 0);
    setCentralWidget(panes);
    // The sizes kept are taken once the window is laid out (showEvent): a splitter not yet at
    // its size would scale them.
    panes->setSizes({height(), 110, 60 + margins.bottom()});
    connect(panes, &QSplitter::splitterMoved, this, &Quorvel::rememberPanes);
}

// The View menu, the lines and the panes' sizes, kept as the person leaves them.
void Quorvel::rememberPanes() {
    store->rememberView(analysis->lineCount(), arrowAction->isChecked(),
                        evalBarAction->isChecked(), panes->saveState());
}

GameRecord Quorvel::analysedRecord() const {
    return controller->tree().record(controller->viewedNode());
}

bool Quorvel::canAnalyse() const {
    return controller->isHuman(White) && controller->isHuman(Black);
}

void Quorvel::setAnalysing(bool on) {
    if (on && !canAnalyse()) {
        analyseAction->setChecked(false);
        return;
    }
    endPreview();
    if (on) {
        analysis->setEngine(engineConfig());
        analysis->analyse(analysedRecord());
    } else {
        analysis->quit();
    }
    analysisPanel->setVisible(on);
    analysisPanel->setNote({});
    showAnalysis();
    updateAnalysisActions();
}

void Quorvel::analysisFollowsGame() {
    endPreview();
    clearHint();
    if (analyseAction->isChecked()) analysis->analyse(analysedRecord());
    updateAnalysisActions();
}

// Stepping through the move list: the analysis moves with the position shown. The signal also
// comes when only whether the board takes moves changed, which is no reason to start again.
void Quorvel::analysisFollowsView() {
    if (!analyseAction->isChecked()) return;
    const std::optional<GameRecord>& analysed = analysis->analysed();
    const GameRecord record = analysedRecord();
    if (analysed && analysed->uciPosition() == record.uciPosition()) return;
    endPreview();
    analysis->analyse(record);
}

// The panel, the arrow and the bar as the session's lines stand.
void Quorvel::showAnalysis() {
    analysisView->stop();
    const bool analysing = analyseAction->isChecked();
    const QList<AnalysisLine> lines = analysing ? analysis->lines() : QList<AnalysisLine>();
    analysisPanel->setLines(lines);
    evalBar->setVisible(analysing && evalBarAction->isChecked());
    evalBar->setEvaluation(lines.isEmpty() ? Evaluation() : lines.first().score);
    std::optional<uci::UciMove> arrow = hintMove;
    if (analysing && !lines.isEmpty() && !lines.first().line.moves.isEmpty())
        arrow = lines.first().line.moves.first();
    if (arrow && arrowAction->isChecked() && !previewing)
        board->setEngineArrow(arrow->from, arrow->to);
    else
        board->setEngineArrow(NoSquare, NoSquare);
}

// Between the engine's own moves, in a game against it.
void Quorvel::askHint() {
    if (!hintAction->isEnabled()) return;
    const GameRecord record = analysedRecord();
    hintPosition = QString::fromStdString(record.uciPosition());
    hintMove.reset();
    analysis->setEngine(engineConfig());
    uci::SearchLimits limits;
    limits.depth = HintDepth;
    limits.moveTimeMs = HintMoveTimeMs;
    analysis->search(record, limits);
    showAnalysis();
    updateAnalysisActions();
}

void Quorvel::showHint(const AnalysisResult& result) {
    if (result.uciPosition != hintPosition || hintPosition.isEmpty()) return;
    hintMove = result.best;
    if (result.best) showRightText(tr("Hint: %1").arg(result.bestSan));
    showAnalysis();
    updateAnalysisActions();
}

void Quorvel::clearHint() {
    if (!hintPosition.isEmpty() && !analyseAction->isChecked()) analysis->stop();
    hintPosition.clear();
    hintMove.reset();
    showAnalysis();
}

void Quorvel::previewLine(const QList<uci::UciMove>& moves, int line, int move) {
    GameRecord record = analysedRecord();
    for (const uci::UciMove& played : moves)
        if (!record.playUci(played.text().toStdString())) return;
    const PlayedMove* last = record.lastMove();
    board->showPosition(record.position(), {}, last ? last->move.from : NoSquare,
                        last ? last->move.to : NoSquare, record.kingInCheck());
    board->setMarks({});
    previewing = true;
    for (QShortcut* shortcut : previewEnds) shortcut->setEnabled(true);
    analysisPanel->setPreviewed(line, move);
    showAnalysis();
}

void Quorvel::endPreview() {
    if (!previewing) return;
    previewing = false;
    for (QShortcut* shortcut : previewEnds) shortcut->setEnabled(false);
    analysisPanel->setPreviewed(-1, -1);
    showGame(*controller, *board);
    showAnalysis();
}

void Quorvel::updateAnalysisActions() {
    if (!analyseAction) return;
    // The review has the analysis engine to itself while it runs.
    const bool reviewing = review && review->isRunning();
    analyseAction->setEnabled(canAnalyse() && !reviewing);
    // A hint: against an engine, on the person's turn, while no hint is on its way.
    const bool againstEngine = controller->isHuman(White) != controller->isHuman(Black);
    const bool hintRunning = !hintPosition.isEmpty() && !hintMove && analysis->isActive();
    hintAction->setEnabled(againstEngine && controller->acceptsMoves() && !hintRunning &&
                           !reviewing);
}

// The activity ends; the game goes on.
void Quorvel::analysisFailed(const QString& reason) {
    // The review tells its own end.
    if (review && review->isRunning()) return;
    const bool analysing = analyseAction->isChecked();
    showRightText((analysing ? tr("Analysis ended: %1") : tr("Hint failed: %1")).arg(reason));
    hintPosition.clear();
    hintMove.reset();
    analyseAction->setChecked(false);
    updateAnalysisActions();
}

// The graph and the review's pane sit between the analysis lines and the info table.
void Quorvel::setUpReview() {
    review = new GameReview(*controller, *analysis, this);
    reviewPane = new QWidget;
    reviewPane->setObjectName(QStringLiteral("reviewPane"));
    auto* layout = new QVBoxLayout(reviewPane);
    const QMargins margins = ui->gridLayout->contentsMargins();
    layout->setContentsMargins(margins.left(), 0, margins.right(), 0);
    auto* row = new QHBoxLayout;
    reviewStatus = new QLabel;
    reviewStatus->setObjectName(QStringLiteral("reviewStatus"));
    reviewBar = new QProgressBar;
    reviewBar->setObjectName(QStringLiteral("reviewProgress"));
    reviewButtons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    reviewButtons->setObjectName(QStringLiteral("reviewButtons"));
    row->addWidget(reviewStatus);
    row->addWidget(reviewBar, 1);
    row->addWidget(reviewButtons);
    layout->addLayout(row);
    reviewSummary = new QLabel;
    reviewSummary->setObjectName(QStringLiteral("reviewSummary"));
    reviewSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(reviewSummary);
    reviewPane->hide();
    evalGraph = new EvalGraph;
    evalGraph->hide();
    panes->insertWidget(2, evalGraph);
    panes->insertWidget(3, reviewPane);
    for (int pane : {2, 3}) panes->setStretchFactor(pane, 0);

    ui->menuGame->addSeparator();
    reviewAction = ui->menuGame->addAction(tr("Revie&w game"));
    reviewAction->setObjectName(QStringLiteral("actionReviewGame"));
    connect(reviewAction, &QAction::triggered, this, &Quorvel::startReview);
    nextMistakeAction = ui->menuGame->addAction(tr("Ne&xt mistake"));
    nextMistakeAction->setObjectName(QStringLiteral("actionNextMistake"));
    nextMistakeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Right));
    connect(nextMistakeAction, &QAction::triggered, this, [this] { goToMarkedMove(true); });
    previousMistakeAction = ui->menuGame->addAction(tr("Pre&vious mistake"));
    previousMistakeAction->setObjectName(QStringLiteral("actionPreviousMistake"));
    previousMistakeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left));
    connect(previousMistakeAction, &QAction::triggered, this, [this] { goToMarkedMove(false); });
    evalGraphAction = viewMenu->addAction(tr("Evaluation &graph"));
    evalGraphAction->setObjectName(QStringLiteral("actionEvalGraph"));
    evalGraphAction->setCheckable(true);
    connect(evalGraphAction, &QAction::toggled, evalGraph, &QWidget::setVisible);

    connect(review, &GameReview::progress, this, &Quorvel::reviewProgress);
    connect(review, &GameReview::finished, this, &Quorvel::reviewFinished);
    connect(review, &GameReview::cancelled, this, &Quorvel::closeReviewPane);
    connect(review, &GameReview::failed, this,
            [this](const QString& reason) { reviewEnded(tr("Review ended: %1").arg(reason)); });
    connect(reviewButtons, &QDialogButtonBox::rejected, this, [this] {
        if (review->isRunning())
            review->cancel();
        else
            closeReviewPane();
    });
    connect(evalGraph, &EvalGraph::plyClicked, this, [this](int ply) {
        const std::vector<NodeId>& line = controller->currentLine();
        if (ply == 0) controller->goTo(GameTree::Root);
        else if (std::size_t(ply) <= line.size()) controller->goTo(line[std::size_t(ply) - 1]);
    });

    // In a game against the computer the graph follows the engine's own scores.
    connect(controller, &GameController::searchInfo, this,
            [this](std::uint32_t side, const uci::SearchInfo& info) {
                if (info.score.unit == uci::Score::Unit::None) return;
                evalGraph->setScore(controller->record().plyCount(),
                                    whiteEvaluation(info.score, side));
            });
    connect(controller, &GameController::gameStarted, this, [this] {
        // The game reviewed has gone.
        review->cancel();
        evalGraph->setScores({});
        updateReviewActions();
    });
    connect(controller, &GameController::recordReset, this, [this] {
        evalGraph->truncate(controller->record().plyCount() + 1);
        updateReviewActions();
    });
    connect(controller, &GameController::moveMade, this, &Quorvel::updateReviewActions);
    connect(controller, &GameController::viewChanged, this, &Quorvel::showGraphPly);
    connect(controller, &GameController::treeChanged, this, &Quorvel::updateReviewActions);
    updateReviewActions();
}

void Quorvel::startReview() {
    if (review->isRunning() || controller->currentLine().empty()) return;
    analyseAction->setChecked(false);
    clearHint();
    analysis->setEngine(engineConfig());
    review->setMoveTimeMs(store->values().reviewMoveTimeMs);
    if (!review->start()) return;
    reviewSummary->clear();
    reviewSummary->hide();
    reviewBar->show();
    reviewButtons->setStandardButtons(QDialogButtonBox::Cancel);
    reviewPane->show();
    updateReviewActions();
    updateAnalysisActions();
}

void Quorvel::reviewProgress(int done, int total) {
    const int moves = std::max(total - 1, 1);
    reviewStatus->setText(tr("Reviewing move %1 of %2").arg(std::clamp(done, 1, moves)).arg(moves));
    reviewBar->setRange(0, total);
    reviewBar->setValue(done);
}

void Quorvel::reviewFinished() {
    QStringList lines;
    for (std::uint32_t side : {White, Black}) {
        const ReviewSummary summary = review->summary(side);
        lines << tr("%1: %2 inaccuracies, %3 mistakes, %4 blunders, average centipawn loss %5")
                     .arg(controller->playerName(side))
                     .arg(summary.inaccuracies)
                     .arg(summary.mistakes)
                     .arg(summary.blunders)
                     .arg(summary.averageLoss);
    }
    std::vector<Evaluation> scores;
    if (!review->moves().empty()) scores.push_back(review->moves().front().before);
    for (const ReviewedMove& move : review->moves()) scores.push_back(move.after);
    evalGraph->setScores(scores);
    evalGraphAction->setChecked(true);
    showGraphPly();
    reviewSummary->setText(lines.join(QLatin1Char('\n')));
    reviewSummary->show();
    reviewEnded(tr("Review done"));
}

// The review has ended; its pane stays with what it says until Close.
void Quorvel::reviewEnded(const QString& text) {
    reviewStatus->setText(text);
    reviewBar->hide();
    reviewButtons->setStandardButtons(QDialogButtonBox::Close);
    if (!reviewSummary->isVisible()) showRightText(text);
    updateReviewActions();
    updateAnalysisActions();
}

void Quorvel::closeReviewPane() {
    reviewPane->hide();
    updateReviewActions();
    updateAnalysisActions();
}

void Quorvel::goToMarkedMove(bool forward) {
    const NodeId id = nextMarkedMove(controller->tree(), controller->currentLine(),
                                     controller->viewedNode(), forward);
    if (id != NoNode) controller->goTo(id);
}

void Quorvel::showGraphPly() {
    const NodeId viewed = controller->viewedNode();
    const std::vector<NodeId>& line = controller->currentLine();
    const bool onLine = viewed == GameTree::Root ||
                        std::find(line.begin(), line.end(), viewed) != line.end();
    evalGraph->setCurrentPly(onLine ? controller->tree().ply(viewed) : -1);
}

void Quorvel::updateReviewActions() {
    if (!reviewAction) return;
    reviewAction->setEnabled(!review->isRunning() && !controller->currentLine().empty());
}
