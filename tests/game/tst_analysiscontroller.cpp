// The analysis controller over a real game controller, against our scripted fake engine: the
// analysis follows the position viewed, a preview goes through the controller's view and ends,
// the hint ends with the person's move, a review is cancelled or finished, a fault is told.

#include "analysiscontroller.h"
#include "controllertest.h"
#include "enginerun.h"
#include "fakeengine.h"
#include "notation.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace controllertest;

namespace {

// An engine with MultiPV whose endless searches give one line each, whatever the position: the
// line's moves are read against the position searched, so only a legal first move shows.
const QString analysisScript =
    "on uci\nsay id name Fake\\noption name MultiPV type spin default 1 min 1 max 500\\nuciok\n"
    "on go\nsay info depth 8 multipv 1 score cp 30 pv e2e4 e7e5 g1f3\\n"
    "info depth 8 multipv 2 score cp 20 pv d2d4 d7d5\n"
    "on stop\nbestmove\n";

void play(GameController& game, std::initializer_list<const char*> moves) {
    for (const char* move : moves) {
        const std::optional<uci::UciMove> read = uci::parseMove(QString::fromLatin1(move));
        QVERIFY(read);
        QVERIFY2(game.enterMove(read->from, read->to), move);
    }
}

int count(const QStringList& commands, const QString& command) {
    return int(commands.count(command));
}

// A game controller between people with an analysis controller on the fake engine.
struct Analysed {
    Analysed() {
        analysis.setEngineBounds(testBounds());
        analysis.setEngine({FakeEngine::path()});
        analysis.setLinesIntervalMs(0);
    }
    GameController game;
    AnalysisController analysis{game};
};

} // namespace

class AnalysisControllerTest : public QObject {
    Q_OBJECT

private slots:
    void followsTheView_data();
    void followsTheView();
    void previewAndItsEnd_data();
    void previewAndItsEnd();
    void hintEndsWithThePersonsMove_data();
    void hintEndsWithThePersonsMove();
    void review();
    void reviewCancel();
    void faultEndsAnalysis();
};

using Step = std::function<void(GameController&, AnalysisController&)>;
Q_DECLARE_METATYPE(Step)

// After 1. e4 e5 2. Nf3, a step of the person's: the analysis starts again where the position
// viewed is another ("position" and "go" for it), and goes on where only the view's state
// changed. A step that changes nothing is followed by one that does, so that exactly one more
// search shows that the first asked for none.
void AnalysisControllerTest::followsTheView_data() {
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("position");
    const QString afterE5 = "position startpos moves e2e4 e7e5";
    QTest::newRow("a step back") << Step([](GameController& g, AnalysisController&) {
        g.stepBack();
    }) << afterE5;
    QTest::newRow("the start") << Step([](GameController& g, AnalysisController&) {
        g.lineStart();
    }) << QString::fromStdString(GameRecord().uciPosition());
    QTest::newRow("a take-back") << Step([](GameController& g, AnalysisController&) {
        g.takeBack();
    }) << afterE5;
    QTest::newRow("a move") << Step([](GameController& g, AnalysisController&) {
        play(g, {"b8c6"});
    }) << "position startpos moves e2e4 e7e5 g1f3 b8c6";
    QTest::newRow("the same node again")
        << Step([](GameController& g, AnalysisController&) { g.goTo(g.viewedNode()); })
        << QString();
    QTest::newRow("a preview") << Step([](GameController&, AnalysisController& a) {
        QVERIFY(a.preview(0, 0));
    }) << QString();
    QTest::newRow("a variation's first move") << Step([](GameController& g, AnalysisController&) {
        g.stepBack();
        g.stepBack();
        play(g, {"c7c5"});
    }) << "position startpos moves e2e4 c7c5";
}

