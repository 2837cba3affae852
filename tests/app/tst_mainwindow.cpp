/*
 * Drives the main window through its public parts and compares what a user would see: docks,
 * menus, names, stored layout, dialogs, translated texts and the engine's output table. Each test
 * function builds its own window on the stack, finds widgets and actions by object name, triggers
 * them or emits a signal of the game controller, and reads the result back from the widgets. The
 * tests share the scratch directory, made anew around each run, and the sample engine line with
 * its expected table row. Translators are installed for the whole application, so the two tests
 * that use them take them out again at the end.
 */
#include "about.h"
#include "board2d.h"
#include "boardpane.h"
#include "engineinfotable.h"
#include "evalbar.h"
#include "movespane.h"
#include "playerbar.h"
#include "gametest.h"
#include "gamecontroller.h"
#include "quorvel.h"
#include "scratchdir.h"
#include "settings.h"
#include "uciline.h"

#include <QAction>
#include <QClipboard>
#include <QDockWidget>
#include <QScreen>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QHeaderView>
#include <QTableWidget>
#include <QTranslator>
#include <QtTest>

#include <memory>

using Rows = QList<QStringList>;

namespace {

// Every menu and every entry has one mnemonic, and no two in one menu share a letter.
void checkMnemonics(const Quorvel& window) {
    // The titles in the menu bar form the first group, then the entries of each menu form one
    // more, so titles are compared with titles and entries only with entries of the same menu.
    QList<QList<QAction*>> groups{window.menuBar()->actions()};
    for (const QMenu* menu : window.findChildren<QMenu*>()) groups << menu->actions();
    for (const QList<QAction*>& group : std::as_const(groups)) {
        // Starts empty for each group, so the same letter may serve in two different menus.
        QString letters;
        for (const QAction* action : group) {
            // A separator has no text and would fail the check for a mnemonic.
            if (action->isSeparator()) continue;
            const QString text = action->text();
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            // Exactly one ampersand, with a character after it; that also keeps the index at + 1
            // below within the text. An escaped "&&" would count as two and fail. On failure the
            // macro leaves only this helper: the test is marked as failed, but its caller goes on.
            QVERIFY2(at >= 0 && at + 1 < text.size() && text.count(QLatin1Char('&')) == 1,
                     qPrintable(text));
            // Lower case, because Alt and a letter works alike for both: "E&xit" would clash with
            // an entry written "&X".
            const QChar letter = text.at(at + 1).toLower();
            QVERIFY2(!letters.contains(letter), qPrintable(text));
            letters += letter;
        }
    }
}

} // namespace

// QtTest calls the private slots by itself in the order declared here. A slot with the suffix
// _data is not run as a test but supplies the rows for the slot of the same name.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function, and for infoTable before each of its data rows.
    void init();
    void cleanup();

    void form();
    void menus();
    void firstStartSize();
    void namesFollowTheGame();
    void layoutKeptAndReset();
    void openingNameFollowsTheView();
    void exitClosesTheWindow();
    void keyboardShortcuts();
    void aboutDialogs();
    void settingsWindowShown();
    void germanTranslation();
    void noTranslationGivesEnglish();
    void rightPaneLines();
    void infoTable_data();
    void infoTable();
    void columnWidths();

private:
    // Held by pointer so that init() can build a new directory, and cleanup() destroy it, many
    // times in the life of the one test object.
    std::unique_ptr<ScratchDir> dir;
};

void MainWindowTest::init() {
    // The pointer is null here, since cleanup() has reset it. Otherwise the new directory would be
    // built before the old one was destroyed.
    dir = std::make_unique<ScratchDir>();
    // A failure here makes QtTest leave out the test function that was to follow.
    QVERIFY(dir->isValid());
}

void MainWindowTest::cleanup() {
    // The windows are local to the test functions, so they are already gone when the directory
    // goes.
    dir.reset();
}

