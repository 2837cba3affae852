/*
 * Sorts the bytes of a file or the clipboard into a FEN line, PGN or neither, words what went
 * wrong in reading them, and turns a record back into PGN text. lookAtStart decides first and
 * cheaply; text it takes for PGN is indexed, and isTagged and failsAtOnce then judge the first
 * game. classify runs these steps in one go, while GameOpener calls them one by one as the index
 * grows. Bytes shown in messages pass through decode, and pgnErrorText adds the translated reason
 * from reasonText. pgnText works on its own copy of the record. The functions are static and share
 * no state.
 */
#include "gamefiles.h"

#include "pgnclock.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <utility>

QString GameFiles::fileFilter() {
    // Qt splits the filters at ";;" and takes the patterns from the brackets, so a translation
    // must keep both as they are.
    return tr("Games (*.pgn *.PGN);;Positions (*.fen *.FEN);;All files (*)");
}

namespace {

// A NUL byte among a text's first bytes makes it binary, as file(1) decides.
constexpr std::size_t SniffBytes = std::size_t(64) << 10;

// Bytes from 0x80 up are not blank whatever the locale, so trimming stops at a byte order mark.
bool isBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}

} // namespace

// The result holds an offset and a size instead of a copy. They count from the start of the text
// as given, so a caller can use them to copy the line out of the same text.
GameFiles::Start GameFiles::lookAtStart(std::string_view text) {
    using Kind = Content::Kind;
    // The kind starts as Pgn, so each early return below that leaves it alone means "index this
    // and see". An empty text ends that way too, and classify then finds no game in it.
    Start start;
    if (text.substr(0, SniffBytes).find('\0') != std::string_view::npos) {
        start.kind = Kind::Neither;
        return start;
    }
    std::size_t begin = 0;
    while (begin < text.size() && isBlank(text[begin])) ++begin;
    // Blank lines after a FEN are trimmed here; otherwise the line-break test below would take a
    // file of one FEN and a final newline for PGN.
    std::size_t end = text.size();
    while (end > begin && isBlank(text[end - 1])) --end;
    std::string_view line = text.substr(begin, end - begin);
    if (line.starts_with("\xEF\xBB\xBF")) {
        // The view and the offset move together, or fenAt would point at the mark. With one
        // newline and then the mark, begin goes from 1 to 4.
        line.remove_prefix(3);
        begin += 3;
    }
    // A FEN's first field has a "/", which no tag and no move has; only then is the line's
    // end looked for.
    const std::string_view first = line.substr(0, line.find_first_of(" \t\r\n"));
    // A text that starts with the result "1/2-1/2" has a "/" in its first field as well, so a
    // field that reads as a result is left to the PGN side.
    if (first.find('/') == std::string_view::npos || resultFromText(first)) return start;
    // More text after the first line means this is no lone FEN, so even a valid one followed by
    // other lines is indexed as PGN.
    if (line.find_first_of("\r\n") != std::string_view::npos) return start;
    start.kind = Kind::Fen;
    start.fenAt = begin;
    start.fenSize = line.size();
    return start;
}

bool GameFiles::isTagged(const PgnGameInfo& game) {
    // A size of 0 stands for a tag the game lacks, as in GameIndex::tagText, so a single listed
    // tag with any text in it is enough.
    for (std::uint16_t size : game.tagSize)
        if (size > 0) return true;
    return false;
}

bool GameFiles::failsAtOnce(std::string_view gameText) {
    const PgnRead read = readPgnGame(gameText.substr(0, FirstGameBytes));
    // Only a failure before the first half-move counts. Once a ply or a tag has been read, the
    // text is PGN with a fault in it, and the person should get the message of pgnErrorText. The
    // cut at FirstGameBytes can itself leave a comment or variation open, and such errors are not
    // among those tested.
    const bool firstMoveFails = (read.error.kind == PgnError::Kind::IllegalMove ||
                                 read.error.kind == PgnError::Kind::AmbiguousMove) &&
                                read.game.record.plyCount() == 0 && read.game.tags.empty();
    return firstMoveFails || read.error.kind == PgnError::Kind::NoGame;
}