void AnalysisControllerTest::followsTheView() {
    QFETCH(Step, step);
    QFETCH(QString, position);
    FakeEngine fake(analysisScript);
    Analysed run;
    play(run.game, {"e2e4", "e7e5", "g1f3"});
    QSignalSpy lines(&run.analysis, &AnalysisController::linesChanged);
    run.analysis.setAnalysing(true);
    QVERIFY(run.analysis.isAnalysing());
    // Black to move: the fake's White lines are no moves there; its second line neither.
    QTRY_VERIFY_WITH_TIMEOUT(fake.commands().contains("go infinite"), HangMarginMs);
    QCOMPARE(fake.commands().filter("position").last(), "position startpos moves e2e4 e7e5 g1f3");
    if (position.isEmpty()) {
        // Lines to preview: back to the start, where the fake's lines are legal.
        run.game.lineStart();
        QTRY_VERIFY_WITH_TIMEOUT(!run.analysis.lines().isEmpty(), HangMarginMs);
        QCOMPARE(run.analysis.lines().first().line.text(), "1. e4 e5 2. Nf3");
        QCOMPARE(run.analysis.suggestedMove()->text(), "e2e4");
        QCOMPARE(run.analysis.evaluation().value, 30);
    }
    const int before = count(fake.commands(), "go infinite");
    step(run.game, run.analysis);
    if (position.isEmpty()) {
        run.game.stepForward();
        QTRY_COMPARE_WITH_TIMEOUT(count(fake.commands(), "go infinite"), before + 1, HangMarginMs);
        QCOMPARE(fake.commands().filter("position").last(), "position startpos moves e2e4");
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(count(fake.commands(), "go infinite"), before + 1, HangMarginMs);
        QCOMPARE(fake.commands().filter("position").last(), position);
    }
    QVERIFY(!lines.isEmpty());
}

using End = std::function<void(GameController&, AnalysisController&)>;

// A line previewed shows its position through the controller's view, takes no move and hides
// the suggested move; each way of ending it shows the node viewed again.
void AnalysisControllerTest::previewAndItsEnd_data() {
    QTest::addColumn<End>("end");
    QTest::addColumn<bool>("viewMoves");
    QTest::newRow("ended") << End([](GameController&, AnalysisController& a) { a.endPreview(); })
                           << false;
    QTest::newRow("the node viewed again (End)")
        << End([](GameController& g, AnalysisController&) { g.goTo(g.viewedNode()); }) << false;
    QTest::newRow("a step") << End([](GameController& g, AnalysisController&) { g.stepForward(); })
                            << true;
    QTest::newRow("analysis off") << End([](GameController&, AnalysisController& a) {
        a.setAnalysing(false);
    }) << false;
    QTest::newRow("a new game") << End([](GameController& g, AnalysisController&) {
        g.startPeople();
    }) << false;
}

void AnalysisControllerTest::previewAndItsEnd() {
    QFETCH(End, end);
    QFETCH(bool, viewMoves);
    FakeEngine fake(analysisScript);
    Analysed run;
    play(run.game, {"e2e4"});
    run.game.lineStart();
    run.analysis.setAnalysing(true);
    QTRY_COMPARE_WITH_TIMEOUT(run.analysis.lines().size(), 2, HangMarginMs);

    QSignalSpy previewed(&run.analysis, &AnalysisController::previewChanged);
    QSignalSpy viewChanged(&run.game, &GameController::viewChanged);
    const NodeId node = run.game.viewedNode();
    QVERIFY(!run.analysis.preview(1, 2));
    QVERIFY(!run.analysis.preview(2, 0));
    QVERIFY(previewed.isEmpty());
    QVERIFY(run.analysis.preview(1, 1));
    QCOMPARE(previewed.size(), 1);
    QVERIFY(!viewChanged.isEmpty());
    QVERIFY(run.game.isPreviewing());
    QCOMPARE(run.analysis.previewedLine(), 1);
    QCOMPARE(run.analysis.previewedMove(), 1);
    QCOMPARE(run.game.viewedNode(), node);
    QVERIFY(run.game.viewedPosition() == recordOf(nullptr, {"d2d4", "d7d5"}).position());
    QCOMPARE(run.game.viewedMove()->uci, "d7d5");
    QVERIFY(!run.game.acceptsMoves());
    QVERIFY(run.game.enterableMoves().empty());
    QVERIFY(!run.analysis.suggestedMove());
    // A mark cannot be drawn on a position that is not the game's.
    run.game.toggleCircle(sq("e4"), MarkColour::Green);
    QVERIFY(run.game.marks().empty());

    end(run.game, run.analysis);
    QVERIFY(!run.game.isPreviewing());
    QVERIFY(!run.analysis.isPreviewing());
    QCOMPARE(run.analysis.previewedLine(), -1);
    QCOMPARE(previewed.size(), 2);
    QVERIFY(run.game.viewedPosition() == run.game.tree().position(run.game.viewedNode()));
    QCOMPARE(run.game.viewedMove() != nullptr, viewMoves);
    QVERIFY(run.game.acceptsMoves());
}

