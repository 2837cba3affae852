#include "pgn.h"

#include "san.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <atomic>
#include <cstdint>

namespace {

// Offending texts in error messages are cut to this many bytes.
constexpr std::size_t MaxQuoted = 40;
constexpr std::size_t MaxLine = 80;

// The UTF-8 byte order mark that some programs write at the start of a file.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

enum CharClass : std::uint8_t { Plain, Blank, Delimiter };

// A symbol runs until a blank or one of the characters that make tokens of their own.
constexpr std::array<std::uint8_t, 256> charClasses = [] {
    std::array<std::uint8_t, 256> table{};
    for (char ch : std::string_view(" \t\r\n\v\f")) table[std::uint8_t(ch)] = Blank;
    for (char ch : std::string_view("{}()[];$*\"<>")) table[std::uint8_t(ch)] = Delimiter;
    return table;
}();

CharClass classOf(char ch) {
    return CharClass(charClasses[std::uint8_t(ch)]);
}

bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

bool isBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v';
}

bool isNameChar(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || isDigit(ch) || ch == '_';
}

// The start of a text for a message: up to the line's end, at most MaxQuoted bytes, never
// ending inside a UTF-8 sequence.
std::string quoted(std::string_view text) {
    text = text.substr(0, text.find_first_of("\r\n"));
    if (text.size() <= MaxQuoted) return std::string(text);
    std::size_t cut = MaxQuoted;
    while (cut > 0 && (std::uint8_t(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "...";
}

enum class Token {
    End,
    Tag,
    BrokenTag,
    Comment,
    UnclosedComment,
    Open,
    Close,
    Nag,
    Symbol,
    Stray,
};

// A stop asked for from another thread is looked at once in this many bytes.
constexpr std::uint64_t StopCheckBytes = 1 << 16;

// Splits PGN text into tokens. Escape lines and blanks are skipped; every other token moves
// the reader forward by at least one byte. Every byte looked at is counted in `work`, each time
// it is looked at: the index's work must stay linear in the text whatever it holds.
struct Lexer {
    std::string_view text;
    std::size_t at = 0;
    std::size_t start = 0;     // of the last token
    std::string_view symbol;   // a symbol's text; a broken tag's line
    std::string_view name;     // a tag's name
    std::string_view value;    // a tag's value as written, escapes still in
    bool doubledQuotes = false; // the value was written between doubled quotes
    const char* why = nullptr; // what is wrong with a broken tag
    std::uint64_t work = 0;
    const std::atomic<bool>* stop = nullptr;

    explicit Lexer(std::string_view pgn) : text(pgn) {}

    // Moves past the bytes `keep` takes, counting them; once in a while ends the text here when
    // a stop was asked for.
    template <class Keep> void skip(Keep keep) {
        for (;;) {
            const std::size_t from = at;
            const std::size_t limit = std::min<std::size_t>(text.size(), at + StopCheckBytes);
            while (at < limit && keep(text[at])) ++at;
            work += at - from;
            if (at < limit || at == text.size()) return;
            if (stopped()) at = text.size();
        }
    }

    // Counts a byte looked at; once in a while ends the text here when a stop was asked for.
    void step() {
        if ((++work & (StopCheckBytes - 1)) == 0 && stop && stop->load(std::memory_order_relaxed))
            at = text.size();
    }
    bool stopped() const { return stop && stop->load(std::memory_order_relaxed); }

    bool atLineStart(std::size_t pos) const {
        return pos == 0 || text[pos - 1] == '\n' || text[pos - 1] == '\r';
    }

    std::size_t find(char ch, std::size_t pos) {
        const std::size_t found = text.find(ch, pos);
        work += (found == std::string_view::npos ? text.size() : found + 1) - pos;
        return found;
    }

    std::size_t lineEnd(std::size_t pos) {
        const std::size_t end = find('\n', pos);
        return end == std::string_view::npos ? text.size() : end;
    }

    Token next() {
        for (;;) {
            skip([](char ch) { return classOf(ch) == Blank; });
            if (at >= text.size()) {
                start = at = text.size();
                return Token::End;
            }
            if (text.substr(at).starts_with(ByteOrderMark)) {
                // Not only at the start: files joined into one keep theirs.
                at += ByteOrderMark.size();
                work += ByteOrderMark.size();
            } else if (text[at] == '%' && atLineStart(at)) {
                at = lineEnd(at);
            } else {
                break;
            }
        }
        start = at;
        switch (text[at]) {
        case '{': {
            const std::size_t close = find('}', at + 1);
            if (close == std::string_view::npos) {
                at = text.size();
                return Token::UnclosedComment;
            }
            at = close + 1;
            return Token::Comment;
        }
        case ';':
            at = lineEnd(at);
            return Token::Comment;
        case '(':
            ++at;
            ++work;
            return Token::Open;
        case ')':
            ++at;
            ++work;
            return Token::Close;
        case '[':
            return tag();
        case '$':
            ++at;
            ++work;
            skip(isDigit);
            return Token::Nag;
        case '*':
            ++at;
            ++work;
            symbol = text.substr(start, 1);
            return Token::Symbol;
        case '%':
            // Not at a line's start: a stray mark. As a token of its own it never starts a
            // game, whose text, read alone, would then begin with an escape line.
            ++at;
            ++work;
            return Token::Stray;
        default:
            if (classOf(text[at]) == Delimiter) {
                ++at;
                ++work;
                return Token::Stray;
            }
            skip([](char ch) { return classOf(ch) == Plain; });
            symbol = text.substr(start, at - start);
            return Token::Symbol;
        }
    }

    // [Name "value"], all on one line. The line's end is looked for only when the tag is broken,
    // so that a line of a million tags is read once, not once a tag.
    Token tag() {
        const auto broken = [&](const char* reason) {
            why = reason;
            const std::size_t end = lineEnd(at);
            symbol = text.substr(start, end - start);
            at = end;
            return Token::BrokenTag;
        };
        const auto skipSpaces = [&] {
            while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
                ++at;
                step();
            }
        };
        ++at;
        ++work;
        skipSpaces();
        const std::size_t nameStart = at;
        while (at < text.size() && isNameChar(text[at])) {
            ++at;
            step();
        }
        if (at == nameStart) return broken("the tag has no name");
        name = text.substr(nameStart, at - nameStart);
        skipSpaces();
        if (at == text.size() || text[at] != '"') return broken("the tag's value is not in quotes");
        // [White ""Mirage""], as some collections write it: the doubled quotes count as one
        // pair. An empty value, [White ""], is no such case.
        doubledQuotes = at + 2 < text.size() && text[at + 1] == '"' && text[at + 2] != '"' &&
                        text[at + 2] != ']' && text[at + 2] != ' ' && text[at + 2] != '\t' &&
                        text[at + 2] != '\n' && text[at + 2] != '\r';
        if (doubledQuotes) ++at;
        const std::size_t valueStart = ++at;
        while (at < text.size() && text[at] != '"' && text[at] != '\n') {
            // An escape never takes the line's end with it.
            if (text[at] == '\\' && (at + 1 == text.size() || text[at + 1] == '\n'))
                return broken("the tag's value has no closing quote");
            at += text[at] == '\\' ? 2 : 1;
            step();
        }
        if (at == text.size() || text[at] != '"' ||
            (doubledQuotes && (at + 1 == text.size() || text[at + 1] != '"')))
            return broken("the tag's value has no closing quote");
        value = text.substr(valueStart, at - valueStart);
        at += doubledQuotes ? 2 : 1;
        skipSpaces();
        if (at == text.size() || text[at] != ']') return broken("the tag has no closing bracket");
        ++at;
        ++work;
        return Token::Tag;
    }
};

// Most symbols are moves: the four results are told apart from them before they are compared.
bool isResult(std::string_view symbol) {
    const std::size_t size = symbol.size();
    const bool shape = size == 1
                           ? symbol[0] == '*'
                           : (size == 3 || size == 7) && (symbol[0] == '0' || symbol[0] == '1');
    return shape && resultFromText(symbol);
}

bool isAnnotation(std::string_view symbol) {
    return symbol.find_first_not_of("!?") == std::string_view::npos;
}

// Walks one game from the lexer's position and tells the visitor what it meets: tags, moves,
// the result and what is wrong. The index and the reader share it, so both see the same
// games. The visitor's move() and problem() return false to stop. Returns the end of the
// game's last token.
template <class Visitor> std::size_t scanGame(Lexer& lex, Visitor& visitor) {
    bool movetext = false;
    std::size_t depth = 0;
    std::size_t variationStart = 0;
    std::size_t end = lex.at;
    for (;;) {
        const Token token = lex.next();
        // Tags after the moves, or inside a variation, are the next game's.
        // An open variation is quoted up to the game's last token, so that the game read alone
        // (from the index) and read in its file give the same message.
        if ((token == Token::Tag || token == Token::BrokenTag) && (movetext || depth > 0)) {
            lex.at = lex.start;
            if (depth > 0)
                visitor.problem(PgnError::Kind::UnterminatedVariation,
                                lex.text.substr(variationStart, end - variationStart), "");
            return end;
        }
        switch (token) {
        case Token::End:
            if (depth > 0)
                visitor.problem(PgnError::Kind::UnterminatedVariation,
                                lex.text.substr(variationStart, end - variationStart), "");
            return end;
        case Token::Tag:
            if (!visitor.tag(lex.name, lex.value, lex.doubledQuotes)) return lex.at;
            break;
        case Token::BrokenTag:
            if (!visitor.problem(PgnError::Kind::BrokenTag, lex.symbol, lex.why)) return lex.at;
            break;
        case Token::UnclosedComment:
            visitor.problem(PgnError::Kind::UnterminatedComment, lex.text.substr(lex.start), "");
            return lex.at;
        case Token::Open:
            if (depth++ == 0) variationStart = lex.start;
            movetext = true;
            break;
        case Token::Close:
            if (depth == 0) {
                if (!visitor.problem(PgnError::Kind::UnopenedVariation, ")", "")) return lex.at;
            } else {
                --depth;
            }
            break;
        case Token::Nag:
            movetext = true;
            break;
        case Token::Symbol: {
            movetext = true;
            if (depth > 0) break;
            std::string_view symbol = lex.symbol;
            if (isResult(symbol)) {
                visitor.result(symbol);
                return lex.at;
            }
            if (isAnnotation(symbol) || symbol == "e.p.") break;
            // Move numbers: "12", "12.", "12...", and "12.Nf3" without a blank.
            std::size_t digits = 0;
            while (digits < symbol.size() && isDigit(symbol[digits])) ++digits;
            if (digits == symbol.size()) break;
            if (symbol[digits] == '.') {
                const std::size_t rest = symbol.find_first_not_of('.', digits);
                if (rest == std::string_view::npos) break;
                symbol.remove_prefix(rest);
            }
            if (!visitor.move(symbol)) return lex.at;
            break;
        }
        case Token::Comment:
            if (depth == 0) visitor.comment(lex.text.substr(lex.start, lex.at - lex.start));
            break;
        case Token::Stray:
            break;
        }
        end = lex.at;
    }
}

// Skips what lies between games (blanks, comments, stray characters); false at the end.
bool nextGame(Lexer& lex) {
    for (;;) {
        const Token token = lex.next();
        if (token == Token::End) return false;
        if (token != Token::Comment && token != Token::Stray && token != Token::UnclosedComment) {
            lex.at = lex.start;
            return true;
        }
    }
}

// Notes where the listed tags' values are and counts the moves.
struct IndexVisitor {
    std::string_view text;
    std::size_t offset; // of the game
    PgnGameInfo& info;

    bool tag(std::string_view name, std::string_view value, bool) {
        const int listed = name == "Event"    ? int(PgnListTag::Event)
                           : name == "Date"   ? int(PgnListTag::Date)
                           : name == "White"  ? int(PgnListTag::White)
                           : name == "Black"  ? int(PgnListTag::Black)
                           : name == "Result" ? int(PgnListTag::Result)
                                              : -1;
        if (listed < 0) return true;
        // As the reader does, a repeated tag's last value counts.
        const std::size_t at = std::size_t(value.data() - text.data()) - offset;
        const bool kept = at <= UINT16_MAX;
        info.tagAt[listed] = kept ? std::uint16_t(at) : 0;
        info.tagSize[listed] =
            kept ? std::uint16_t(std::min(value.size(), PgnGameInfo::MaxTagBytes)) : 0;
        return true;
    }
    bool move(std::string_view) {
        if (info.plies < INT32_MAX) ++info.plies;
        return true;
    }
    void result(std::string_view) {}
    void comment(std::string_view) {}
    bool problem(PgnError::Kind, std::string_view, std::string_view) { return true; }
};

struct ReadVisitor {
    explicit ReadVisitor(PgnRead& into) : read(into) {}

    PgnRead& read;
    bool started = false;
    std::string_view resultToken;

    PgnError& error() { return read.error; }

    bool fail(PgnError::Kind kind, std::string_view text, std::string reason) {
        PgnError& e = error();
        e.kind = kind;
        e.text = quoted(text);
        e.reason = std::move(reason);
        if (started) {
            e.moveNumber = read.game.record.moveNumber();
            e.blackToMove = read.game.record.sideToMove() == Black;
        }
        return false;
    }

    bool tag(std::string_view name, std::string_view value, bool doubledQuotes) {
        if (int(read.game.tags.size()) >= MaxPgnTags && read.game.tag(name).empty())
            return fail(PgnError::Kind::TooLong, name,
                        "a game has at most " + std::to_string(MaxPgnTags) + " tags");
        read.game.setTag(name, pgnTagValue(value));
        if (doubledQuotes && read.warnings.size() < std::size_t(MaxPgnTags))
            read.warnings.push_back({PgnWarning::Kind::DoubledQuotes, std::string(name)});
        return true;
    }

    // The moves start from the FEN tag's position, if there is one.
    bool start() {
        // Names of standard chess in any case; "From Position" is what lichess writes for a
        // game set up from a FEN.
        std::string variant = read.game.tag("Variant");
        std::string lower = variant;
        for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        if (!lower.empty() && lower != "standard" && lower != "chess" && lower != "from position")
            return fail(PgnError::Kind::UnknownVariant, variant, "");
        bool hasFen = false;
        for (const PgnTag& tag : read.game.tags) hasFen |= tag.name == "FEN";
        if (hasFen) {
            const std::string fen = read.game.tag("FEN");
            std::string reason;
            if (!read.game.record.restart(fen, &reason))
                return fail(PgnError::Kind::BadFen, fen, reason);
        }
        started = true;
        return true;
    }

    bool move(std::string_view text) {
        if (!started && !start()) return false;
        GameRecord& record = read.game.record;
        if (record.plyCount() >= MaxPgnPlies)
            return fail(PgnError::Kind::TooLong, text,
                        "a game has at most " + std::to_string(MaxPgnPlies) + " half-moves");
        const SanRead san = readSan(record.position(), text);
        if (!san)
            return fail(san.error == SanError::Ambiguous ? PgnError::Kind::AmbiguousMove
                                                         : PgnError::Kind::IllegalMove,
                        text, san.reason);
        std::string reason;
        if (!record.replay(san.move, &reason))
            return fail(PgnError::Kind::IllegalMove, text, reason);
        return true;
    }

    void result(std::string_view text) { resultToken = text; }

    // "{text}" or "; text": kept with the position it follows.
    void comment(std::string_view raw) {
        std::string_view body = raw.substr(1);
        if (raw.front() == '{') body.remove_suffix(1);
        while (!body.empty() && isBlank(body.front())) body.remove_prefix(1);
        while (!body.empty() && isBlank(body.back())) body.remove_suffix(1);
        if (body.empty()) return;
        const std::size_t ply = std::size_t(read.game.record.plyCount());
        if (comments.size() <= ply) comments.resize(ply + 1);
        std::string& text = comments[ply];
        if (!text.empty()) text += ' ';
        // A comment broken over lines is one text: its line breaks and tabs are blanks.
        for (char ch : body) text += ch == '\n' || ch == '\r' || ch == '\t' ? ' ' : ch;
    }
    std::vector<std::string> comments;

    bool problem(PgnError::Kind kind, std::string_view text, std::string_view reason) {
        if (error().kind == PgnError::Kind::None) fail(kind, text, std::string(reason));
        return false;
    }
};

void writeTag(std::string& out, std::string_view name, std::string_view value) {
    out += '[';
    out += name;
    out += " \"";
    for (char ch : value) {
        if (ch == '\\' || ch == '"') out += '\\';
        out += ch == '\n' || ch == '\r' || ch == '\t' ? ' ' : ch;
    }
    out += "\"]\n";
}

bool validTagName(std::string_view name) {
    if (name.empty() || isDigit(name.front()) || name.front() == '_') return false;
    for (char ch : name)
        if (!isNameChar(ch)) return false;
    return true;
}

// Movetext tokens joined by blanks into lines of at most MaxLine characters.
struct LineWriter {
    std::string& out;
    std::size_t lineLength = 0;

    void put(std::string_view token) {
        if (lineLength > 0 && lineLength + 1 + token.size() > MaxLine) {
            out += '\n';
            lineLength = 0;
        }
        if (lineLength > 0) {
            out += ' ';
            ++lineLength;
        }
        out += token;
        lineLength += token.size();
    }
};

// A comment in braces, a word (or a whole "[%...]" command) at a time so that it breaks into
// lines as the moves do. A word starting with "%" never starts a line (it would be read as an
// escape line), and a "}" in the text, which would end the comment, is written as ")".
constexpr std::size_t MaxKeptCommand = 200;
void putComment(LineWriter& line, std::string_view text) {
    std::vector<std::string> tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isBlank(text[at])) ++at;
        // A command ("[%clk 0:04:58]") stays on one line, as readers look for it whole; only a
        // short one, so that the look ahead stays bounded.
        std::size_t end = at;
        while (end < text.size() && !isBlank(text[end])) {
            if (text.substr(end).starts_with("[%")) {
                const std::string_view ahead = text.substr(end, MaxKeptCommand);
                const std::size_t close = ahead.find(']');
                if (close != std::string_view::npos &&
                    ahead.substr(0, close).find_first_of("\n\r") == std::string_view::npos) {
                    end += close + 1;
                    continue;
                }
            }
            ++end;
        }
        if (end == at) break;
        std::string word(text.substr(at, end - at));
        std::replace(word.begin(), word.end(), '}', ')');
        if (tokens.empty())
            tokens.push_back('{' + word);
        else if (word.front() == '%')
            tokens.back() += ' ' + word;
        else
            tokens.push_back(std::move(word));
        at = end;
    }
    if (tokens.empty()) return;
    tokens.back() += '}';
    for (const std::string& token : tokens) line.put(token);
}

