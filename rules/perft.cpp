#include "perft.h"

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

std::uint64_t countLeaves(Position& pos, int depth) {
    MoveList list;
    const int count = pos.fillMoves(list);
    if (depth == 1) return static_cast<std::uint64_t>(count);
    std::uint64_t nodes = 0;
    Position child = pos;
    for (int i = 0; i < count; ++i) {
        copyPosition(child, pos);
        child.makeMove(list[i]);
        nodes += countLeaves(child, depth - 1);
    }
    return nodes;
}

} // namespace

std::uint64_t perft(const Position& pos, int depth) {
    if (depth <= 0) return 1;
    Position root = pos;
    return countLeaves(root, depth);
}