// Against the engine (the fake's default play: the first legal move) the person asks for a
// hint; it comes as a move and a line for the pane, and goes with the person's next move,
// whether it came or is still on its way.
void AnalysisControllerTest::hintEndsWithThePersonsMove_data() {
    QTest::addColumn<bool>("waitForHint");
    QTest::newRow("the hint came") << true;
    QTest::newRow("the hint on its way") << false;
}

void AnalysisControllerTest::hintEndsWithThePersonsMove() {
    QFETCH(bool, waitForHint);
    FakeEngine fake;
    GameController game;
    game.setEngineBounds(testBounds());
    AnalysisController analysis(game);
    analysis.setEngineBounds(testBounds());
    // The hint's engine of its own: it answers at once, or only when stopped.
    analysis.setEngine({fake.program(
        "hint", waitForHint ? QString() : "on go\nsay info depth 1\non stop\nbestmove\n")});
    QSignalSpy messages(&analysis, &AnalysisController::message);
    game.startAgainstEngine(White, {FakeEngine::path()});
    QTRY_VERIFY_WITH_TIMEOUT(game.acceptsMoves(), HangMarginMs);
    QVERIFY(analysis.canHint());
    QVERIFY(!analysis.canAnalyse());

    analysis.askHint();
    QVERIFY(!analysis.canHint());
    const std::string first = moveText(GameRecord().legalMoves().front());
    if (waitForHint) {
        QTRY_VERIFY_WITH_TIMEOUT(analysis.hint().has_value(), HangMarginMs);
        QCOMPARE(analysis.hint()->text().toStdString(), first);
        QCOMPARE(analysis.suggestedMove()->text().toStdString(), first);
        QVERIFY(messages.last().first().toString().startsWith("Hint: "));
        QVERIFY(analysis.canHint());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(fake.commandsOf("hint").contains("go depth 30 movetime 1000"),
                                 HangMarginMs);
    }
    QSignalSpy lines(&analysis, &AnalysisController::linesChanged);
    play(game, {"g1f3"});
    QVERIFY(!analysis.hint());
    QVERIFY(!analysis.suggestedMove());
    if (waitForHint) {
        QVERIFY(!lines.isEmpty());
    } else {
        // The search on its way is stopped, and its answer shows nothing.
        QTRY_VERIFY_WITH_TIMEOUT(fake.commandsOf("hint").contains("stop"), HangMarginMs);
        QTRY_VERIFY_WITH_TIMEOUT(game.acceptsMoves(), HangMarginMs);
        QVERIFY(!analysis.hint());
    }
    QCOMPARE(fake.commandsOf("hint").filter("go ").size(), 1);
    game.shutDown();
    analysis.quit();
    QTRY_VERIFY_WITH_TIMEOUT(!game.enginesRunning() && !analysis.engineRunning(), HangMarginMs);
}