// The board in the middle with each player's bar at its edge; the panes around it are docks,
// the move list and the messages open, the others closed until they are wanted.
void MainWindowTest::form() {
    // This window is never shown. The checks on docks and settings therefore ask isHidden(), since
    // isVisible() would be false for all of them.
    Quorvel window;
    QCOMPARE(window.objectName(), QString("Quorvel"));
    QCOMPARE(window.windowTitle(), QString("Quorvel"));
    BoardPane* pane = window.boardPane();
    QCOMPARE(window.centralWidget(), pane);
    QCOMPARE(pane->board()->parentWidget(), pane);
    for (const std::uint32_t side : {White, Black}) {
        PlayerBar* bar = pane->playerBar(side);
        QCOMPARE(bar->parentWidget(), pane);
        QLabel* name = bar->nameLabel();
        QCOMPARE(name->objectName(), side == White ? "labelWhite" : "labelBlack");
        QCOMPARE(name->text(), side == White ? "Player 1" : "Player 2");
        QVERIFY(name->font().bold());
        QCOMPARE(name->font().pointSize(), 12);
        // The pawn is a picture set by the style sheet, found under a name that differs by side;
        // the label has to stay without text, which would be drawn over it.
        auto* pawn = bar->findChild<QLabel*>(side == White ? "whitePawn" : "blackPawn");
        QCOMPARE(pawn->styleSheet(), side == White ? "image: url(:/wp);" : "image: url(:/bp);");
        QVERIFY(pawn->text().isEmpty());
    }

    // What each dock must be at a first start. The content is the object name of a widget that has
    // to lie inside the dock, at whatever depth, as findChild searches downwards through all
    // levels. A new dock needs a row here to be covered.
    const struct {
        Quorvel::Pane pane;
        const char* name;
        const char* content;
        Qt::DockWidgetArea area;
        bool shown;
    } docks[] = {
        {Quorvel::Pane::Moves, "movesDock", "moveList", Qt::RightDockWidgetArea, true},
        {Quorvel::Pane::Analysis, "analysisDock", "analysisPanel", Qt::RightDockWidgetArea, false},
        {Quorvel::Pane::Review, "reviewDock", "reviewPane", Qt::RightDockWidgetArea, false},
        {Quorvel::Pane::Graph, "graphDock", "evalGraph", Qt::BottomDockWidgetArea, false},
        {Quorvel::Pane::Messages, "messagesDock", "right", Qt::BottomDockWidgetArea, true},
        {Quorvel::Pane::EngineOutput, "engineOutputDock", "bottom", Qt::BottomDockWidgetArea,
         false},
    };
    for (const auto& expected : docks) {
        QDockWidget* dock = window.dock(expected.pane);
        QCOMPARE(dock->objectName(), expected.name);
        QVERIFY2(dock->findChild<QWidget*>(expected.content), expected.content);
        QCOMPARE(window.dockWidgetArea(dock), expected.area);
        QCOMPARE(!dock->isHidden(), expected.shown);
        QVERIFY(!dock->isFloating());
        // testFlags() is true only if all three features are set, so a dock that cannot float,
        // say, fails.
        QVERIFY(dock->features().testFlags(QDockWidget::DockWidgetClosable |
                                           QDockWidget::DockWidgetMovable |
                                           QDockWidget::DockWidgetFloatable));
    }
    // The engine's output lies behind the messages.
    QCOMPARE(window.tabifiedDockWidgets(window.dock(Quorvel::Pane::Messages)),
             QList<QDockWidget*>{window.dock(Quorvel::Pane::EngineOutput)});

    // The widgets named "right" and "bottom" are what the messages dock and the engine output dock
    // hold. Later tests look them up by these names, so renaming one breaks those tests too.
    auto* right = window.findChild<QPlainTextEdit*>("right");
    QVERIFY(right->isReadOnly());
    QVERIFY(right->toPlainText().isEmpty());
    auto* bottom = window.findChild<QTableWidget*>("bottom");
    QCOMPARE(bottom->rowCount(), 0);
    // No columns yet: they come with the first engine line that has names in it, as the rows of
    // infoTable_data show.
    QCOMPARE(bottom->columnCount(), 0);

    // The settings object belongs to the window but is a dialog window of its own.
    auto* settings = window.findChild<Settings*>();
    // Found as a child of the window, yet isWindow() is true: a widget may have a parent that owns
    // it and still be a top-level window.
    QVERIFY(settings);
    QVERIFY(settings->isWindow());
    QVERIFY(settings->isHidden());
    // The first game is between two people.
    QVERIFY(window.gameController()->isHuman(White));
    QVERIFY(window.gameController()->isHuman(Black));
}

// The first start takes most of the screen, centred on it.
void MainWindowTest::firstStartSize() {
    Quorvel window;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The size is the given share of the free screen area, cut down to whole pixels, but never
    // below the minimum. The casts must match those of the window: a share that gives 1075.2
    // pixels has to be compared as 1075.
    QCOMPARE(window.size(),
             QSize(std::max(Quorvel::MinimumWidth, int(screen.width() * Quorvel::FirstSizeShare)),
                   std::max(Quorvel::MinimumHeight,
                            int(screen.height() * Quorvel::FirstSizeShare))));
    // Holds only on a screen at least as large as the minimum size, since the minimum wins over
    // the share.
    QVERIFY(screen.contains(window.geometry()));
    // One pixel of play, because QRect::center() rounds to whole pixels: a screen from 0 to 1919
    // has its centre at 959, not 959.5.
    QVERIFY(std::abs(window.geometry().center().x() - screen.center().x()) <= 1);
    // The board is the largest thing in it.
    window.show();
    // The board and the docks have their final sizes only once the window is laid out and on the
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize board = window.boardPane()->board()->size();
    // Hidden docks are passed over, as they take no room; the others are compared with the board
    // by area, so a long but low dock may be wider than the board.
    for (QDockWidget* dock : window.findChildren<QDockWidget*>())
        if (dock->isVisible())
            QVERIFY2(dock->width() * dock->height() < board.width() * board.height(),
                     qPrintable(dock->objectName()));
}

