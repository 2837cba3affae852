#include "engineinfotable.h"

#include "analysis.h"

#include <QHeaderView>
#include <QTimer>

#include <algorithm>

namespace {

// Room beside a column head's text: the style's margins and the sort arrow's place.
constexpr int HeadPadding = 16;
constexpr int NarrowestColumn = 60;

// What a line shows in a column other than the score's: the value of that name.
QString cellValue(const QList<uci::InfoField>& fields, const QString& column) {
    for (const uci::InfoField& field : fields)
        if (field.name == column) return field.value;
    return {};
}

} // namespace

EngineInfoTable::EngineInfoTable(QWidget* parent) : QTableWidget(parent) {
    setObjectName(QStringLiteral("bottom"));
    setMinimumHeight(32);
}

void EngineInfoTable::restart() {
    setRowCount(0);
    setColumnCount(0);
    columnNames.clear();
    remarksShown.clear();
}

// A remark goes to the messages, and a line of progress alone (the move searched now) makes no
// row: both would only be blank rows under the table's columns.
void EngineInfoTable::showInfo(const uci::SearchInfo& info, std::uint32_t sideToMove) {
    // Engines repeat their remarks at every search (Stockfish its network): each once a game.
    if (!info.text.isEmpty() && !remarksShown.contains(info.text) &&
        remarksShown.size() < MaxRemarksKept) {
        remarksShown.insert(info.text);
        emit remark(info.text);
    }
    const bool progressOnly =
        info.currmove && info.pv.isEmpty() && info.score.unit == uci::Score::Unit::None;
    QList<uci::InfoField> fields;
    for (const uci::InfoField& field : info.fields)
        if (field.name != QLatin1String("string")) fields << field;
    if (fields.isEmpty() || progressOnly) return;
    if (columnNames.size() == 1) {
        // A one-name header is usually a remark; the next line's names replace it.
        columnNames.clear();
    }
    if (columnNames.isEmpty()) setHeader(fields);
    addRow(info, sideToMove);
}

void EngineInfoTable::setHeader(const QList<uci::InfoField>& fields) {
    for (const uci::InfoField& field : fields) columnNames << field.name;
    setColumnCount(int(columnNames.size()));
    const int count = columnCount();
    int used = 0;
    for (int i = 0; i < count; ++i) {
        // Scores are shown from White's side, whatever the engine's own view.
        const QString& name = columnNames.at(i);
        const QString head = name.startsWith(QLatin1String("score")) ? tr("Score (White)") : name;
        setHorizontalHeaderItem(i, new QTableWidgetItem(head));
        // Narrow columns for the numbers, but never narrower than their heads.
        const int width =
            std::max(NarrowestColumn,
                     horizontalHeader()->fontMetrics().horizontalAdvance(head) + HeadPadding);
        if (i != count - 1) {
            setColumnWidth(i, width);
            used += width;
        } else {
            setColumnWidth(i, std::max(width, viewport()->width() - used));
        }
    }
}

void EngineInfoTable::addRow(const uci::SearchInfo& info, std::uint32_t sideToMove) {
    const int row = rowCount();
    insertRow(row);
    for (int column = 0; column < columnNames.size(); ++column) {
        const QString& name = columnNames.at(column);
        const QString value = name.startsWith(QLatin1String("score"))
                                  ? evaluationText(whiteEvaluation(info.score, sideToMove))
                                  : cellValue(info.fields, name);
        if (!value.isEmpty()) setItem(row, column, new QTableWidgetItem(value));
    }
    while (rowCount() > maxRows) removeRow(0);
    // The newest line in view. Scrolling lays out the whole table, so the rows of one burst of
    // engine output share one scroll.
    if (!scrollPending) {
        scrollPending = true;
        QTimer::singleShot(0, this, [this] {
            scrollPending = false;
            scrollToBottom();
        });
    }
}
