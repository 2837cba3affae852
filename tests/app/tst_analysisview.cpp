// Analysis mode, the preview of a line, the hint and engine faults in the main window, against
// our scripted fake engine.

#include "analysiscontroller.h"
#include "analysispanel.h"
#include "evalbar.h"
#include "evalgraph.h"
#include "movelist.h"
#include "fakeengine.h"
#include "gametest.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTextDocumentFragment>
#include <QTreeWidget>

using namespace gametest;

namespace {

QStringList panelRows(const AnalysisPanel* panel) {
    QStringList rows;
    for (int row = 0; row < panel->table()->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = panel->table()->topLevelItem(row);
        rows << item->text(0) + " " + item->text(1) + " " +
                    QTextDocumentFragment::fromHtml(panel->lineLabel(row)->text()).toPlainText();
    }
    return rows;
}

// An engine with MultiPV whose endless search gives two lines for the start position, and one
// for the position after 1. e4.
const QString analysisScript =
    "on uci\nsay id name Fake\\noption name MultiPV type spin default 1 min 1 max 500\\nuciok\n"
    "on go\nsay info depth 8 multipv 1 score cp 30 pv e2e4 e7e5 g1f3\\n"
    "info depth 8 multipv 2 score cp 20 pv d2d4 d7d5\n"
    "on go\nsay info depth 6 multipv 1 score cp -15 pv c7c5 g1f3\n"
    "on stop\nbestmove\n";

} // namespace

class AnalysisViewTest : public QObject {
    Q_OBJECT

private slots:
    void analysisFollowsTheBoard();
    void analysisFollowsTheMoveList();
    void reviewInTheWindow();
    void reviewCancelled();
    void graphFollowsTheEngine();
    void engineFaultEndsAnalysisOnly();
    void hintAgainstTheEngine();
};