void MainWindowTest::menus() {
    Quorvel window;
    QStringList titles;
    for (QAction* action : window.menuBar()->actions())
        titles << action->text();
    QCOMPARE(titles, QStringList({"&File", "&Game", "&Edit", "&View", "&Options", "&About"}));
    checkMnemonics(window);

    // Writes a menu as a list of "objectName:text", with "--" for a separator. An action without
    // an object name begins with the colon, as ":&Moves" does in the View menu. The menu must
    // exist, because findChild gives null for an unknown name.
    auto entries = [&](const char* menuName) {
        QStringList texts;
        for (QAction* action : window.findChild<QMenu*>(menuName)->actions())
            texts << (action->isSeparator() ? QString("--") : action->objectName() + ":" + action->text());
        return texts;
    };
    // The lists are compared in order and with their ampersands, so moving an entry, renaming it
    // or changing its mnemonic all show up here. The object names matter as much as the texts,
    // since tests reach the actions through them.
    QCOMPARE(entries("menuFile"),
             QStringList({QString::fromUtf8("actionNew_game_dialog:New &game…"),
                          "actionNew_game_against_computer:New game against &computer",
                          "actionNew_game:New game against &human",
                          "actionNew_game_engines:&New game: computer against computer", "--",
                          QString::fromUtf8("actionOpen_game:&Open game…"),
                          QString::fromUtf8("actionSave_game:&Save game…"), "--",
                          "actionExit:E&xit"}));
    QCOMPARE(entries("menuGame"),
             QStringList({"actionMove_now:&Move now", "actionStop:&Stop",
                          "actionTake_back:&Take back move", "actionResign:&Resign", "--",
                          "actionFlip_board:&Flip board", "--", "actionAnalyse:&Analyse position",
                          "actionHint:&Hint", "--", "actionReviewGame:Revie&w game",
                          "actionNextMistake:Ne&xt mistake",
                          "actionPreviousMistake:Pre&vious mistake"}));
    QCOMPARE(entries("menuView"),
             QStringList({":&Moves", ":A&nalysis", "actionEvalGraph:Evaluation &graph",
                          ":Re&view", ":Me&ssages", ":Engine &output", "--",
                          "actionBestMoveArrow:Best move &arrow", "actionEvalBar:&Evaluation bar",
                          ":Analysis &lines", "--", "actionResetLayout:&Reset layout"}));
    // A shortcut is compared as a key sequence, not as text, so the way it is spelled makes no
    // difference.
    QCOMPARE(window.findChild<QAction*>("actionNextMistake")->shortcut(),
             QKeySequence("Ctrl+Right"));
    QCOMPARE(window.findChild<QAction*>("actionPreviousMistake")->shortcut(),
             QKeySequence("Ctrl+Left"));
    QCOMPARE(window.findChild<QAction*>("actionAnalyse")->shortcut(), QKeySequence("Ctrl+E"));
    QCOMPARE(window.findChild<QAction*>("actionHint")->shortcut(), QKeySequence("Ctrl+H"));
    // Between two people: analysis, and no hint.
    QVERIFY(window.findChild<QAction*>("actionAnalyse")->isEnabled());
    QVERIFY(!window.findChild<QAction*>("actionHint")->isEnabled());
    auto* moveNow = window.findChild<QAction*>("actionMove_now");
    QCOMPARE(moveNow->shortcut(), QKeySequence("Ctrl+M"));
    QVERIFY(!moveNow->isEnabled());
    // Between two people there is no engine to stop.
    QVERIFY(!window.findChild<QAction*>("actionStop")->isEnabled());
    QCOMPARE(window.findChild<QAction*>("actionTake_back")->shortcut(), QKeySequence("Ctrl+Z"));
    QCOMPARE(window.findChild<QAction*>("actionFlip_board")->shortcut(), QKeySequence("Ctrl+F"));
    QCOMPARE(entries("menuEdit"),
             QStringList({"actionCopy_position:&Copy position", "actionCopy_game:Copy &game",
                          "actionPaste:&Paste position or game"}));
    const std::pair<const char*, const char*> shortcuts[] = {
        {"actionOpen_game", "Ctrl+O"},      {"actionSave_game", "Ctrl+S"},
        {"actionPaste", "Ctrl+V"},          {"actionCopy_position", "Ctrl+C"},
        {"actionCopy_game", "Ctrl+Shift+C"}, {"actionExit", "Ctrl+Q"}};
    for (const auto& [action, keys] : shortcuts)
        QCOMPARE(window.findChild<QAction*>(action)->shortcut(), QKeySequence(keys));
    QCOMPARE(entries("menuOptions"),
             QStringList({"actionSettings:&Settings", QString::fromUtf8("actionEngines:&Engines…")}));
    QCOMPARE(entries("menuAbout"), QStringList({"actionAbout:&About"}));
    // The parent owns the action, so it lives exactly as long as the window does.
    QCOMPARE(window.findChild<QAction*>("actionExit")->parent(), &window);
}