GameFiles::Content GameFiles::classify(std::string_view text) {
    Content content;
    const Start start = lookAtStart(text);
    // Content starts as Neither, so a plain return is the refusal.
    if (start.kind == Content::Kind::Neither) return content;
    if (start.kind == Content::Kind::Fen) {
        content.kind = Content::Kind::Fen;
        content.fen = std::string(text.substr(start.fenAt, start.fenSize));
        return content;
    }
    content.games = indexPgn(text);
    if (content.games.empty()) return content;
    const PgnGameInfo& first = content.games.front();
    if (!isTagged(first) && failsAtOnce(text.substr(first.offset(), first.length()))) {
        // Content of kind Neither carries no index, so the games found in the rejected text are
        // dropped.
        content.games.clear();
        return content;
    }
    content.kind = Content::Kind::Pgn;
    return content;
}

QString GameFiles::decode(std::string_view bytes) {
    // Stateless makes a sequence cut short at the end of the bytes an error, where a decoder with
    // state would keep it for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QByteArrayView view(bytes.data(), qsizetype(bytes.size()));
    // The conversion to QString is what runs the decoder, so hasError means something only after
    // this line; with auto in place of QString nothing would be decoded yet.
    QString text = utf8(view);
    // Latin-1 gives a character to every byte, so this cannot fail. The byte E9 before a space is
    // broken UTF-8 and comes out as "é". One bad byte switches the whole text, not just that
    // character.
    if (utf8.hasError()) return QString::fromLatin1(view);
    return text;
}

QString GameFiles::pgnWarningText(const PgnWarning& warning, const PgnGame& game) {
    switch (warning.kind) {
    case PgnWarning::Kind::DoubledQuotes:
        break;
    }
    // Both values go in with one arg call, which fills the places in a single pass. With chained
    // calls, a "%2" inside the tag's own text would be replaced too.
    return tr("The tag %1 is written with doubled quotes; it is read as \"%2\".")
        .arg(decode(warning.tag), decode(game.tag(warning.tag)));
}

QString GameFiles::pgnErrorText(const PgnError& error) {
    using Kind = PgnError::Kind;
    // This message names no game, so it leaves before the place is put together.
    if (error.kind == Kind::NoGame) return tr("No game found.");
    QString where = tr("Game %1").arg(error.game);
    // Without a move number the error is placed by its game alone. With one, the dots mark Black's
    // move: "Game 3, move 12..." against "Game 3, move 12".
    if (error.moveNumber > 0)
        where = error.blackToMove ? tr("Game %1, move %2...").arg(error.game).arg(error.moveNumber)
                                  : tr("Game %1, move %2").arg(error.game).arg(error.moveNumber);
    const QString text = decode(error.text);
    QString what;
    switch (error.kind) {
    case Kind::None:
        return {};
    // Already answered above; it is listed so that the switch names each kind.
    case Kind::NoGame:
        break;
    case Kind::BrokenTag:
        what = tr("broken tag \"%1\"").arg(text);
        break;
    case Kind::BadFen:
        what = tr("the FEN \"%1\" is refused").arg(text);
        break;
    case Kind::UnknownVariant:
        what = tr("the variant \"%1\" is not standard chess").arg(text);
        break;
    case Kind::IllegalMove:
        what = tr("illegal move \"%1\"").arg(text);
        break;
    case Kind::AmbiguousMove:
        what = tr("ambiguous move \"%1\"").arg(text);
        break;
    case Kind::UnterminatedComment:
        what = tr("the comment \"%1\" is not closed").arg(text);
        break;
    case Kind::UnterminatedVariation:
        what = tr("the variation \"%1\" is not closed").arg(text);
        break;
    case Kind::UnopenedVariation:
        what = tr("\")\" closes no variation");
        break;
    case Kind::MisplacedVariation:
        what = tr("the variation \"%1\" replaces no move").arg(text);
        break;
    case Kind::TooLong:
        what = tr("the game is too long");
        break;
    }
    // The parts are already filled in and may quote the file, so they too go in with one arg call.
    // A full message reads: Game 3, move 12...: illegal move "Nf3": no knight can move to f3.
    if (error.reason.empty()) return tr("%1: %2.").arg(where, what);
    return tr("%1: %2: %3.").arg(where, what, reasonText(error.reason));
}

