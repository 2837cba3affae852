/*
 * Wires the analysis and game controllers to the views that show them. The handlers don't carry
 * data from the signals into the views: they read the controllers again and set the full state, so
 * the order of signals matters little. Both functions finish with a first showing, because the
 * views would otherwise stay as they were built until a signal came. The lambdas hold references,
 * so the objects passed in must live as long as the connections can fire.
 */
#include "analysisbinding.h"

#include "analysiscontroller.h"
#include "analysispanel.h"
#include "board2d.h"
#include "boardpane.h"
#include "evalbar.h"
#include "evalgraph.h"
#include "gamecontroller.h"

#include <QAction>

#include <algorithm>

void bindAnalysis(AnalysisController& analysis, AnalysisPanel& panel, BoardPane& pane,
                  const QAction& arrowToggle, const QAction& barToggle) {
    const auto show = [&analysis, &panel, &pane, &arrowToggle, &barToggle] {
        panel.setLines(analysis.lines());
        panel.setPreviewed(analysis.previewedLine(), analysis.previewedMove());
        pane.evalBar()->setVisible(analysis.isAnalysing() && barToggle.isChecked());
        pane.evalBar()->setEvaluation(analysis.evaluation());
        const std::optional<uci::UciMove> arrow = analysis.suggestedMove();
        // Two NoSquare values are passed when there is no arrow to draw, so an earlier arrow does
        // not stay on the board.
        if (arrow && arrowToggle.isChecked())
            pane.board()->setEngineArrow(arrow->from, arrow->to);
        else
            pane.board()->setEngineArrow(NoSquare, NoSquare);
    };
    QObject::connect(&analysis, &AnalysisController::linesChanged, &panel, show);
    QObject::connect(&analysis, &AnalysisController::previewChanged, &panel, show);
    // A note belongs to the run before, so it is dropped whenever analysis starts or stops.
    QObject::connect(&analysis, &AnalysisController::analysingChanged, &panel, [&panel, show] {
        panel.setNote({});
        show();
    });
    QObject::connect(&arrowToggle, &QAction::toggled, &panel, show);
    QObject::connect(&barToggle, &QAction::toggled, &panel, show);
    QObject::connect(&panel, &AnalysisPanel::movePicked, &analysis,
                     [&analysis](const QList<uci::UciMove>&, int line, int move) {
                         analysis.preview(line, move);
                     });
    show();
}

void bindEvalGraph(GameController& game, const AnalysisController& analysis, EvalGraph& graph) {
    const auto showPly = [&game, &graph] {
        const NodeId viewed = game.viewedNode();
        const std::vector<NodeId>& line = game.currentLine();
        // The root is tested by itself because the line holds only the nodes after it. A viewed
        // node in a side variation is not found and gives -1 as the ply.
        const bool onLine =
            viewed == GameTree::Root || std::find(line.begin(), line.end(), viewed) != line.end();
        graph.setCurrentPly(onLine ? game.tree().ply(viewed) : -1);
    };
    QObject::connect(&analysis, &AnalysisController::scoresChanged, &graph,
                     [&analysis, &graph, showPly] {
                         graph.setScores(analysis.scores());
                         showPly();
                     });
    QObject::connect(&game, &GameController::viewChanged, &graph, showPly);
    QObject::connect(&graph, &EvalGraph::plyClicked, &game, [&game](int ply) {
        const std::vector<NodeId>& line = game.currentLine();
        // Ply 0 is the root and ply n is element n - 1, so ply 3 goes to line[2]. A ply beyond the
        // line's end is ignored, and so is a negative one, which turns into a huge unsigned
        // number.
        if (ply == 0)
            game.goTo(GameTree::Root);
        else if (std::size_t(ply) <= line.size())
            game.goTo(line[std::size_t(ply) - 1]);
    });
    graph.setScores(analysis.scores());
    showPly();
}
