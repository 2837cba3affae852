#pragma once

#include "pgn.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <vector>

class GameIndex;
class GameListView;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;

// The games of an index as a table, growing while the index grows. Rows are made only as the
// view asks for them, so a file of millions of games shows at once. Sorting by a column and a
// filter by player or event show the games in another order or fewer of them: the table then
// keeps the games' numbers in the order shown, 4 bytes a game.
class GameListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Number, White, Black, Event, Date, Result, Moves, ColumnCount };

    explicit GameListModel(GameIndex* index, QObject* parent = nullptr);

    // Sorting copies values longer than its keys (11 bytes) while it makes them, up to this many
    // bytes in all; beyond, the values that tie in their keys are read again (tests set 0).
    static std::size_t maxTieBytes;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Text columns sort without regard to ASCII case, an unknown value ("?") first; games that
    // tie keep the file's order. Sorting by the number gives the file's order back.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The game in a row, from 0 in the file's order; -1 for no row.
    int gameAt(int row) const;
    // The row showing a game; -1 when the filter hides it.
    int rowOf(int game) const;

    // Shows only the games whose White, Black or Event holds every word of the text, without
    // regard to case. Games added later are filtered as they come.
    void setFilter(const QString& text);
    bool isFiltered() const { return !words.isEmpty(); }

private:
    void gamesAdded(int first, int count);
    // Keeps the games of [first, end) that pass the filter, in the file's order.
    std::vector<std::uint32_t> filtered(int first, int end) const;
    void order(std::vector<std::uint32_t>& games) const;
    // Everything shown is in the file's order and nothing is filtered out: no list is kept.
    bool allInOrder() const {
        return words.isEmpty() && sortColumn == Number && sortOrder == Qt::AscendingOrder;
    }

    GameIndex* games;
    std::vector<std::uint32_t> shown; // when not allInOrder()
    QStringList words;                // the filter's, folded to lower case
    int sortColumn = Number;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
};

// Lists the games of a file to pick one: double-click or OK picks, Cancel picks none. While
// the file is still read the list grows, a bar shows how far the reading is, and sorting waits
// for its end; a game may be picked at any time.
class GameListDialog : public QDialog {
    Q_OBJECT

public:
    GameListDialog(const QString& source, GameIndex* index, QWidget* parent = nullptr);

    // Typing in the filter takes effect after this pause (or at once with Return).
    static constexpr int FilterDelayMs = 150;

    // The game picked, from 0 in the file's order; -1 while none is.
    int chosenGame() const;
    GameListView* view() const { return list; }
    GameListModel* listModel() const { return model; }

private:
    void indexAdvanced();
    void indexFinished();
    void applyFilter();
    void updateSummary();
    // Selects the first row when nothing is selected.
    void keepSelection();

    QString source;
    GameIndex* games;
    GameListModel* model;
    GameListView* list;
    QLabel* summary;
    QLineEdit* filterEdit;
    QProgressBar* progress;
    QTimer* filterTimer;
};
