#pragma once

#include "notation.h"
#include "position.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// A position from a FEN that the test itself supplies; a typo there is a broken test.
inline Position fromFen(const char* fen) {
    Position pos;
    std::string reason;
    if (!pos.setFen(fen, &reason)) qFatal("bad test FEN %s: %s", fen, reason.c_str());
    return pos;
}

// For comparisons that print both sides when they differ.
inline QString qstr(const std::string& text) {
    return QString::fromStdString(text);
}

// The listed moves as coordinate texts, in list order.
inline QStringList moveTexts(Position& pos) {
    MoveList list;
    pos.generateMoves(list);
    QStringList texts;
    for (int i = 0; list[i].type != None; ++i) texts << QString::fromStdString(moveText(list[i]));
    return texts;
}

inline QStringList squareNames(const QList<Square>& squares) {
    QStringList names;
    for (Square sq : squares) names << QString::fromStdString(squareName(sq));
    return names;
}

inline QStringList squareNames(Bitboard set) {
    QList<Square> squares;
    for (; set; set &= set - 1) squares << lowestSquare(set);
    return squareNames(squares);
}

// The invariants every operation keeps between mailbox and bitboards.
inline bool consistent(const Position& pos) {
    Bitboard seen[14] = {};
    for (Square sq = 0; sq < 64; ++sq) {
        const PieceCode code = pos.mailbox[sq];
        if (code == Empty) continue;
        if (code < 2 || code > 13) return false;
        seen[code] |= bitOf(sq);
        seen[code & 1] |= bitOf(sq);
    }
    for (int i = 0; i < 14; ++i)
        if (seen[i] != pos.bitboards[i]) return false;
    return pos.occupied == (pos.bitboards[0] | pos.bitboards[1]) &&
           !(pos.bitboards[0] & pos.bitboards[1]);
}
