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

// Walks one game from the lexer's position and tells the visitor what it meets: tags, moves
// and their annotations at their nesting depth (0 for the main line), variations opened and
// closed, comments, the result and what is wrong. The index and the reader share it, so both
// see the same games. The visitor's move(), open() and problem() return false to stop.
// Returns the end of the game's last token.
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
            if (!visitor.open(lex.text.substr(lex.start))) return lex.at;
            break;
        case Token::Close:
            if (depth == 0) {
                if (!visitor.problem(PgnError::Kind::UnopenedVariation, ")", "")) return lex.at;
            } else {
                --depth;
                visitor.close();
            }
            break;
        case Token::Nag:
            movetext = true;
            visitor.nag(lex.text.substr(lex.start + 1, lex.at - lex.start - 1));
            break;
        case Token::Symbol: {
            movetext = true;
            std::string_view symbol = lex.symbol;
            if (isResult(symbol)) {
                if (depth > 0) break;
                visitor.result(symbol);
                return lex.at;
            }
            if (isAnnotation(symbol)) {
                visitor.annotation(symbol);
                break;
            }
            if (symbol == "e.p.") break;
            // Move numbers: "12", "12.", "12...", and "12.Nf3" without a blank.
            std::size_t digits = 0;
            while (digits < symbol.size() && isDigit(symbol[digits])) ++digits;
            if (digits == symbol.size()) break;
            if (symbol[digits] == '.') {
                const std::size_t rest = symbol.find_first_not_of('.', digits);
                if (rest == std::string_view::npos) break;
                symbol.remove_prefix(rest);
            }
            if (!visitor.move(symbol, depth)) return lex.at;
            break;
        }
        case Token::Comment:
            visitor.comment(lex.text.substr(lex.start, lex.at - lex.start));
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
    bool move(std::string_view, std::size_t depth) {
        if (depth == 0 && info.plies < INT32_MAX) ++info.plies;
        return true;
    }
    bool open(std::string_view) { return true; }
    void close() {}
    void nag(std::string_view) {}
    void annotation(std::string_view) {}
    void result(std::string_view) {}
    void comment(std::string_view) {}
    bool problem(PgnError::Kind, std::string_view, std::string_view) { return true; }
};

// The words of a comment as the writer breaks it into lines, blanks (line breaks included)
// between them. A command ("[%clk 0:04:58]") is one word with its blanks, as readers look for it
// whole; only a short one, so that the look ahead stays bounded.
constexpr std::size_t MaxKeptCommand = 200;
std::vector<std::string_view> commentWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isBlank(text[at])) ++at;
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
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// A comment's text as the writer gives it back: its words joined by one blank, a "}" (which
// would end the written comment) as ")".
std::string commentText(std::string_view body) {
    std::string flat(body);
    // A comment broken over lines is one text: its line breaks and tabs are blanks.
    for (char& ch : flat)
        if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
    std::string text;
    for (std::string_view word : commentWords(flat)) {
        if (!text.empty()) text += ' ';
        text += word;
    }
    std::replace(text.begin(), text.end(), '}', ')');
    return text;
}

void join(std::string& text, std::string_view more) {
    if (more.empty()) return;
    if (!text.empty()) text += ' ';
    text += more;
}

// "$14" as 14; nothing for "$", "$0" and beyond 255.
std::uint8_t nagValue(std::string_view digits) {
    int value = 0;
    for (char ch : digits) {
        value = value * 10 + (ch - '0');
        if (value > 255) return 0;
    }
    return std::uint8_t(value);
}

// "!" is $1 ... "?!" $6; 0 for any other run of "!" and "?".
std::uint8_t annotationNag(std::string_view symbol) {
    constexpr std::string_view signs[] = {"!", "?", "!!", "??", "!?", "?!"};
    for (std::size_t i = 0; i < std::size(signs); ++i)
        if (symbol == signs[i]) return std::uint8_t(i + 1);
    return 0;
}

// A comment's marks read apart, as written back: writeMarks gathers the commands and may leave
// blanks doubled, which the writer's words make single, so the text read is made the one that
// the written comment reads as.
MarkedComment markedComment(const std::string& text) {
    MarkedComment comment = readMarks(text);
    for (int round = 0; round < 4; ++round) {
        const std::string written = writeMarks(comment);
        const std::string kept = commentText(written);
        if (kept == written) break;
        comment = readMarks(kept);
    }
    return comment;
}

