/*
 * Shows engine lines as tree rows whose third column is a rich text label with one link per move.
 * The list last set is kept in the panel, and both the building of the links and the handling of
 * clicks index into it, so it has to be replaced before rows are rebuilt. A link carries its row
 * and move index as text; a click brings that text back, where it is decoded, checked and turned
 * into a signal with the moves up to that point.
 */
#include "analysispanel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

AnalysisPanel::AnalysisPanel(QWidget* parent)
    : QWidget(parent), tree(new QTreeWidget(this)), note(new QLabel(this)) {
    setObjectName(QStringLiteral("analysisPanel"));
    tree->setObjectName(QStringLiteral("analysisLines"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(note);
    layout->addWidget(tree);
    note->hide();
    tree->setColumnCount(3);
    tree->setHeaderLabels({tr("Score (White)"), tr("Depth"), tr("Line")});
    tree->setRootIsDecorated(false);
    tree->setSelectionMode(QAbstractItemView::NoSelection);
    tree->setFocusPolicy(Qt::NoFocus);
    tree->header()->setStretchLastSection(true);
    // Widths fixed once, wide enough for the longest score and depth: a width that follows the
    // contents would lay the panel out again with every report.
    const QFontMetrics metrics = tree->fontMetrics();
    const int padding = 3 * metrics.averageCharWidth();
    tree->setColumnWidth(0, qMax(metrics.horizontalAdvance(tree->headerItem()->text(0)),
                                 metrics.horizontalAdvance(QStringLiteral("≥−100.00"))) +
                                padding);
    tree->setColumnWidth(1, qMax(metrics.horizontalAdvance(tree->headerItem()->text(1)),
                                 metrics.horizontalAdvance(QStringLiteral("999"))) +
                                padding);
}

// Gives null for a row that does not exist, so callers have to test the result unless they have
// just made the row.
QLabel* AnalysisPanel::lineLabel(int row) const {
    QTreeWidgetItem* item = tree->topLevelItem(row);
    return item ? qobject_cast<QLabel*>(tree->itemWidget(item, 2)) : nullptr;
}

void AnalysisPanel::setNote(const QString& text) {
    note->setText(text);
    note->setVisible(!text.isEmpty());
}

void AnalysisPanel::setPreviewed(int line, int move) {
    // The indices are kept even when no such row is shown yet; the move turns bold once setLines
    // builds that row.
    if (line == previewLine && move == previewMove) return;
    previewLine = line;
    previewMove = move;
    for (int row = 0; row < shown.size(); ++row)
        if (QLabel* label = lineLabel(row)) label->setText(lineHtml(row));
}

// Only what differs is set again.
void AnalysisPanel::setLines(const QList<AnalysisLine>& lines) {
    // Stored first, since lineHtml reads its row from here.
    shown = lines;
    // Surplus rows go from the end, so the rows that stay keep their index: with five rows and
    // three lines, rows 4 and 3 are deleted. Taking an item out hands its ownership to the caller,
    // hence the delete.
    while (tree->topLevelItemCount() > shown.size())
        delete tree->takeTopLevelItem(tree->topLevelItemCount() - 1);
    for (int row = 0; row < shown.size(); ++row) {
        QTreeWidgetItem* item = tree->topLevelItem(row);
        if (!item) {
            // Constructing the item with the tree appends it. As rows are filled in ascending
            // order, its index is then exactly row.
            item = new QTreeWidgetItem(tree);
            item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
            item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            auto* label = new QLabel(tree);
            label->setTextFormat(Qt::RichText);
            label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
            connect(label, &QLabel::linkActivated, this, &AnalysisPanel::pick);
            // The tree owns the label from here on; the label is found again through lineLabel,
            // not through a pointer kept in the panel.
            tree->setItemWidget(item, 2, label);
        }
        const QString score = evaluationText(shown[row].score);
        const QString depth = QString::number(shown[row].depth);
        if (item->text(0) != score) item->setText(0, score);
        if (item->text(1) != depth) item->setText(1, depth);
        const QString html = lineHtml(row);
        if (QLabel* label = lineLabel(row); label->text() != html) label->setText(html);
    }
}

QString AnalysisPanel::lineHtml(int row) const {
    const SanLine& line = shown[row].line;
    // Links would otherwise take the palette's link colour. The colour is written into the markup,
    // so a changed palette shows only when a row is built again.
    const QString colour = palette().color(QPalette::Text).name();
    QString html;
    for (int i = 0; i < line.san.size(); ++i) {
        if (i > 0) html += QLatin1Char(' ');
        // Escaped before the bold tags are added, so that the tags themselves stay markup.
        QString move = line.san[i].toHtmlEscaped();
        if (row == previewLine && i == previewMove)
            move = QStringLiteral("<b>") + move + QStringLiteral("</b>");
        // For row 1 and move 4 the target is "1:4", the form pick takes apart. The colour and the
        // move go in through one arg call, so a percent sign in the move's text is not taken for a
        // placeholder.
        html += line.prefix(i).toHtmlEscaped() +
                QStringLiteral("<a href=\"%1:%2\" style=\"text-decoration:none; color:%3\">%4</a>")
                    .arg(row)
                    .arg(i)
                    .arg(colour, move);
    }
    return html;
}

void AnalysisPanel::pick(const QString& link) {
    const int row = link.section(QLatin1Char(':'), 0, 0).toInt();
    const int move = link.section(QLatin1Char(':'), 1, 1).toInt();
    // Text that is no number reads as 0, and indices outside the list now shown are dropped. The
    // bound is the list of moves, while the links were counted from the SAN texts.
    if (row < 0 || row >= shown.size() || move < 0 || move >= shown[row].line.moves.size())
        return;
    // The count is one more than the index, so that the clicked move is included: "1:4" sends the
    // first five moves of row 1.
    emit movePicked(shown[row].line.moves.mid(0, move + 1), row, move);
}
