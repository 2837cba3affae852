/*
 * Constant tables that pair a name with a FEN string and, in two of the three, with a depth and
 * the node count expected there. The shallow and deep tables hold the same six positions in the
 * same order and differ in depth and count. The third table carries no counts, so a test that uses
 * it needs another source of moves to compare with. The arrays are inline constexpr, so several
 * sources can include the header and share one definition.
 */
#pragma once

// Positions shared by the generator and perft tests. The six standard positions come with
// their published perft counts; the hard positions are our own, each aimed at one trap.
struct NamedFen {
    const char* name;
    const char* fen;
};

// One row is a checkable claim: from fen there are exactly nodes legal move sequences of depth
// half-moves, for example 197281 of 4 half-moves from the start position.
struct PublishedCount {
    const char* name;
    const char* fen;
    int depth;
    unsigned long long nodes;
};

// Published counts, at shallow depths for every test run and at the deep ones for the
// slow test and the bench.
inline constexpr PublishedCount standardShallow[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
    {"Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
    {"position 3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 43238},
    {"position 4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
    {"position 5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    {"position 6", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3,
     89890},
};

// Each FEN repeats the row of the same name in standardShallow, so a change to one must be made in
// both. Depth is costly: the start position goes from 197281 leaves at depth 4 to 119060324 at
// depth 6, about 600 times as many.
inline constexpr PublishedCount standardDeep[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6, 119060324},
    {"Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5,
     193690690},
    {"position 3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 7, 178633661},
    {"position 4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 6,
     706045033},
    {"position 5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 5, 89941194},
    {"position 6", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 5,
     164075551},
};

// The side to move in the FEN is part of each trap. With b1 attacked, the bishop on e4 reaches b1
// through d3 and c2, yet White may still castle long, because the king crosses only d1 and c1.
// With b8 occupied, Black may not castle long, although the king never touches b8.
inline constexpr NamedFen hardPositions[] = {
    {"castling through an attacked square", "r3k2r/8/8/8/8/8/6b1/R3K2R w KQkq - 0 1"},
    {"castling out of check", "r3k2r/8/8/8/4r3/8/8/R3K2R w KQkq - 0 1"},
    {"castling beside the enemy king", "8/8/8/8/8/8/6k1/4K2R w K - 0 1"},
    {"castling with b1 attacked", "r3k2r/8/8/8/4b3/8/8/R3K2R w KQkq - 0 1"},
    {"castling with b8 occupied", "rn2k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1"},
    {"castling onto an attacked square", "r3k2r/8/8/8/8/8/1q6/R3K2R w KQkq - 0 1"},
    {"en passant uncovers a rank check", "8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1"},
    {"en passant uncovers a rank check, black", "8/8/8/8/k3pP1R/8/8/4K3 b - f3 0 1"},
    {"en passant uncovers a diagonal check", "4k3/6b1/8/3Pp3/8/2K5/8/8 w - e6 0 1"},
    {"en passant takes the checking pawn", "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1"},
    {"two pawns may take en passant", "4k3/8/8/3PpP2/8/8/8/4K3 w - e6 0 1"},
    {"pinned knight and bishop", "4k3/4r3/8/8/1b6/8/3BN3/4K3 w - - 0 1"},
    {"pinned pawns", "7k/4r3/8/b7/8/6b1/3PPP2/4K3 w - - 0 1"},
    {"pinned piece takes the piece that moved", "k3r3/8/8/8/8/3n4/4Q3/4K3 w - - 0 1"},
    {"promotions with capture", "r1n3k1/1P1P4/8/8/8/8/1p1p4/R1N3K1 w - - 0 1"},
    {"promotion order, black", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1"},
    {"double check", "4k3/8/8/8/8/5n2/R7/r3K3 w - - 0 1"},
    {"discovered check", "4k3/8/8/8/4B3/8/8/K3R3 w - - 0 1"},
    {"knight check taken by any piece", "4k3/8/8/5B2/8/R2n4/4P3/3QK3 w - - 0 1"},
    {"kings in opposition", "8/8/8/3k4/8/3K4/8/8 w - - 0 1"},
    {"stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"},
    {"checkmate", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1"},
    {"queen against pawns", "8/1P6/8/8/8/2k5/p7/K6q w - - 0 1"},
    // Fifteen queens: 241 moves, the most a search over 16 pieces a side has found.
    {"fifteen queens", "KQ4Q1/3Q4/Q4Q1Q/2Q4Q/4Q3/1Q4Q1/3Q2nr/Q4QBk w - - 0 1"},
    {"fifteen queens not to move", "KQ4Q1/3Q4/Q4Q1Q/2Q4Q/4Q3/1Q4Q1/3Q2nr/Q4QBk b - - 0 1"},
};
