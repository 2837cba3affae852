#pragma once

class AnalysisController;
class AnalysisPanel;
class BoardPane;
class EvalGraph;
class GameController;
class QAction;

// Keeps the analysis views showing what the analysis controller reports: the panel's lines
// and the move previewed, the evaluation bar (while analysis runs and its toggle is on) and the
// engine's move as an arrow on the board (while its toggle is on, never during a preview). A
// move clicked in the panel is previewed.
void bindAnalysis(AnalysisController& analysis, AnalysisPanel& panel, BoardPane& pane,
                  const QAction& arrowToggle, const QAction& barToggle);

// The graph shows the game's evaluations with the position viewed marked on the game's line; a
// click on it views that position.
void bindEvalGraph(GameController& game, const AnalysisController& analysis, EvalGraph& graph);