// The comment of a position: ply 0 before the first move, n after the n-th; empty for none.
std::string moveComment(const PgnGame& game, std::size_t ply) {
    return ply < game.comments.size() ? writeMarks(game.comments[ply]) : std::string();
}

constexpr std::string_view rosterNames[] = {"Event", "Site",  "Date",  "Round",
                                            "White", "Black", "Result"};

} // namespace

static_assert(sizeof(PgnGameInfo) <= 40, "an index entry stays small: millions of them are kept");

std::string PgnGame::tag(std::string_view name) const {
    for (const PgnTag& tag : tags)
        if (tag.name == name) return tag.value;
    return {};
}

void PgnGame::setTag(std::string_view name, std::string value) {
    for (PgnTag& tag : tags) {
        if (tag.name == name) {
            tag.value = std::move(value);
            return;
        }
    }
    tags.push_back({std::string(name), std::move(value)});
}

std::string pgnTagValue(std::string_view raw) {
    std::string value;
    value.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
        value += raw[i];
    }
    return value;
}

bool PgnIndexer::next(PgnGameInfo& game) {
    Lexer lex(text);
    lex.at = at;
    lex.work = work;
    lex.stop = stop;
    const bool found = nextGame(lex);
    if (found) {
        game = PgnGameInfo();
        const std::size_t offset = lex.at;
        IndexVisitor visitor{text, offset, game};
        game.setPlace(offset, scanGame(lex, visitor) - offset);
    }
    at = lex.at;
    work = lex.work;
    return found && !lex.stopped();
}

