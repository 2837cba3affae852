#pragma once

// The tests' own account of a game: UCI moves played by the rules' game record, to compare
// with what a board shows.

#include "gamerecord.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <string>

// The game the UCI moves ("e2e4", "e7e8q") make from the start position, or from a FEN. It
// stops at the first move the rules refuse, which refused, when given, then names with the
// reason; otherwise refused is left empty.
inline GameRecord replayUci(const QStringList& moves, QString* refused = nullptr,
                            const std::string& fen = {}) {
    GameRecord record;
    if (refused) refused->clear();
    std::string reason;
    if (!fen.empty() && !record.restart(fen, &reason)) {
        if (refused) *refused = QString::fromStdString("FEN " + fen + ": " + reason);
        return record;
    }
    for (const QString& move : moves) {
        if (!record.playUci(move.toStdString(), &reason)) {
            if (refused) *refused = move + ": " + QString::fromStdString(reason);
            break;
        }
    }
    return record;
}

// Whether two positions hold the same pieces on the same squares.
inline bool samePlacement(const Position& a, const Position& b) {
    return std::equal(std::begin(a.mailbox), std::end(a.mailbox), std::begin(b.mailbox));
}