namespace {

// Every reason the rules give, as a pattern over the English text and the text to translate;
// the captures fill %1, %2, ... in order. Kept beside the rules' wording: a reason missing
// here is shown in English.
struct ReasonPattern {
    // A regular expression that has to match the whole reason, so characters special to one need
    // escaping here.
    const char* pattern;
    // Marked for the translation tools under the context "GameFiles", the one reasonText asks for;
    // under another context the translation would not be found.
    const char* text;
};

// The first row that matches wins, so a broad pattern must not come before a narrower one it also
// covers. A row may have two captures at most, as reasonText fills no third.
constexpr ReasonPattern reasonPatterns[] = {
    // Position::setFen
    {"a FEN has four to six fields, this one has (\\d+)",
     QT_TRANSLATE_NOOP("GameFiles", "a FEN has four to six fields, this one has %1")},
    {"rank (\\d+) does not have 8 squares",
     QT_TRANSLATE_NOOP("GameFiles", "rank %1 does not have 8 squares")},
    {"rank (\\d+) has more than 8 squares",
     QT_TRANSLATE_NOOP("GameFiles", "rank %1 has more than 8 squares")},
    {"the placement has more than 8 ranks",
     QT_TRANSLATE_NOOP("GameFiles", "the placement has more than 8 ranks")},
    {"the placement has fewer than 8 ranks",
     QT_TRANSLATE_NOOP("GameFiles", "the placement has fewer than 8 ranks")},
    {"unknown piece letter '(.*)'", QT_TRANSLATE_NOOP("GameFiles", "unknown piece letter '%1'")},
    {"the side to move must be 'w' or 'b'",
     QT_TRANSLATE_NOOP("GameFiles", "the side to move must be 'w' or 'b'")},
    {"unknown castling letter '(.*)'",
     QT_TRANSLATE_NOOP("GameFiles", "unknown castling letter '%1'")},
    {"castling letter '(.*)' appears twice",
     QT_TRANSLATE_NOOP("GameFiles", "castling letter '%1' appears twice")},
    {"the en-passant field is not a square",
     QT_TRANSLATE_NOOP("GameFiles", "the en-passant field is not a square")},
    {"the en-passant square (\\S+) cannot follow a double step of the side that just moved",
     QT_TRANSLATE_NOOP("GameFiles", "the en-passant square %1 cannot follow a double step of "
                                    "the side that just moved")},
    {"the move counters must be whole numbers",
     QT_TRANSLATE_NOOP("GameFiles", "the move counters must be whole numbers")},
    {"White must have exactly one king",
     QT_TRANSLATE_NOOP("GameFiles", "White must have exactly one king")},
    {"Black must have exactly one king",
     QT_TRANSLATE_NOOP("GameFiles", "Black must have exactly one king")},
    {"White has more than 16 pieces",
     QT_TRANSLATE_NOOP("GameFiles", "White has more than 16 pieces")},
    {"Black has more than 16 pieces",
     QT_TRANSLATE_NOOP("GameFiles", "Black has more than 16 pieces")},
    {"a pawn stands on the first or last rank",
     QT_TRANSLATE_NOOP("GameFiles", "a pawn stands on the first or last rank")},
    {"the side not to move is in check",
     QT_TRANSLATE_NOOP("GameFiles", "the side not to move is in check")},
    {"the position has more legal moves than a move list holds",
     QT_TRANSLATE_NOOP("GameFiles", "the position has more legal moves than a move list holds")},
    // readSan
    {"too long for a move", QT_TRANSLATE_NOOP("GameFiles", "too long for a move")},
    {"no move", QT_TRANSLATE_NOOP("GameFiles", "no move")},
    {"castling king-side is not legal here",
     QT_TRANSLATE_NOOP("GameFiles", "castling king-side is not legal here")},
    {"castling queen-side is not legal here",
     QT_TRANSLATE_NOOP("GameFiles", "castling queen-side is not legal here")},
    {"a pawn cannot become that", QT_TRANSLATE_NOOP("GameFiles", "a pawn cannot become that")},
    {"no target square", QT_TRANSLATE_NOOP("GameFiles", "no target square")},
    {"not algebraic notation", QT_TRANSLATE_NOOP("GameFiles", "not algebraic notation")},
    {"only a pawn can promote", QT_TRANSLATE_NOOP("GameFiles", "only a pawn can promote")},
    {"the pawns on (.+) can each move to (\\w\\d)",
     QT_TRANSLATE_NOOP("GameFiles", "the pawns on %1 can each move to %2")},
    {"the knights on (.+) can each move to (\\w\\d)",
     QT_TRANSLATE_NOOP("GameFiles", "the knights on %1 can each move to %2")},
    {"the bishops on (.+) can each move to (\\w\\d)",
     QT_TRANSLATE_NOOP("GameFiles", "the bishops on %1 can each move to %2")},
    {"the rooks on (.+) can each move to (\\w\\d)",
     QT_TRANSLATE_NOOP("GameFiles", "the rooks on %1 can each move to %2")},
    {"the queens on (.+) can each move to (\\w\\d)",
     QT_TRANSLATE_NOOP("GameFiles", "the queens on %1 can each move to %2")},
    {"the kings on (.+) can each move to (\\w\\d)",
     QT_TRANSLATE_NOOP("GameFiles", "the kings on %1 can each move to %2")},
    {"the pawn reaching (\\w\\d) must name its piece",
     QT_TRANSLATE_NOOP("GameFiles", "the pawn reaching %1 must name its piece")},
    {"no pawn can promote on (\\w\\d)",
     QT_TRANSLATE_NOOP("GameFiles", "no pawn can promote on %1")},
    {"no pawn can move to (\\w\\d)", QT_TRANSLATE_NOOP("GameFiles", "no pawn can move to %1")},
    {"no knight can move to (\\w\\d)", QT_TRANSLATE_NOOP("GameFiles", "no knight can move to %1")},
    {"no bishop can move to (\\w\\d)", QT_TRANSLATE_NOOP("GameFiles", "no bishop can move to %1")},
    {"no rook can move to (\\w\\d)", QT_TRANSLATE_NOOP("GameFiles", "no rook can move to %1")},
    {"no queen can move to (\\w\\d)", QT_TRANSLATE_NOOP("GameFiles", "no queen can move to %1")},
    {"no king can move to (\\w\\d)", QT_TRANSLATE_NOOP("GameFiles", "no king can move to %1")},
    {"there is nothing to take on (\\w\\d)",
     QT_TRANSLATE_NOOP("GameFiles", "there is nothing to take on %1")},
    // GameRecord
    {"the game is over", QT_TRANSLATE_NOOP("GameFiles", "the game is over")},
    {"(.*) is not a legal move here",
     QT_TRANSLATE_NOOP("GameFiles", "%1 is not a legal move here")},
    {"not a legal move here", QT_TRANSLATE_NOOP("GameFiles", "not a legal move here")},
    // readPgnGame
    {"the tag has no name", QT_TRANSLATE_NOOP("GameFiles", "the tag has no name")},
    {"the tag's value is not in quotes",
     QT_TRANSLATE_NOOP("GameFiles", "the tag's value is not in quotes")},
    {"the tag's value has no closing quote",
     QT_TRANSLATE_NOOP("GameFiles", "the tag's value has no closing quote")},
    {"the tag has no closing bracket",
     QT_TRANSLATE_NOOP("GameFiles", "the tag has no closing bracket")},
    {"a game has at most (\\d+) tags",
     QT_TRANSLATE_NOOP("GameFiles", "a game has at most %1 tags")},
    {"a game has at most (\\d+) half-moves",
     QT_TRANSLATE_NOOP("GameFiles", "a game has at most %1 half-moves")},
};

} // namespace