struct ReadVisitor {
    explicit ReadVisitor(PgnRead& into) : read(into) {}

    PgnRead& read;
    bool started = false;
    std::string_view resultToken;

    // The lines open: the main line, then each variation inside the one before.
    struct Line {
        NodeId base;           // the position the line starts from
        NodeId at;             // its last move; base before its first
        std::string before;    // a comment before its first move
        std::string_view text; // from its "(" on
    };
    std::vector<Line> lines{{GameTree::Root, GameTree::Root, {}, {}}};
    // A variation's move after the main line's last one so far, which only the main line's
    // own next move keeps from becoming its continuation: the outermost such variation, and
    // the node it played from.
    std::string_view pastEnd;
    NodeId pastEndAt = NoNode;
    // A variation before any move of its line, from its "(" on. The rest of the game is only
    // walked to its end, which the message quotes up to, as it would the game read alone.
    std::string_view misplaced;
    // By node: the comments after and before it, and its NAGs, set into the tree at the end.
    std::vector<std::string> afters{1};
    std::vector<std::string> befores{1};
    std::vector<std::vector<std::uint8_t>> nags{1};

    PgnError& error() { return read.error; }
    GameTree& tree() { return read.game.tree; }

    bool fail(PgnError::Kind kind, std::string_view text, std::string reason) {
        PgnError& e = error();
        e.kind = kind;
        e.text = quoted(text);
        e.reason = std::move(reason);
        if (started) {
            // The move about to be played in the line being read.
            const NodeId at = lines.back().at;
            if (at == GameTree::Root) {
                e.moveNumber = tree().startCounters().moveNumber;
                e.blackToMove = tree().startPosition().sideToMove == Black;
            } else {
                const PlayedMove& last = tree().node(at).played;
                e.moveNumber = last.moveNumber + (last.side == Black ? 1 : 0);
                e.blackToMove = last.side == White;
            }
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
            tree().restart(fen);
        }
        started = true;
        return true;
    }

    bool move(std::string_view text, std::size_t depth) {
        if (!misplaced.empty()) return true;
        if (!started && !start()) return false;
        GameRecord& record = read.game.record;
        if (depth == 0 && record.plyCount() >= MaxPgnPlies)
            return fail(PgnError::Kind::TooLong, text,
                        "a game has at most " + std::to_string(MaxPgnPlies) + " half-moves");
        Line& line = lines.back();
        const SanRead san = readSan(tree().position(line.at), text);
        if (!san)
            return fail(san.error == SanError::Ambiguous ? PgnError::Kind::AmbiguousMove
                                                         : PgnError::Kind::IllegalMove,
                        text, san.reason);
        if (depth > 0 && line.at == lines.front().at && pastEndAt != line.at) {
            pastEnd = lines[1].text;
            pastEndAt = line.at;
        }
        std::string reason;
        const NodeId id = tree().addMove(line.at, san.move, &reason);
        if (id == NoNode) return fail(PgnError::Kind::TooLong, text, reason);
        if (depth == 0) {
            if (!record.replay(san.move, &reason))
                return fail(PgnError::Kind::IllegalMove, text, reason);
            // A variation that went on past the main line's end may have played it already.
            if (tree().node(line.at).children.front() != id) tree().makeMainLine(id);
        }
        if (std::size_t(id) >= afters.size()) {
            afters.resize(std::size_t(id) + 1);
            befores.resize(std::size_t(id) + 1);
            nags.resize(std::size_t(id) + 1);
        }
        if (line.at == line.base) {
            join(befores[std::size_t(id)], line.before);
            line.before.clear();
        }
        line.at = id;
        const std::size_t signs = text.find_last_not_of("!?") + 1;
        if (signs < text.size()) annotation(text.substr(signs));
        return true;
    }

    bool open(std::string_view text) {
        if (!started && !start()) return false;
        if (!misplaced.empty()) return true;
        if (lines.size() > std::size_t(MaxPgnNesting))
            return fail(PgnError::Kind::TooLong, text.substr(0, 1),
                        "variations nest at most " + std::to_string(MaxPgnNesting) + " deep");
        const Line& outer = lines.back();
        if (outer.at == outer.base) {
            misplaced = text;
            return true;
        }
        // A variation replaces its line's last move: it starts where that move was played.
        const NodeId base = tree().node(outer.at).parent;
        lines.push_back({base, base, {}, text});
        return true;
    }