std::vector<PgnGameInfo> indexPgn(std::string_view text) {
    std::vector<PgnGameInfo> games;
    PgnIndexer indexer(text);
    for (PgnGameInfo game; indexer.next(game);) games.push_back(game);
    return games;
}

PgnRead readPgnGame(std::string_view text, int gameNumber) {
    PgnRead read;
    read.error.game = gameNumber;
    Lexer lex(text);
    if (!nextGame(lex)) {
        read.error.kind = PgnError::Kind::NoGame;
        return read;
    }
    ReadVisitor visitor(read);
    scanGame(lex, visitor);
    if (read.error.kind != PgnError::Kind::None) return read;
    if (!visitor.started && !visitor.start()) return read;

    std::string_view resultText = visitor.resultToken;
    const std::string resultTag = read.game.tag("Result");
    if (resultText.empty()) resultText = resultTag;
    read.game.record.settle(resultFromText(resultText).value_or(GameResult::Ongoing));
    for (const std::string& comment : visitor.comments)
        read.game.comments.push_back(readMarks(comment));
    return read;
}

std::string PgnError::message() const {
    using enum Kind;
    std::string where = "Game " + std::to_string(game);
    if (moveNumber > 0)
        where += ", move " + std::to_string(moveNumber) + (blackToMove ? "..." : "");
    const std::string quote = "\"" + text + "\"";
    std::string what;
    switch (kind) {
    case None:
        return {};
    case NoGame:
        return "No game found.";
    case BrokenTag:
        what = "broken tag " + quote;
        break;
    case BadFen:
        what = "the FEN " + quote + " is refused";
        break;
    case UnknownVariant:
        what = "the variant " + quote + " is not standard chess";
        break;
    case IllegalMove:
        what = "illegal move " + quote;
        break;
    case AmbiguousMove:
        what = "ambiguous move " + quote;
        break;
    case UnterminatedComment:
        what = "the comment " + quote + " is not closed";
        break;
    case UnterminatedVariation:
        what = "the variation " + quote + " is not closed";
        break;
    case UnopenedVariation:
        what = "\")\" closes no variation";
        break;
    case TooLong:
        what = "the game is too long";
        break;
    }
    return where + ": " + what + (reason.empty() ? "" : ": " + reason) + ".";
}

