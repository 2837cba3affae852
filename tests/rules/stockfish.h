#pragma once

#include <QMap>
#include <QProcess>
#include <QString>

// Stockfish's own perft as the outside authority on move counts. One process serves many
// positions; every wait on it is bounded.
class Stockfish {
public:
    static constexpr int ReplyTimeoutMs = 60000;

    ~Stockfish();
    // False with a reason when the engine is missing or does not answer.
    bool start(QString* reason);
    // Per root move (coordinate text) the number of leaves at the depth; false on failure.
    bool divide(const QString& fen, int depth, QMap<QString, quint64>* perMove, quint64* total);

private:
    bool readLine(QString* line);
    QProcess process;
};
