/*
 * Converts squares and moves to and from coordinate text, numbering squares from a1 = 0 along the
 * ranks.
 */
#include "notation.h"

#include <array>

namespace {

const std::array<std::string, 64> squareNames = [] {
    std::array<std::string, 64> names;
    for (Square sq = 0; sq < 64; ++sq) names[sq] = {char('a' + fileOf(sq)), char('1' + rankOf(sq))};
    return names;
}();

} // namespace

// Unchecked lookup: sq must be 0 to 63.
std::string squareName(Square sq) {
    return squareNames[sq];
}

Square squareFromText(const std::string& text) {
    if (text.size() < 2) return NoSquare;
    const char file = text[0];
    const char rank = text[1];
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return NoSquare;
    // "e4" gives 4 + 8 * 3 = 28.
    return (file - 'a') + 8 * (rank - '1');
}

std::string moveText(const Move& move) {
    std::string text = squareName(move.from) + squareName(move.to);
    switch (move.type) {
    case PromoteKnight:
    case PromoteBishop:
    case PromoteRook:
    case PromoteQueen:
        // Promotion types double as piece codes; + 1 sets the colour bit, giving the lower-case
        // letter.
        text += charFromPiece(move.type + 1);
        break;
    default:
        break;
    }
    return text;
}