    void close() {
        if (!misplaced.empty()) return;
        // A comment in a variation without a move follows the move the variation follows.
        const std::string pending = std::move(lines.back().before);
        lines.pop_back();
        join(afters[std::size_t(lines.back().at)], pending);
    }

    void addNag(std::uint8_t nag) {
        const Line& line = lines.back();
        if (misplaced.empty() && nag != 0 && line.at != line.base)
            nags[std::size_t(line.at)].push_back(nag);
    }
    void nag(std::string_view digits) { addNag(nagValue(digits)); }
    void annotation(std::string_view symbol) { addNag(annotationNag(symbol)); }

    void result(std::string_view text) { resultToken = text; }

    // "{text}" or "; text": kept with the move it follows, or before a variation's first.
    void comment(std::string_view raw) {
        std::string_view body = raw.substr(1);
        if (raw.front() == '{') body.remove_suffix(1);
        if (!misplaced.empty()) return;
        const std::string text = commentText(body);
        Line& line = lines.back();
        if (lines.size() > 1 && line.at == line.base)
            join(line.before, text);
        else
            join(afters[std::size_t(line.at)], text);
    }

    bool problem(PgnError::Kind kind, std::string_view text, std::string_view reason) {
        // An open variation is told where it hangs from the main line, as its text is quoted.
        if (kind == PgnError::Kind::UnterminatedVariation) lines.resize(1);
        if (!misplaced.empty()) return false;
        if (error().kind == PgnError::Kind::None) fail(kind, text, std::string(reason));
        return false;
    }