// A review takes the engine from analysis, writes its labels into the game and gives the
// game's evaluations.
void AnalysisControllerTest::review() {
    // White's first move keeps its score; Black's throws nine pawns away.
    FakeEngine fake("on go\nsay info depth 5 score cp 20 pv e2e4\\nbestmove e2e4\n"
                    "on go\nsay info depth 5 score cp 15 pv e7e5\\nbestmove e7e5\n"
                    "on go\nsay info depth 5 score cp 900 pv d2d4\\nbestmove d2d4\n");
    Analysed run;
    play(run.game, {"e2e4", "g7g5"});
    QSignalSpy finished(&run.analysis, &AnalysisController::reviewFinished);
    QSignalSpy scores(&run.analysis, &AnalysisController::scoresChanged);
    QVERIFY(run.analysis.startReview());
    QVERIFY(!run.analysis.canAnalyse());
    QVERIFY(!run.analysis.canReview());
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, HangMarginMs);
    QCOMPARE(run.analysis.scores().size(), std::size_t(3));
    QCOMPARE(run.analysis.scores()[2].value, 900);
    QVERIFY(!scores.isEmpty());
    // 1... g5 dropped from 0.15 to -9 pawns for Black: a blunder.
    const std::vector<NodeId>& line = run.game.currentLine();
    QCOMPARE(run.game.tree().node(line[1]).nags, std::vector<std::uint8_t>{4});
    QVERIFY(run.analysis.canAnalyse());
    QCOMPARE(run.analysis.lastReview().summary(Black).blunders, 1);
    // A take-back drops the scores past the record's end.
    run.game.takeBack();
    QCOMPARE(run.analysis.scores().size(), std::size_t(2));
}

// Cancel, and a new game, end a review without a trace in the game.
void AnalysisControllerTest::reviewCancel() {
    FakeEngine fake("on go\nsay info depth 5 score cp 20\non stop\nbestmove\n");
    Analysed run;
    play(run.game, {"e2e4", "e7e5"});
    const GameTree before = run.game.tree();
    QSignalSpy cancelled(&run.analysis, &AnalysisController::reviewCancelled);
    QVERIFY(run.analysis.startReview());
    QVERIFY(run.analysis.isReviewing());
    QTRY_VERIFY_WITH_TIMEOUT(fake.commands().filter("go depth").size() == 1, HangMarginMs);
    run.analysis.cancelReview();
    QCOMPARE(cancelled.size(), 1);
    QVERIFY(!run.analysis.isReviewing());
    QVERIFY(run.game.tree().sameGame(before));
    QTRY_VERIFY_WITH_TIMEOUT(fake.commands().contains("stop"), HangMarginMs);

    QVERIFY(run.analysis.startReview());
    run.game.startPeople();
    QCOMPARE(cancelled.size(), 2);
    QVERIFY(run.analysis.scores().empty());
    QVERIFY(!run.analysis.canReview());
}

void AnalysisControllerTest::faultEndsAnalysis() {
    FakeEngine fake("on go\nsay info depth 1 score cp 0 pv e2e4\nexit 1\n");
    Analysed run;
    QSignalSpy analysing(&run.analysis, &AnalysisController::analysingChanged);
    QSignalSpy messages(&run.analysis, &AnalysisController::message);
    run.analysis.setAnalysing(true);
    QTRY_VERIFY_WITH_TIMEOUT(!run.analysis.isAnalysing(), HangMarginMs);
    QCOMPARE(analysing.last().first().toBool(), false);
    QVERIFY(messages.last().first().toString().startsWith("Analysis ended: "));
    QVERIFY(run.analysis.lines().isEmpty());
    // The game goes on as it was.
    play(run.game, {"e2e4"});
}

QTEST_GUILESS_MAIN(AnalysisControllerTest)
#include "tst_analysiscontroller.moc"
