#pragma once

// Helpers shared by the engine tests: signal texts and checks on the child process.

#include "debugcapture.h"
#include "engine.h"
#include "enginerun.h"
#include "fakeengine.h"
#include "process.h"
#include "replay.h"

#include <QFile>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

inline QStringList texts(const QSignalSpy& spy) {
    QStringList result;
    for (const QList<QVariant>& arguments : spy) result << arguments.at(0).toString();
    return result;
}

// An "info" line as the engine link read it, written back: "info depth 1 score cp 20 pv e7e5".
inline QString infoText(const uci::SearchInfo& info) {
    QStringList words{QStringLiteral("info")};
    for (const uci::InfoField& field : info.fields) {
        words << field.name;
        if (!field.value.isEmpty()) words << field.value;
    }
    return words.join(QLatin1Char(' '));
}

inline QStringList infoTexts(const QSignalSpy& spy) {
    QStringList result;
    for (const QList<QVariant>& arguments : spy)
        result << infoText(arguments.at(0).value<uci::SearchInfo>());
    return result;
}

inline uci::BestMove bestMoveAt(const QSignalSpy& spy, qsizetype i) {
    return spy.at(i).at(0).value<uci::BestMove>();
}

// The "position" command of the game of these moves (from the start position, or the FEN), as
// the game record writes it.
inline std::string position(const QStringList& moves, const std::string& fen = {}) {
    return replayUci(moves, nullptr, fen).uciPosition();
}

inline QStringList repeated(const QString& text, int count) {
    QStringList result;
    for (int i = 0; i < count; ++i) result << text;
    return result;
}