std::string writePgn(const PgnGame& game) {
    const GameRecord& record = game.record;
    std::string out;
    for (std::string_view name : rosterNames) {
        std::string value =
            name == "Result" ? std::string(resultText(record.result())) : game.tag(name);
        if (value.empty()) value = name == "Date" ? "????.??.??" : "?";
        writeTag(out, name, value);
    }
    if (!record.startsFromStandardPosition()) {
        writeTag(out, "SetUp", "1");
        writeTag(out, "FEN", record.startFen());
    }
    for (const PgnTag& tag : game.tags) {
        bool written = tag.name == "SetUp" || tag.name == "FEN" || !validTagName(tag.name);
        for (std::string_view name : rosterNames) written |= tag.name == name;
        if (!written) writeTag(out, tag.name, tag.value);
    }
    out += '\n';

    LineWriter line{out};
    putComment(line, moveComment(game, 0));
    // A first move by Black, or one after a comment, carries its number too.
    bool numbered = true;
    std::size_t ply = 0;
    for (const PlayedMove& played : record.moves()) {
        if (played.side == White)
            line.put(std::to_string(played.moveNumber) + ".");
        else if (numbered)
            line.put(std::to_string(played.moveNumber) + "...");
        line.put(played.san);
        const std::string comment = moveComment(game, ++ply);
        putComment(line, comment);
        numbered = !comment.empty();
    }
    line.put(resultText(record.result()));
    out += "\n\n";
    return out;
}
