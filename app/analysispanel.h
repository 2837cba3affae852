#pragma once

#include "analysis.h"

#include <QList>
#include <QWidget>

class QLabel;
class QTreeWidget;

// The analysis lines, one row each: the score from White's side, the depth and the moves in
// SAN with their numbers. Rows are changed in place as the engine reports, so nothing flickers.
// Each move is a link: a click asks to show the position after it (a preview).
class AnalysisPanel : public QWidget {
    Q_OBJECT

public:
    explicit AnalysisPanel(QWidget* parent = nullptr);

    void setLines(const QList<AnalysisLine>& lines);
    const QList<AnalysisLine>& lines() const { return shown; }
    // The move shown in bold as the one previewed; -1, -1 for none.
    void setPreviewed(int line, int move);
    // A note in place of lines ("Hint", a fault); empty for none.
    void setNote(const QString& text);

    QTreeWidget* table() const { return tree; }
    // The label of a row's moves (rich text, a link per move).
    QLabel* lineLabel(int row) const;

signals:
    // The moves of a line up to the one clicked, from the position analysed.
    void movePicked(const QList<uci::UciMove>& moves, int line, int move);

private:
    QString lineHtml(int row) const;
    void pick(const QString& link);

    QTreeWidget* tree;
    QLabel* note;
    QList<AnalysisLine> shown;
    int previewLine = -1;
    int previewMove = -1;
};
