#pragma once

#include "pgn.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <vector>

class QTableView;

// The games of a PGN index as a table. Rows are made only as the view asks for them, so a
// file of many thousand games shows at once.
class GameListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { White, Black, Event, Date, Result, Moves, ColumnCount };

    explicit GameListModel(std::vector<PgnGameInfo> games, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const std::vector<PgnGameInfo>& games() const { return list; }

private:
    std::vector<PgnGameInfo> list;
};

// Lists the games of a file to pick one: double-click or OK picks, Cancel picks none.
class GameListDialog : public QDialog {
    Q_OBJECT

public:
    GameListDialog(const QString& source, std::vector<PgnGameInfo> games,
                   QWidget* parent = nullptr);

    // The game picked, from 0 in the file's order; -1 while none is.
    int chosenGame() const;
    QTableView* view() const { return table; }
    const std::vector<PgnGameInfo>& games() const { return model->games(); }

private:
    GameListModel* model;
    QTableView* table;
};