// The bars show the names the game has, on its side of the board and turned with it.
void MainWindowTest::namesFollowTheGame() {
    Quorvel window;
    // A fixed size keeps the layout from depending on the screen.
    window.resize(900, 640);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // An empty record with two names: only the names change, and the position stays the starting
    // one.
    window.gameController()->loadGame(GameRecord(), "Anna", "Boris");
    QCOMPARE(window.findChild<QLabel*>("labelWhite")->text(), QString("Anna"));
    QCOMPARE(window.findChild<QLabel*>("labelBlack")->text(), QString("Boris"));
    BoardPane* pane = window.boardPane();
    Board2D* board = pane->board();
    // Both geometries are in the coordinates of the pane, the parent of the bars and the board, so
    // their heights can be compared directly. y grows downwards, so the smaller value is the
    // higher place.
    const auto above = [&](std::uint32_t side) {
        return pane->playerBar(side)->geometry().center().y() < board->geometry().center().y();
    };
    QVERIFY(above(Black) && !above(White));
    // The flip's one owner turns the board, the bars and the evaluation bar together.
    QSignalSpy flipped(pane, &BoardPane::flippedChanged);
    // Triggered from the menu and not set on the board, so that the whole way from the action to
    // the pane is covered.
    window.findChild<QAction*>("actionFlip_board")->trigger();
    // Exactly one signal: a second one would mean that the flip was carried out twice or passed
    // back and forth.
    QCOMPARE(flipped.size(), 1);
    QVERIFY(board->isFlipped());
    QVERIFY(pane->evalBar()->isFlipped());
    // Nothing waits between the trigger and this check, so the bars have to change places before
    // trigger() returns.
    QVERIFY(above(White) && !above(Black));
    // Each bar as wide as the squares.
    QCOMPARE(pane->playerBar(White)->width(), 8 * board->squareSize());
}