// Tries the rows in turn, translates the text of the first that matches and puts the captured
// parts into it.
QString GameFiles::reasonText(const std::string& reason) {
    const QString english = decode(reason);
    for (const ReasonPattern& known : reasonPatterns) {
        // Anchoring keeps a short reason such as "no move" from matching inside a longer one. The
        // dot matches line breaks as well, since a reason can quote a piece of the input.
        const QRegularExpression pattern(
            QRegularExpression::anchoredPattern(QLatin1String(known.pattern)),
            QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch match = pattern.match(english);
        if (!match.hasMatch()) continue;
        const QString text = QCoreApplication::translate("GameFiles", known.text);
        // Empty when the pattern has no capture, and the replacement then does nothing.
        QString first = match.captured(1);
        // The squares of an ambiguous move are joined by " and ".
        first.replace(QLatin1String(" and "), tr(" and "));
        // The index is 0 when only the whole match exists. For "the knights on b1 and f3 can each
        // move to d2" it is 2: "b1 and f3", with its "and" translated, fills %1 and "d2" fills %2.
        switch (match.lastCapturedIndex()) {
        case 0:
            return text;
        case 1:
            return text.arg(first);
        default:
            return text.arg(first, match.captured(2));
        }
    }
    return english;
}

QString GameFiles::moveList(const GameRecord& record, GameResult result) {
    QStringList words;
    for (const PlayedMove& played : record.moves()) {
        // White's moves carry the number. Black's get one only when the list is still empty, so a
        // game starting with Black's fifth move reads "5... Nf6 6. e4".
        if (played.side == White)
            words << QString::number(played.moveNumber) + QLatin1Char('.');
        else if (words.isEmpty())
            words << QString::number(played.moveNumber) + QLatin1String("...");
        words << QString::fromStdString(played.san);
    }
    // An open game gets no closing word, so with no moves either the list is an empty string.
    if (result != GameResult::Ongoing) words << QString::fromLatin1(resultText(result));
    return words.join(QLatin1Char(' '));
}

bool GameFiles::opensAtStart(const PgnGame& game) {
    const GameRecord& record = game.record;
    // A game of exactly PuzzlePlies half-moves still counts as a puzzle. With no moves the first
    // and last positions are the same, so the answer changes nothing.
    if (record.startsFromStandardPosition() || record.plyCount() == 0 ||
        record.plyCount() > PuzzlePlies)
        return false;
    // A value that is no result gives an empty optional, which differs from both wins and so
    // counts as not decisive.
    const std::optional<GameResult> recorded = resultFromText(game.tag("Result"));
    return recorded != GameResult::WhiteWins && recorded != GameResult::BlackWins;
}

std::string GameFiles::pgnDate(const QDate& date) {
    // PGN writes question marks for the unknown parts of a date; formatting an invalid QDate would
    // give an empty string instead.
    if (!date.isValid()) return "????.??.??";
    return date.toString(QStringLiteral("yyyy.MM.dd")).toStdString();
}

// Fills a PgnGame from the record and the info, then lets writePgn make the text. The clocks go
// into the tree's nodes when there is a tree, otherwise into the comments by ply.
std::string GameFiles::pgnText(const GameRecord& record, const SaveInfo& info) {
    PgnGame game;
    game.record = record;
    game.comments = info.comments;
    // A record that ended by itself keeps its own result. The stored one is settled on the copy,
    // so the caller's record stays open.
    if (!record.isFinished() && info.storedResult != GameResult::Ongoing)
        game.record.settle(info.storedResult);
    for (const PgnTag& tag : info.extraTags) game.setTag(tag.name, tag.value);
    // The tags kept from a file stand as read; the rest are Quorvel's.
    const auto setOwn = [&game, &info](const char* name, std::string value) {
        // The test is on the name alone, so a kept tag with an empty value also holds back the one
        // given here. Names must match in case.
        for (const PgnTag& tag : info.extraTags)
            if (tag.name == name) return;
        game.setTag(name, std::move(value));
    };
    setOwn("Date", pgnDate(info.date));
    setOwn("White", info.white.toStdString());
    setOwn("Black", info.black.toStdString());
    for (const PgnTag& tag : info.clockTags) game.setTag(tag.name, tag.value);
    if (info.tree) {
        game.tree = *info.tree;
        // With a tree the comments live in its nodes, so the list by ply is emptied.
        game.comments.clear();
        // clocks[i] belongs to the node line[i], reached by half-move i + 1. The loop ends with
        // the shorter list, and a move without a clock or a node the tree does not hold is passed
        // over.
        for (std::size_t i = 0; i < info.clocks.size() && i < info.line.size(); ++i)
            if (info.clocks[i] && game.tree.contains(info.line[i])) {
                const NodeId id = info.line[i];
                // The comment is written out as text, gets its clock and is read back into marks,
                // so its words and other marks go through the same round trip instead of being
                // replaced.
                game.tree.setAfter(
                    id, readMarks(withClk(writeMarks(game.tree.node(id).after), *info.clocks[i])));
            }
        return writePgn(game);
    }
    // The time left after the n-th half-move goes into the comment of ply n.
    const std::size_t plies = std::size_t(record.plyCount());
    // Entry 0 is the comment before the first move, hence the + 1. With 10 plies, 1 comment and 3
    // clocks the size is 4; with 12 clocks it is held at 11, and comments past the last ply are
    // dropped.
    game.comments.resize(std::min(std::max(game.comments.size(), info.clocks.size() + 1), plies + 1));
    // Both bounds are needed: they keep i + 1 inside the size just set, even with more clocks than
    // half-moves.
    for (std::size_t i = 0; i < info.clocks.size() && i < plies; ++i)
        if (info.clocks[i]) {
            MarkedComment& comment = game.comments[i + 1];
            comment = readMarks(withClk(writeMarks(comment), *info.clocks[i]));
        }
    return writePgn(game);
}
