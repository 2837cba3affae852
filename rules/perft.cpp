#include "perft.h"
#include "generator.h"
#include "rights.h"

#include <array>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

static_assert(std::is_trivially_copyable_v<Position>);

#if defined(__SSE2__)
template <std::size_t... Chunk>
inline void copyChunks(unsigned char* out, const unsigned char* in, std::index_sequence<Chunk...>) {
    (_mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * Chunk),
                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * Chunk))),
     ...);
}
#endif

// Copy-make copies the whole position once per move. Compilers turn a struct copy of
// this size, or a loop doing one, into "rep movs", whose start-up costs more than the
// copy itself; unrolled sixteen-byte moves do it in a few cycles.
inline void copyPosition(Position& to, const Position& from) {
#if defined(__SSE2__)
    constexpr std::size_t Chunks = sizeof(Position) / 16;
    auto* out = reinterpret_cast<unsigned char*>(&to);
    const auto* in = reinterpret_cast<const unsigned char*>(&from);
    copyChunks(out, in, std::make_index_sequence<Chunks>{});
    if constexpr (sizeof(Position) % 16 != 0) {
        static_assert(sizeof(Position) % 8 == 0);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16 * Chunks),
                         _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + 16 * Chunks)));
    }
#else
    to = from;
#endif
}

// The rights that stay when side s moves from a square, and when side s captures on one.
template <const std::array<std::uint32_t, 64>& Lost, bool Opponent>
constexpr std::array<std::array<std::uint32_t, 64>, 2> kept() {
    std::array<std::array<std::uint32_t, 64>, 2> table{};
    for (std::uint32_t side = 0; side < 2; ++side)
        for (Square sq = 0; sq < 64; ++sq)
            table[side][sq] = ~(Lost[sq] & rights::ofSide[Opponent ? side ^ 1 : side]);
    return table;
}
constexpr auto keptOnLeaving = kept<rights::onLeaving, false>();
constexpr auto keptOnCapture = kept<rights::onCapture, true>();

// The child of parent after move: a copy of the parent with the move played. Quiet moves
// and captures, nearly every move counted, are played here as makeMove plays them, except
// that neither the record nor `checkers` is written: the counter's generator finds the
// checks itself. The rest go to makeMove on the copy.
inline void play(Position& child, const Position& parent, const Move& move) {
    copyPosition(child, parent);
    const std::uint32_t us = parent.sideToMove;
    const std::uint32_t them = us ^ 1;
    const Square from = move.from;
    const Square to = move.to;
    const Bitboard fromTo = bitOf(from) | bitOf(to);
    child.sideToMove = them;
    child.enPassantSquare = NoSquare;
    switch (move.type) {
    case Quiet: {
        const PieceCode piece = parent.mailbox[from];
        child.bitboards[us] ^= fromTo;
        child.bitboards[piece] ^= fromTo;
        child.occupied ^= fromTo;
        child.mailbox[from] = Empty;
        child.mailbox[to] = piece;
        if (piece == Pawn + PieceCode(us) && (to - from == 16 || from - to == 16)) {
            const Square passed = (from + to) / 2;
            if (pawnAttacks[us][passed] & parent.bitboards[Pawn + them])
                child.enPassantSquare = passed;
        }
        child.castlingRights &= keptOnLeaving[us][from];
        break;
    }
    case Capture: {
        const PieceCode piece = parent.mailbox[from];
        const PieceCode taken = parent.mailbox[to];
        child.bitboards[us] ^= fromTo;
        child.bitboards[piece] ^= fromTo;
        child.bitboards[them] ^= bitOf(to);
        child.bitboards[taken] ^= bitOf(to);
        child.occupied ^= bitOf(from);
        child.mailbox[from] = Empty;
        child.mailbox[to] = piece;
        child.castlingRights &= keptOnLeaving[us][from] & keptOnCapture[us][to];
        break;
    }
    default: {
        Move record = move;
        child.sideToMove = us;
        child.makeMove(record);
        break;
    }
    }
}

// Tells the compiler that the list is read, so that the writes of a list nobody looks at
// again are never left out.
inline void keepWritten(const MoveList& list) {
#if defined(__GNUC__)
    asm volatile("" : : "m"(list));
#else
    (void)list;
#endif
}

template <std::uint32_t Us> [[gnu::noinline]] int listMoves(Position& pos, Move* list) {
    return movegen::generate<Us, false>(pos, list);
}

// The leaves two plies below pos, whose moves are moves[0..count): the lengths of the
// children's lists. This is where nearly all the time goes, so the generator is inlined
// here and one list serves every child.
template <std::uint32_t Us>
std::uint64_t countGrandchildren(const Position& pos, const Move* moves, int count) {
    std::uint64_t nodes = 0;
    Position child = pos;
    MoveList list;
    for (int i = 0; i < count; ++i) {
        play(child, pos, moves[i]);
        nodes += static_cast<std::uint64_t>(movegen::generate<Us ^ 1, false>(child, list));
        keepWritten(list);
    }
    return nodes;
}

template <std::uint32_t Us> std::uint64_t countLeaves(Position& pos, int depth) {
    MoveList list;
    const int count = listMoves<Us>(pos, list);
    if (depth == 1) return static_cast<std::uint64_t>(count);
    if (depth == 2) return countGrandchildren<Us>(pos, list, count);
    std::uint64_t nodes = 0;
    Position child = pos;
    for (int i = 0; i < count; ++i) {
        play(child, pos, list[i]);
        nodes += countLeaves<Us ^ 1>(child, depth - 1);
    }
    return nodes;
}

} // namespace

std::uint64_t perft(const Position& pos, int depth) {
    if (depth <= 0) return 1;
    // The root is listed as the board would list it, trusting its `checkers`; below it
    // the counter's own copies take over.
    Position root = pos;
    MoveList list;
    const int count = root.fillMoves(list);
    if (depth == 1) return static_cast<std::uint64_t>(count);
    std::uint64_t nodes = 0;
    for (int i = 0; i < count; ++i) {
        Position child = root;
        child.makeMove(list[i]);
        nodes += child.sideToMove == White ? countLeaves<White>(child, depth - 1)
                                           : countLeaves<Black>(child, depth - 1);
    }
    return nodes;
}