    // The comments and NAGs into the tree, and the main line's comments beside the record.
    // False for a misplaced variation, quoted up to `end`, the game's end.
    bool finish(const char* end) {
        const auto upTo = [end](std::string_view text) {
            return text.substr(0, std::size_t(std::max<std::ptrdiff_t>(end - text.data(), 0)));
        };
        if (!misplaced.empty())
            return fail(PgnError::Kind::MisplacedVariation, upTo(misplaced), "");
        GameTree& game = tree();
        if (!game.node(lines.front().at).children.empty()) {
            lines.resize(1);
            return fail(PgnError::Kind::MisplacedVariation, upTo(pastEnd), "");
        }
        // A comment before a line's continuation is written after the move before it (and
        // that move's variations), where it reads back.
        for (std::size_t id = 1; id < befores.size(); ++id) {
            const NodeId parent = game.node(NodeId(id)).parent;
            if (!befores[id].empty() && game.node(parent).children.front() == NodeId(id)) {
                join(afters[std::size_t(parent)], befores[id]);
                befores[id].clear();
            }
        }
        for (std::size_t id = 0; id < afters.size(); ++id) {
            if (!afters[id].empty()) game.setAfter(NodeId(id), markedComment(afters[id]));
            if (!befores[id].empty()) game.setBefore(NodeId(id), std::move(befores[id]));
            if (!nags[id].empty()) game.setNags(NodeId(id), std::move(nags[id]));
        }
        std::vector<NodeId> main = game.mainLine();
        main.insert(main.begin(), GameTree::Root);
        std::size_t kept = 0;
        for (std::size_t ply = 0; ply < main.size(); ++ply)
            if (!afters[std::size_t(main[ply])].empty()) kept = ply + 1;
        for (std::size_t ply = 0; ply < kept; ++ply)
            read.game.comments.push_back(game.node(main[ply]).after);
        return true;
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

// Movetext as tokens, before they are joined into lines: a variation's parentheses stick to
// its first and last token.
struct MoveTokens {
    std::vector<std::string> tokens;
    bool opening = false; // the next token opens a variation

    void add(std::string token) {
        if (opening) token.insert(0, 1, '(');
        opening = false;
        tokens.push_back(std::move(token));
    }
    void close() { tokens.back() += ')'; }

    // A comment in braces, a word (or a whole "[%...]" command) at a time so that it breaks
    // into lines as the moves do. A word starting with "%" never starts a line (it would be
    // read as an escape line), and a "}" in the text, which would end the comment, is written
    // as ")". False when the comment has no word.
    bool comment(std::string_view text) {
        const std::vector<std::string_view> words = commentWords(text);
        if (words.empty()) return false;
        const std::size_t first = tokens.size();
        for (std::string_view view : words) {
            std::string word(view);
            std::replace(word.begin(), word.end(), '}', ')');
            if (tokens.size() == first)
                add('{' + word);
            else if (word.front() == '%')
                tokens.back() += ' ' + word;
            else
                add(std::move(word));
        }
        tokens.back() += '}';
        return true;
    }

    // A move with its number where it needs one, its NAGs and its comment. True when a
    // comment follows it, so that the next move by Black needs its number.
    bool move(const GameNode& node, bool numbered) {
        numbered |= comment(node.before);
        const PlayedMove& played = node.played;
        if (played.side == White)
            add(std::to_string(played.moveNumber) + ".");
        else if (numbered)
            add(std::to_string(played.moveNumber) + "...");
        add(played.san);
        for (std::uint8_t nag : node.nags) add('$' + std::to_string(nag));
        return comment(writeMarks(node.after));
    }
};

// The tree's movetext: each move, then the variations that replace it, then the line goes on.
// Without recursion: a tree may nest variations as deep as it has nodes.
void writeMoves(MoveTokens& out, const GameTree& tree) {
    struct Frame {
        NodeId at;        // the last move written in this line
        std::size_t next; // 0: its continuation is next; n: its n-th variation
        bool numbered;    // the next move by Black needs its number
    };
    std::vector<Frame> frames{{GameTree::Root, 0, true}};
    out.comment(writeMarks(tree.node(GameTree::Root).after));
    while (!frames.empty()) {
        Frame& frame = frames.back();
        const std::vector<NodeId>& children = tree.node(frame.at).children;
        if (frame.next == 0) {
            if (children.empty()) {
                if (frames.size() > 1) out.close();
                frames.pop_back();
                continue;
            }
            frame.numbered = out.move(tree.node(children[0]), frame.numbered);
            frame.next = 1;
        }
        if (frame.next < children.size()) {
            const NodeId variation = children[frame.next++];
            frame.numbered = true;
            out.opening = true;
            const bool commented = out.move(tree.node(variation), true);
            frames.push_back({variation, 0, commented});
            continue;
        }
        frame.at = children[0];
        frame.next = 0;
    }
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
    const std::size_t end = scanGame(lex, visitor);
    if (read.error.kind != PgnError::Kind::None) return read;
    if (!visitor.started && !visitor.start()) return read;

    std::string_view resultText = visitor.resultToken;
    const std::string resultTag = read.game.tag("Result");
    if (resultText.empty()) resultText = resultTag;
    read.game.record.settle(resultFromText(resultText).value_or(GameResult::Ongoing));
    if (!visitor.finish(text.data() + end)) return read;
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
    case MisplacedVariation:
        what = "the variation " + quote + " replaces no move";
        break;
    case TooLong:
        what = "the game is too long";
        break;
    }
    return where + ": " + what + (reason.empty() ? "" : ": " + reason) + ".";
}

std::string writePgn(const PgnGame& game) {
    const GameRecord& record = game.record;
    const GameTree* tree = &game.tree;
    GameTree fromRecord;
    const bool bare = tree->size() == 1 && tree->startsFromStandardPosition() &&
                      writeMarks(tree->node(GameTree::Root).after).empty();
    if (bare) {
        fromRecord = GameTree(record);
        NodeId at = GameTree::Root;
        for (std::size_t ply = 0; ply < game.comments.size(); ++ply) {
            fromRecord.setAfter(at, game.comments[ply]);
            if (ply < std::size_t(record.plyCount()))
                at = fromRecord.node(at).children.front();
            else
                break;
        }
        tree = &fromRecord;
    }

    std::string out;
    for (std::string_view name : rosterNames) {
        std::string value =
            name == "Result" ? std::string(resultText(record.result())) : game.tag(name);
        if (value.empty()) value = name == "Date" ? "????.??.??" : "?";
        writeTag(out, name, value);
    }
    if (!tree->startsFromStandardPosition()) {
        writeTag(out, "SetUp", "1");
        writeTag(out, "FEN", tree->startFen());
    }
    for (const PgnTag& tag : game.tags) {
        bool written = tag.name == "SetUp" || tag.name == "FEN" || !validTagName(tag.name);
        for (std::string_view name : rosterNames) written |= tag.name == name;
        if (!written) writeTag(out, tag.name, tag.value);
    }
    out += '\n';

    MoveTokens tokens;
    writeMoves(tokens, *tree);
    tokens.add(std::string(resultText(record.result())));
    LineWriter line{out};
    for (const std::string& token : tokens.tokens) line.put(token);
    out += "\n\n";
    return out;
}