void AnalysisViewTest::analysisFollowsTheBoard() {
    FakeEngine fake(analysisScript);
    Game game(settingsXml(FakeEngine::path()));
    auto* panel = game.window->findChild<AnalysisPanel*>();
    auto* bar = game.window->findChild<EvalBar*>();
    // The analysis pane is a dock that opens with analysis.
    QVERIFY(!panel->isVisible());
    QVERIFY(bar->isHidden());

    game.trigger("actionAnalyse");
    QVERIFY(game.window->findChild<QAction*>("actionAnalyse")->isChecked());
    QVERIFY(panel->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(panelRows(panel),
                              (QStringList{"+0.30 8 1. e4 e5 2. Nf3", "+0.20 8 1. d4 d5"}),
                              HangMarginMs);
    QVERIFY(fake.commands().contains("setoption name MultiPV value 3"));
    QVERIFY(fake.commands().contains("go infinite"));
    // The first line's move as the arrow, the bar a little to White.
    QCOMPARE(game.board()->engineArrowFrom(), sq("e2"));
    QCOMPARE(game.board()->engineArrowTo(), sq("e4"));
    QVERIFY(bar->isVisible());
    QVERIFY(bar->whiteHeight() > bar->height() / 2);

    // A click on a line's move shows the position after it; Escape goes back.
    const Position before = game.board()->position();
    emit panel->lineLabel(0)->linkActivated("0:1");
    QCOMPARE(game.board()->position().mailbox[sq("e5")], PieceCode(Pawn + Black));
    QCOMPARE(game.board()->position().mailbox[sq("e4")], PieceCode(Pawn + White));
    QCOMPARE(game.board()->engineArrowFrom(), NoSquare);
    QVERIFY(game.board()->legalMoves().empty());
    QTest::keyClick(game.window.get(), Qt::Key_Escape);
    QCOMPARE(game.board()->position().fen(), before.fen());
    QCOMPARE(game.board()->engineArrowFrom(), sq("e2"));

    // A move on the board: "stop", the old search's end, then the new position; the old lines
    // never show for it, and the score stays White's with Black to move.
    game.drag(sq("e2"), sq("e4"));
    QCOMPARE(game.record().plyCount(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(panelRows(panel), QStringList{"+0.15 6 1... c5 2. Nf3"},
                              HangMarginMs);
    const QStringList commands = fake.commands();
    const qsizetype stop = commands.indexOf("stop");
    QCOMPARE(commands.mid(stop, 4), (QStringList{"stop", "position startpos moves e2e4",
                                                 "isready", "go infinite"}));
    QCOMPARE(game.board()->engineArrowFrom(), sq("c7"));

    // The View menu's toggles.
    game.trigger("actionBestMoveArrow");
    QCOMPARE(game.board()->engineArrowFrom(), NoSquare);
    game.trigger("actionEvalBar");
    QVERIFY(bar->isHidden());
    QVERIFY(!game.settings()->store().values().showBestMoveArrow);
    QVERIFY(!game.settings()->store().values().showEvalBar);

    // Leaving analysis stops and ends its engine.
    game.trigger("actionAnalyse");
    QVERIFY(!panel->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!game.window->analysisController()->engineRunning(), HangMarginMs);
    QCOMPARE(fake.commands().count("stop"), 2);
}

// Stepping back through the moves restarts the analysis on the position shown, as a move does;
// the lines of the game's last position never show for an earlier one.
void AnalysisViewTest::analysisFollowsTheMoveList() {
    FakeEngine fake("on go\nsay info depth 5 score cp 40 pv g1f3\n"
                    "on go\nsay info depth 5 score cp -20 pv c7c5\n"
                    "on go\nsay info depth 5 score cp 25 pv d2d4\n"
                    "on stop\nbestmove\n");
    Game game(settingsXml(FakeEngine::path()));
    auto* panel = game.window->findChild<AnalysisPanel*>();
    game.drag(sq("e2"), sq("e4"));
    game.drag(sq("e7"), sq("e5"));
    QCOMPARE(game.record().plyCount(), 2);
    game.trigger("actionAnalyse");
    QTRY_COMPARE_WITH_TIMEOUT(panelRows(panel), QStringList{"+0.40 5 2. Nf3"}, HangMarginMs);

    game.controller()->stepBack();
    QCOMPARE(game.board()->position().fen(), game.controller()->viewedPosition().fen());
    QVERIFY(panelRows(panel).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(panelRows(panel), QStringList{"+0.20 5 1... c5"}, HangMarginMs);
    game.controller()->goTo(GameTree::Root);
    QTRY_COMPARE_WITH_TIMEOUT(panelRows(panel), QStringList{"+0.25 5 1. d4"}, HangMarginMs);
    const QStringList commands = fake.commands();
    QCOMPARE(commands.filter("position ").mid(commands.filter("position ").size() - 3),
             (QStringList{"position startpos moves e2e4 e7e5", "position startpos moves e2e4",
                          "position startpos moves"}));
    // The game itself stays as it was.
    QCOMPARE(game.record().plyCount(), 2);
}

// Game → Review game on a short game: the pane's progress and summary, the labels and the
// better line in the move list and in the PGN, the graph, and the keys to the marked moves.
void AnalysisViewTest::reviewInTheWindow() {
    // 1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6?? 4. Qxf7#: only the last search's "mate 1" matters.
    FakeEngine fake("on go\nsay info depth 9 score cp 20 pv e2e4\nbestmove\n"
                    "on go\nsay info depth 9 score cp -20 pv e7e5\nbestmove\n"
                    "on go\nsay info depth 9 score cp 20 pv d1h5\nbestmove\n"
                    "on go\nsay info depth 9 score cp -20 pv b8c6\nbestmove\n"
                    "on go\nsay info depth 9 score cp 20 pv f1c4\nbestmove\n"
                    "on go\nsay info depth 9 score cp -20 pv g7g6 h5f3\\nbestmove g7g6\n"
                    "on go\nsay info depth 9 score mate 1 pv h5f7\nbestmove\n");
    Game game(settingsXml(FakeEngine::path()));
    game.changeSettings([](SettingsValues& values) { values.reviewMoveTimeMs = 40; });
    for (const char* move : {"e2e4", "e7e5", "d1h5", "b8c6", "f1c4", "g8f6", "h5f7"}) {
        const std::string text = move;
        game.drag(sq(text.substr(0, 2).c_str()), sq(text.substr(2, 2).c_str()));
    }
    QCOMPARE(game.record().plyCount(), 7);
    auto* pane = game.widget<QWidget>("reviewPane");
    QVERIFY(!pane->isVisible());
    QVERIFY(!game.window->findChild<QAction*>("actionEvalGraph")->isChecked());

    game.trigger("actionReviewGame");
    QVERIFY(pane->isVisible());
    QVERIFY(!game.window->findChild<QAction*>("actionReviewGame")->isEnabled());
    QVERIFY(!game.window->findChild<QAction*>("actionAnalyse")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(game.widget<QLabel>("reviewSummary")->isVisible(), HangMarginMs);
    QCOMPARE(game.widget<QLabel>("reviewSummary")->text(),
             "Player 1: 0 inaccuracies, 0 mistakes, 0 blunders, average centipawn loss 0\n"
             "Player 2: 0 inaccuracies, 0 mistakes, 1 blunders, average centipawn loss 327");
    QVERIFY(game.widget<QProgressBar>("reviewProgress")->isHidden());
    QVERIFY(fake.commands().contains("go depth 64 movetime 40"));
    QCOMPARE(game.window->findChild<MoveListView*>("moveList")->toPlainText(),
             "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6?? (3... g6 4. Qf3) 4. Qxf7# 1-0");
    QApplication::clipboard()->clear();
    game.trigger("actionCopy_game");
    const QString pgn = QApplication::clipboard()->text().replace('\n', ' ');
    QVERIFY2(pgn.contains("1. e4 {[%eval 0.20]} 1... e5 {[%eval 0.20]}") &&
                 pgn.contains("3... Nf6 $4 {[%eval #1]} (3... g6 4. Qf3) 4. Qxf7# 1-0"),
             qPrintable(pgn));

    // The graph shows each position and a click views one.
    auto* graph = game.window->findChild<EvalGraph*>();
    QVERIFY(graph->isVisible());
    QCOMPARE(graph->scores().size(), std::size_t(8));
    QCOMPARE(EvalGraph::plotValue(graph->scores()[6]), EvalGraph::ClampPawns);
    QTest::mouseClick(graph, Qt::LeftButton, {}, QPoint(graph->xOf(3), graph->height() / 2));
    QCOMPARE(game.controller()->tree().ply(game.controller()->viewedNode()), 3);
    // Ctrl+Right and Ctrl+Left from mistake to mistake, the move list having the focus.
    auto* list = game.window->findChild<MoveListView*>("moveList");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(game.controller()->viewedNode(), game.controller()->currentLine()[5]);
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(game.controller()->viewedNode(), GameTree::Root);

    auto* buttons = game.widget<QDialogButtonBox>("reviewButtons");
    buttons->button(QDialogButtonBox::Close)->click();
    QVERIFY(!pane->isVisible());
    QVERIFY(game.window->findChild<QAction*>("actionReviewGame")->isEnabled());
}

// Cancel while the engine searches: the pane goes, the game keeps nothing of the review, and
// the window took a move meanwhile.
void AnalysisViewTest::reviewCancelled() {
    FakeEngine fake("on go\nsay info depth 1 score cp 10 pv e7e5\non stop\nbestmove\n");
    Game game(settingsXml(FakeEngine::path()));
    game.drag(sq("e2"), sq("e4"));
    game.trigger("actionReviewGame");
    QTRY_VERIFY_WITH_TIMEOUT(fake.commands().contains("go depth 64 movetime 1000"), HangMarginMs);
    QCOMPARE(game.widget<QLabel>("reviewStatus")->text(), "Reviewing move 1 of 1");
    game.drag(sq("e7"), sq("e5"));
    QCOMPARE(game.record().plyCount(), 2);
    game.widget<QDialogButtonBox>("reviewButtons")->button(QDialogButtonBox::Cancel)->click();
    QVERIFY(!game.widget<QWidget>("reviewPane")->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(fake.commands().contains("stop"), HangMarginMs);
    QCOMPARE(game.window->findChild<MoveListView*>("moveList")->toPlainText(), "1. e4 e5");
    QVERIFY(game.window->findChild<QAction*>("actionAnalyse")->isEnabled());
}

// Against the computer the graph takes the engine's scores, from White's side, by ply.
void AnalysisViewTest::graphFollowsTheEngine() {
    FakeEngine fake("on go\nsay info depth 3 score cp 55\nbestmove\n");
    Game game(settingsXml(FakeEngine::path()));
    game.personPlays(White);
    QVERIFY(game.startEngineGame());
    QTRY_VERIFY(game.controller()->acceptsMoves());
    game.drag(sq("e2"), sq("e4"));
    QTRY_COMPARE_WITH_TIMEOUT(game.record().plyCount(), 2, HangMarginMs);
    const std::vector<Evaluation>& scores = game.window->findChild<EvalGraph*>()->scores();
    QCOMPARE(scores.size(), std::size_t(2));
    QCOMPARE(scores[1], (Evaluation{Evaluation::Kind::Centipawns, -55}));
}

// The fault is told and analysis ends; the game between the two people goes on.
void AnalysisViewTest::engineFaultEndsAnalysisOnly() {
    FakeEngine fake("on go\nsay info depth 1 score cp 5 pv e2e4\nexit 1\n");
    Game game(settingsXml(FakeEngine::path()));
    game.trigger("actionAnalyse");
    QTRY_VERIFY_WITH_TIMEOUT(!game.window->findChild<QAction*>("actionAnalyse")->isChecked(),
                             HangMarginMs);
    QVERIFY(game.paneLines().filter("Analysis ended: ").size() == 1);
    QVERIFY(game.betweenPeople());
    game.drag(sq("e2"), sq("e4"));
    QCOMPARE(game.record().plyCount(), 1);
}

// On the person's turn against the engine: a short search of the person's position, its move
// as an arrow and in the pane; the arrow goes with the person's move. Not while the engine
// thinks for itself, and no analysis in such a game.
void AnalysisViewTest::hintAgainstTheEngine() {
    FakeEngine fake("on go\nsleep 300\nbestmove\n");
    Game game(settingsXml(FakeEngine::path()));
    QAction* hint = game.window->findChild<QAction*>("actionHint");
    QVERIFY(!hint->isEnabled());
    QVERIFY(game.startEngineGame());
    QTRY_VERIFY(game.controller()->acceptsMoves());
    QVERIFY(hint->isEnabled());
    QVERIFY(!game.window->findChild<QAction*>("actionAnalyse")->isEnabled());

    game.trigger("actionHint");
    QVERIFY(!hint->isEnabled());
    // The fake's move is the first legal one in Quorvel's order.
    QTRY_VERIFY_WITH_TIMEOUT(game.paneLines().filter("Hint: ").size() == 1, HangMarginMs);
    const QString hintText = game.paneLines().filter("Hint: ").first();
    QVERIFY(game.board()->engineArrowFrom() != NoSquare);
    QVERIFY(hint->isEnabled());
    QVERIFY(fake.commands().contains("go depth 30 movetime 1000"));

    game.drag(sq("e2"), sq("e4"));
    QCOMPARE(game.board()->engineArrowFrom(), NoSquare);
    QTRY_VERIFY(game.controller()->isBusy());
    QVERIFY(!hint->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(game.controller()->acceptsMoves(), HangMarginMs);
    QVERIFY(hint->isEnabled());
    QVERIFY2(!hintText.isEmpty(), qPrintable(hintText));
}

QTEST_MAIN(AnalysisViewTest)
#include "tst_analysisview.moc"
