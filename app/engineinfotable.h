#pragma once

#include "uciline.h"

#include <QSet>
#include <QStringList>
#include <QTableWidget>

#include <cstdint>

// The engines' search lines as they come, one row each, with a column for each value the
// first line named; scores from White's side. Only the newest rows are kept. An engine's
// remarks ("info string") are no rows: they are told once a game by remark().
class EngineInfoTable : public QTableWidget {
    Q_OBJECT

public:
    // An engine that makes every remark new tells no more than this many in a game.
    static constexpr int MaxRemarksKept = 200;

    explicit EngineInfoTable(QWidget* parent = nullptr);

    // The most rows kept, however much an engine prints in a long game.
    void setMaxRows(int rows) { maxRows = rows; }
    // A line of a search in a position with `sideToMove` to move.
    void showInfo(const uci::SearchInfo& info, std::uint32_t sideToMove);
    // Rows and columns go; the next line names the columns anew, and remarks are new again.
    void restart();

signals:
    void remark(const QString& text);

private:
    void setHeader(const QList<uci::InfoField>& fields);
    void addRow(const uci::SearchInfo& info, std::uint32_t sideToMove);

    QStringList columnNames;
    QSet<QString> remarksShown;
    int maxRows = 2000;
    bool scrollPending = false;
};