// Docks moved, floated and closed come back so at the next start; Reset layout puts every one
// back in its first place.
void MainWindowTest::layoutKeptAndReset() {
    {
        // The inner block destroys this window before the next one is built, so what the second
        // window shows can come only from what was stored.
        Quorvel window;
        window.resize(1000, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A dock already in the window is moved by addDockWidget, not added twice; its first place
        // was the bottom.
        window.addDockWidget(Qt::RightDockWidgetArea, window.dock(Quorvel::Pane::Graph));
        window.dock(Quorvel::Pane::Graph)->show();
        // Closing a dock only hides it; the object stays and can be shown again.
        window.dock(Quorvel::Pane::Moves)->close();
        // Changed in three ways by now: one dock moved and opened, one closed, one floating. Each
        // is looked for separately in the second window.
        window.dock(Quorvel::Pane::EngineOutput)->setFloating(true);
        window.dock(Quorvel::Pane::EngineOutput)->show();
        window.close();
    }
    Quorvel window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The pointer is used again after the reset, which therefore has to move the existing docks
    // and not replace them.
    QDockWidget* graph = window.dock(Quorvel::Pane::Graph);
    QCOMPARE(window.dockWidgetArea(graph), Qt::RightDockWidgetArea);
    QVERIFY(graph->isVisible());
    QVERIFY(window.dock(Quorvel::Pane::Moves)->isHidden());
    // The menu entry has to follow the dock when the layout is restored, not only when the entry
    // itself is clicked.
    QVERIFY(window.findChild<QAction*>("actionEvalGraph")->isChecked());
    QVERIFY(window.dock(Quorvel::Pane::EngineOutput)->isFloating());
    QVERIFY(window.dock(Quorvel::Pane::EngineOutput)->isVisible());

    window.findChild<QAction*>("actionResetLayout")->trigger();
    // The places and states expected from here on are those in the table of form(): the graph at
    // the bottom and closed, the moves open, the engine's output docked and closed.
    QCOMPARE(window.dockWidgetArea(graph), Qt::BottomDockWidgetArea);
    QVERIFY(graph->isHidden());
    QVERIFY(window.dock(Quorvel::Pane::Moves)->isVisible());
    QVERIFY(!window.dock(Quorvel::Pane::EngineOutput)->isFloating());
    QVERIFY(window.dock(Quorvel::Pane::EngineOutput)->isHidden());
}

// Over the move list, the opening of the position viewed, by position and while stepping.
void MainWindowTest::openingNameFollowsTheView() {
    Quorvel window;
    auto* pane = window.findChild<MovesPane*>();
    GameController* game = window.gameController();
    QCOMPARE(pane->openingText(), QString());
    // The Sicilian in an unusual order: 1. Nf3 c5 2. e4 d6 reaches the same position as 1. e4 c5
    // 2. Nf3 d6. The name can only be found by looking at the position and not at the order of
    // moves.
    for (const char* move : {"g1f3", "c7c5", "e2e4", "d7d6"}) {
        const std::optional<uci::UciMove> read = uci::parseMove(QString::fromLatin1(move));
        QVERIFY(game->enterMove(read->from, read->to));
    }
    QCOMPARE(pane->openingText(), QString("B50 Sicilian Defense: Modern Variations"));
    // The first entry of the line is the position after g1f3, one half-move in, which has a name
    // of its own. The later moves stay in the game; only the view goes back.
    game->goTo(game->currentLine()[0]);
    QCOMPARE(pane->openingText(), QString("A04 Zukertort Opening"));
    // Before the first move no opening has begun, so the text has to become empty again and not
    // keep the last name.
    game->lineStart();
    QCOMPARE(pane->openingText(), QString());
}

void MainWindowTest::exitClosesTheWindow() {
    Quorvel window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The spy must exist before the trigger, since it counts only signals sent after it was made.
    QSignalSpy closed(&window, &Quorvel::closed);
    window.findChild<QAction*>("actionExit")->trigger();
    // No event loop runs in between, so the window has to close within the trigger itself. No move
    // has been played and no asker is set, so nothing may wait for an answer.
    QVERIFY(!window.isVisible());
    QCOMPARE(closed.size(), 1);
}

// The keys people try first, pressed in the window: copy the position, copy the game, quit.
void MainWindowTest::keyboardShortcuts() {
    // Declared before the window and so destroyed after it: the window is given a pointer to the
    // asker further down and must not outlive it.
    ScriptedAsker asker;
    Quorvel window;
    window.show();
    window.activateWindow();
    // Shortcuts are delivered only in the active window; being on the screen is not enough.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Squares are counted along the ranks from a1 = 0, so 12 is e2 (1 * 8 + 4) and 28 is e4 (3 * 8
    // + 4). The position copied below shows the pawn there.
    window.gameController()->enterMove(12, 28, Empty);
    QWidget* board = window.findChild<QWidget*>("Board2D");
    QVERIFY(board);
    // The key goes to the board, as it would with the focus there, and has to reach the action of
    // the window.
    QTest::keyClick(board, Qt::Key_C, Qt::ControlModifier);
    // Compared up to the castling rights only; the en passant square and the move counters after
    // them are left open.
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq"));
    QTest::keyClick(board, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // Looks only for the move and the "*" of an unfinished game, whatever else the copied text
    // holds.
    QVERIFY(QGuiApplication::clipboard()->text().contains("1. e4 *"));
    QSignalSpy closed(&window, &Quorvel::closed);
    // The game has a move: the window asks before it closes.
    window.setAsker(&asker);
    // One question and then the close: the answer the asker gives when none has been scripted lets
    // the window go.
    QTest::keyClick(board, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(asker.questions, QStringList("Save the current game?"));
    QCOMPARE(closed.size(), 1);
    QVERIFY(!window.isVisible());
}

void MainWindowTest::aboutDialogs() {
    // A QPointer becomes null when its object is destroyed, which is how the test sees that a
    // dialog is really gone and not just hidden. The list stands outside the block so that it can
    // still be read after the window's end.
    QList<QPointer<About>> dialogs;
    {
        Quorvel window;
        window.show();
        auto* about = window.findChild<QAction*>("actionAbout");
        // Each trigger opens a dialog of its own, which needs them to be non-modal: a modal one
        // run by exec() would block the loop at the first.
        for (int i = 0; i < 3; ++i)
            about->trigger();
        for (About* dialog : window.findChildren<About*>())
            dialogs << dialog;
        QCOMPARE(dialogs.size(), 3);
        for (About* dialog : dialogs) {
            QVERIFY(dialog->isVisible());
            QVERIFY(!dialog->isModal());
            QCOMPARE(dialog->windowTitle(), QString("About"));
        }
        // Its two lines, who wrote Quorvel and where it was made, wrapped.
        const QList<QLabel*> lines = dialogs[1]->findChildren<QLabel*>();
        QCOMPARE(lines.size(), 2);
        for (const QLabel* line : lines) {
            QVERIFY(line->wordWrap());
            QVERIFY(!line->text().isEmpty());
        }

        // OK, Escape and the window's close button each end one dialog for good.
        auto* ok =
            dialogs[0]->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        // QDialog takes Escape as a rejection, so here the dialog ends by another way than the
        // accepting OK button.
        QTest::keyClick(dialogs[1], Qt::Key_Escape);
        dialogs[2]->close();
        // The deletion may wait until the event loop runs again, so the pointer is polled for a
        // while and not read just once.
        for (const auto& dialog : dialogs) QTRY_VERIFY(dialog.isNull());

        // Opening and closing again and again leaves no dialog behind.
        for (int i = 0; i < 5; ++i) {
            // findChild returns one dialog, and it is the new one only because the end of each
            // round waits until none is left.
            about->trigger();
            About* dialog = window.findChild<About*>();
            QVERIFY(dialog && dialog->isVisible());
            dialog->accept();
            QTRY_COMPARE(window.findChildren<About*>().size(), 0);
        }

        about->trigger();
        // The list now holds just the one dialog left open, which the end of the block destroys
        // along with its window.
        dialogs = {window.findChild<About*>()};
    }
    // One still open goes with the window.
    QVERIFY(dialogs[0].isNull());
}

void MainWindowTest::settingsWindowShown() {
    Quorvel window;
    window.show();
    auto* settings = window.findChild<Settings*>();
    // The trigger has to return with the settings still open: running them with exec() would stop
    // the test here until someone closed them.
    window.findChild<QAction*>("actionSettings")->trigger();
    QVERIFY(settings->isVisible());
    QCOMPARE(settings->windowModality(), Qt::ApplicationModal);
    settings->close();
    QVERIFY(settings->isHidden());
    // Still the same object: closing hides the settings, and the next opening shows this one
    // again.
    QCOMPARE(window.findChild<Settings*>(), settings);
}

void MainWindowTest::germanTranslation() {
    // The copy goes to the current directory, where load() looks when it is given no directory.
    // QFile::copy does not overwrite, so a copy left by an earlier run would make this fail.
    QVERIFY(QFile::copy(QUORVEL_BUILD_DIR "/quorvel_de.qm", "quorvel_de.qm"));
    QTranslator translator;
    // The program asks for "quorvel_" plus the locale name; the look-up falls back to quorvel_de.
    QVERIFY(translator.load("quorvel_de_DE"));
    QCoreApplication::installTranslator(&translator);
    {
        // Built after the translator is installed, so that the window picks up the German texts as
        // it is made.
        Quorvel window;
        QStringList titles;
        for (QAction* action : window.menuBar()->actions())
            titles << action->text();
        QCOMPARE(titles, QStringList({"&Datei", "&Partie", "&Bearbeiten", "&Ansicht", "&Optionen",
                                      "&Über"}));
        QCOMPARE(window.findChild<QAction*>("actionAnalyse")->text(),
                 QString("&Stellung analysieren"));
        QCOMPARE(window.findChild<QAction*>("actionHint")->text(), QString("&Tipp"));
        QCOMPARE(window.findChild<QAction*>("actionBestMoveArrow")->text(),
                 QString("&Pfeil für den besten Zug"));
        QCOMPARE(window.findChild<QAction*>("actionEvalBar")->text(),
                 QString("&Bewertungsbalken"));
        // The rule holds for the translated letters too. "Zug zu&rücknehmen" and "Anordnung
        // zu&rücksetzen" may both use r, because they stand in different menus.
        checkMnemonics(window);
        QCOMPARE(window.dock(Quorvel::Pane::Messages)->windowTitle(), QString("Meldungen"));
        QCOMPARE(window.findChild<QAction*>("actionResetLayout")->text(),
                 QString("Anordnung zu&rücksetzen"));
        QCOMPARE(window.findChild<QAction*>("actionTake_back")->text(),
                 QString("Zug zu&rücknehmen"));
        QCOMPARE(window.findChild<QAction*>("actionPaste")->text(),
                 QString("Stellung oder Partie &einfügen"));
        QCOMPARE(window.findChild<QAction*>("actionMove_now")->text(), QString("Sofort &ziehen"));
        QCOMPARE(window.findChild<QAction*>("actionNew_game_against_computer")->text(),
                 QString("Neues Spiel gegen den &Computer"));
        QCOMPARE(window.findChild<QAction*>("actionNew_game_engines")->text(),
                 QString("&Neues Spiel: Computer gegen Computer"));
        QCOMPARE(window.findChild<QAction*>("actionStop")->text(), QString("&Anhalten"));
        QCOMPARE(window.findChild<QLabel*>("labelWhite")->text(), QString("Spieler 1"));
        auto* settings = window.findChild<Settings*>();
        QCOMPARE(settings->windowTitle(), QString("Einstellungen"));
        QCOMPARE(settings->findChild<QTabWidget*>("tabWidget")->tabText(0), QString("Allgemein"));
        window.findChild<QAction*>("actionAbout")->trigger();
        QCOMPARE(window.findChild<About*>()->windowTitle(), QString("Über"));
        // Texts that only appear during a game, one of each remaining context.
        QCOMPARE(QCoreApplication::translate("GameController", "Mate. White wins!"),
                 QString("Matt. Weiß gewinnt!"));
        // The context and the English text must match the program's to the letter. If either
        // differs, translate() gives the English text back and the comparison fails, so a reworded
        // message has to be changed here and in the translation.
        QCOMPARE(QCoreApplication::translate("GameController", "Stalemate. The game is drawn."),
                 QString("Patt. Die Partie endet remis."));
        QCOMPARE(QCoreApplication::translate("GameController", "Draw by threefold repetition."),
                 QString("Remis durch dreifache Stellungswiederholung."));
        QCOMPARE(QCoreApplication::translate("GameController", "Player 1"), QString("Spieler 1"));
        // Two look-ups: the side is translated first and then put into the translated pattern, so
        // "White" becomes "Weiß" in the place of %1. The engine's name and the message go in as
        // they are.
        QCOMPARE(QCoreApplication::translate("GameController", "%1 (%2): %3")
                     .arg(QCoreApplication::translate("GameController", "White"), "Stockfish",
                          "x"),
                 QString("Weiß (Stockfish): x"));
        QCOMPARE(QCoreApplication::translate("EnginePlayer",
                                             "The engine played an illegal move: %1.")
                     .arg("e2e5"),
                 QString("Die Engine hat einen regelwidrigen Zug gespielt: e2e5."));
        QCOMPARE(QCoreApplication::translate("PromotionChooser", "Knight"), QString("Springer"));
        QCOMPARE(QCoreApplication::translate("Settings", "Volume:"), QString("Lautstärke:"));
        QCOMPARE(QCoreApplication::translate("GameController", "White: %1").arg("c5b6"),
                 QString("Weiß: c5b6"));
        QCOMPARE(QCoreApplication::translate("EnginePlayer", "Starting %1…").arg("stockfish"),
                 QString("stockfish wird gestartet…"));
        QCOMPARE(QCoreApplication::translate("Engine", "Engine started"), QString("Engine gestartet"));
        QCOMPARE(QCoreApplication::translate("Strength", "Strength: Elo %1").arg(1500),
                 QString("Spielstärke: Elo 1500"));
        // Only the beginning is compared, which is enough to show that the text was found in the
        // translation.
        QVERIFY(QCoreApplication::translate(
                    "GameController", "Engine did not respond to initialization command. "
                                      "Starting a two player game.")
                    .startsWith("Die Engine hat nicht"));
    }
    // Taken out after the block, when the window is gone. Left in place, it would turn the texts
    // of later tests German.
    QCoreApplication::removeTranslator(&translator);
}

void MainWindowTest::noTranslationGivesEnglish() {
    QTranslator translator;
    // Has to fail: the file copied by germanTranslation must not be found from this test's own
    // directory.
    QVERIFY(!translator.load("quorvel_de_DE"));
    // Installed although it loaded nothing, so each look-up finds no entry and the text in the
    // source is shown.
    QCoreApplication::installTranslator(&translator);
    Quorvel window;
    QCOMPARE(window.findChild<QAction*>("actionExit")->text(), QString("E&xit"));
    QCoreApplication::removeTranslator(&translator);
}

void MainWindowTest::rightPaneLines() {
    Quorvel window;
    // Sending the controller's signal directly tests its connection to the pane without a game or
    // an engine.
    for (const char* text : {"Stockfish", "Engine started", "White: e2e4"})
        emit window.gameController()->message(text);
    // One line for each message, in the order sent, with no empty line at the end.
    QCOMPARE(window.findChild<QPlainTextEdit*>("right")->toPlainText(),
             QString("Stockfish\nEngine started\nWhite: e2e4"));
}

namespace {

// One complete engine line, used by many rows below and by columnWidths(). It must stay in step
// with the header and the row that follow.
const QString worked =
    "info depth 12 seldepth 18 score cp 25 nodes 845 nps 470 time 18 pv e2e4 e7e5 g1f3";
// "score cp" is two words in the line but one column here, named for the side whose view it gives.
const QStringList workedHeader = {"depth", "seldepth", "Score (White)", "nodes", "nps", "time",
                                  "pv"};
// The 25 centipawns become "+0.25" in pawns with a sign; the other values are taken over as text,
// and the whole pv fills one cell.
const QStringList workedRow = {"12", "18", "+0.25", "845", "470", "18", "e2e4 e7e5 g1f3"};
// The mathematical minus sign U+2212, not the hyphen of the keyboard, which would look the same in
// a failed comparison.
const QString minus = QString(QChar(0x2212));

} // namespace

// Scores from White's side under one head; remarks to the pane and progress lines make no row.
void MainWindowTest::infoTable_data() {
    // infoTable() fetches the columns by these names and with these types; the values of each row
    // must be given in this order.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("whiteToMove");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("pane");

    QTest::newRow("worked example") << QStringList{worked} << true << workedHeader
                                    << Rows{workedRow} << "";
    // The engine counts from the side to move. With Black to move, cp 25 is good for Black, hence
    // -0.25 from White's side.
    QTest::newRow("black to move: the score turned")
        << QStringList{worked} << false << workedHeader
        << Rows{{"12", "18", minus + "0.25", "845", "470", "18", "e2e4 e7e5 g1f3"}} << "";
    // Both later lines tell only which move is being searched. The second has a depth as well and
    // still makes no row.
    QTest::newRow("the move searched makes no row")
        << QStringList{worked, "info currmove e2e4 currmovenumber 1",
                       "info depth 12 currmove d2d4 currmovenumber 2"}
        << true << workedHeader << Rows{workedRow} << "";
    QTest::newRow("a mate score shows in the score column")
        << QStringList{worked,
                       "info depth 13 seldepth 20 score mate 3 nodes 960 nps 510 time 29 pv d2d4"}
        << true << workedHeader << Rows{workedRow, {"13", "20", "#3", "960", "510", "29", "d2d4"}}
        << "";
    // Mate -3 with Black to move means that Black is mated in three, so White mates: the sign
    // turns and "#3" is shown. Names the engine did not send get no column.
    QTest::newRow("black mated, black to move")
        << QStringList{"info depth 13 score mate -3 pv d2d4"} << false
        << QStringList{"depth", "Score (White)", "pv"} << Rows{{"13", "#3", "d2d4"}} << "";
    // "upperbound" is a word without a value; read as a name, it would take "nodes" as its value
    // and shift the rest of the row. It goes into the score instead: at most 30 gives "≤+0.30".
    // Turning the side turns the bound too, as the next case shows: at least -31 for Black is at
    // most +0.31 for White.
    QTest::newRow("a bound word shifts nothing")
        << QStringList{worked, "info depth 14 seldepth 21 score cp 30 upperbound nodes 990 nps 520 "
                               "time 42 pv d2d4 d7d5"}
        << true << workedHeader
        << Rows{workedRow, {"14", "21", "≤+0.30", "990", "520", "42", "d2d4 d7d5"}} << "";
    // Stockfish's last row of a search: before, its node count was lost.
    QTest::newRow("lower bound in a first line, black to move")
        << QStringList{"info depth 20 seldepth 27 multipv 1 score cp -31 lowerbound nodes 1484063 "
                       "nps 1094440 hashfull 497 tbhits 0 time 1356 pv c7c5"}
        << false
        << QStringList{"depth", "seldepth", "multipv", "Score (White)", "nodes",
                       "nps",   "hashfull", "tbhits",  "time",          "pv"}
        << Rows{{"20", "27", "1", "≤+0.31", "1484063", "1094440", "497", "0", "1356", "c7c5"}}
        << "";
    // "multipv" is followed by another name and "cp" by nothing. Both columns exist but stay
    // empty, and neither takes its neighbour's word. Two equal lines still make two rows.
    QTest::newRow("more names than values")
        << QStringList{"info depth 9 multipv score cp", "info depth 9 multipv score cp"} << true
        << QStringList{"depth", "multipv", "Score (White)"} << Rows{{"9", "", ""}, {"9", "", ""}}
        << "";
    // The value is negative with White to move, so it keeps its sign; 35 centipawns are 0.35
    // pawns.
    QTest::newRow("negative score") << QStringList{"info depth 3 score cp -35"} << true
                                    << QStringList{"depth", "Score (White)"}
                                    << Rows{{"3", minus + "0.35"}} << "";
    // The first line gives a header with a single name, which the fuller second line replaces. The
    // row already there keeps its 12 in the first cell, and its six new cells are empty.
    QTest::newRow("one-name header is replaced")
        << QStringList{"info hashfull 12", worked} << true << workedHeader
        << Rows{{"12", "", "", "", "", "", ""}, workedRow} << "";
    // The same remark comes before and after a progress line but is written to the pane once, and
    // the table holds only the row between them.
    QTest::newRow("a remark goes to the pane, once")
        << QStringList{"info string NNUE evaluation using nn-ad9b42354671.nnue enabled", worked,
                       "info string NNUE evaluation using nn-ad9b42354671.nnue enabled"}
        << true << workedHeader << Rows{workedRow}
        << "NNUE evaluation using nn-ad9b42354671.nnue enabled";
    QTest::newRow("a remark alone makes no column")
        << QStringList{"info string some remark"} << true << QStringList{} << Rows{}
        << "some remark";
    // Numbers without a name make neither column nor row, so the header comes from the second
    // line.
    QTest::newRow("no names at all")
        << QStringList{"info 1 2 3", "info depth 5"} << true << QStringList{"depth"}
        << Rows{{"5"}} << "";
}

void MainWindowTest::infoTable() {
    QFETCH(QStringList, lines);
    QFETCH(bool, whiteToMove);
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(QString, pane);
    Quorvel window;
    // The engine of Black's seat reports through the controller, with its side.
    for (const QString& line : lines)
        emit window.gameController()->searchInfo(whiteToMove ? White : Black,
                                                 uci::parseSearchInfo(line));
    // Compared even where nothing is expected, so a progress line that leaked into the pane would
    // fail.
    QCOMPARE(window.findChild<QPlainTextEdit*>("right")->toPlainText(), pane);
    auto* table = window.findChild<QTableWidget*>("bottom");
    QStringList shownHeader;
    for (int c = 0; c < table->columnCount(); ++c)
        shownHeader << table->horizontalHeaderItem(c)->text();
    QCOMPARE(shownHeader, header);
    // Checked before the cells, so the loop below cannot read past either list.
    QCOMPARE(table->rowCount(), rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        QStringList shown;
        // item() is null for a cell that was never filled; it counts as empty text here.
        for (int c = 0; c < table->columnCount(); ++c)
            shown << (table->item(r, c) ? table->item(r, c)->text() : QString());
        QStringList expected = rows[r];
        // A row in the data may be shorter than the table: missing cells at its end are expected
        // to be empty. One that is too long is not cut and fails.
        while (expected.size() < shown.size())
            expected << QString();
        QCOMPARE(shown, expected);
    }
}

void MainWindowTest::columnWidths() {
    Quorvel window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // This dock is closed at a first start. The widths depend on the table's visible area, so it
    // has to be opened first.
    window.dock(Quorvel::Pane::EngineOutput)->show();
    auto* table = window.findChild<EngineInfoTable*>("bottom");
    // Given straight to the table, without the controller, as only the widths matter here.
    table->showInfo(uci::parseSearchInfo(worked), White);
    // Every column at least 60 pixels and as wide as its head ("Score (White)" whole); the
    // last one fills what the others leave.
    const QFontMetrics metrics = table->horizontalHeader()->fontMetrics();
    // Adds up all columns but the last, whose width is worked out from what remains.
    int used = 0;
    for (int c = 0; c < table->columnCount(); ++c) {
        const QString head = table->horizontalHeaderItem(c)->text();
        QVERIFY2(table->columnWidth(c) >= 60, qPrintable(head));
        // Strictly wider than the text, since a head also needs some margin around it to be shown
        // whole.
        QVERIFY2(table->columnWidth(c) > metrics.horizontalAdvance(head), qPrintable(head));
        if (c + 1 < table->columnCount()) used += table->columnWidth(c);
    }
    // With 800 pixels to show and 600 used, the last column gets 200. With 760 used only 40 would
    // be left, so the least width of 60 applies and the table becomes wider than its view.
    QCOMPARE(table->columnWidth(table->columnCount() - 1),
             std::max(60, table->viewport()->width() - used));
}

// Makes the application object and runs the tests. The include after it brings in the code moc
// generates, needed here because the class with Q_OBJECT is defined in a source file and not in a
// header.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
