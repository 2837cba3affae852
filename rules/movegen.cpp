/*
 * Picks the generator instance compiled for the side to move.
 */
#include "generator.h"

int Position::fillMoves(MoveList& list) {
    return sideToMove == White ? movegen::generate<White, true>(*this, list)
                               : movegen::generate<Black, true>(*this, list);
}
