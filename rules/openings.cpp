/*
 * Builds a table from position keys to opening names by playing each data line from the start
 * position and storing the key of where it ends. The nameOf lookups walk a game backwards through
 * that table, so the first hit is the deepest named position. Names live in one vector and the map
 * holds indices into it, which is why a name can be turned back into its index.
 */
#include "openings.h"

#include "polyglot.h"
#include "san.h"

#include <QFile>

#include <mutex>

namespace {

// Keeps empty parts, so "a  b" split at blanks gives three and an empty text gives one. The parts
// are views into text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

} // namespace

const OpeningNames& OpeningNames::builtIn() {
    static OpeningNames loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        std::string text;
        for (const char* part : {"a", "b", "c", "d", "e"}) {
            QFile file(QStringLiteral(":/openings/%1.tsv").arg(QLatin1String(part)));
            // A part that cannot be opened is left out and the others still load.
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QByteArray bytes = file.readAll();
            // Each file has a header line of its own, which the reader passes over.
            text.append(bytes.constData(), std::size_t(bytes.size()));
            // Without this, a file's last line would run into the next file's header.
            if (!text.empty() && text.back() != '\n') text += '\n';
        }
        loaded = fromTsv(text);
    });
    return loaded;
}

OpeningNames OpeningNames::fromTsv(std::string_view text, std::vector<std::string>* errors) {
    OpeningNames result;
    int number = 0;
    for (std::string_view line : split(text, '\n')) {
        // Counts blank and header lines too, so the number told matches the line in the text.
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Tested on every line, as joined files bring a header each.
        if (line.empty() || line.substr(0, 4) == "eco\t") continue;
        const std::vector<std::string_view> fields = split(line, '\t');
        const auto refuse = [&](const std::string& why) {
            if (!errors) return;
            std::string told = "line ";
            told += std::to_string(number);
            told += ": ";
            told += why;
            errors->push_back(std::move(told));
        };
        if (fields.size() != 3 || fields[0].empty() || fields[1].empty()) {
            refuse("not \"eco<TAB>name<TAB>moves\"");
            continue;
        }
        Position position;
        position.setStartPosition();
        bool legal = true;
        for (std::string_view word : split(fields[2], ' ')) {
            // Drops move numbers such as "1." and the empty words between doubled blanks.
            if (word.empty() || word.back() == '.') continue;
            const SanRead read = readSan(position, word);
            if (!read) {
                std::string why = "\"";
                why += word;
                why += "\": ";
                why += read.reason;
                refuse(why);
                legal = false;
                break;
            }
            Move move = read.move;
            position.makeMove(move);
        }
        if (!legal) continue;
        result.names.push_back({std::string(fields[0]), std::string(fields[1])});
        // emplace leaves an existing key alone, so the first name stays. The later name is still
        // in names, so size() can exceed positions().
        result.byKey.emplace(polyglotKey(position), int(result.names.size()) - 1);
    }
    return result;
}

// The pointer leads into names, so it is valid only as long as this object keeps them unchanged.
const OpeningName* OpeningNames::find(std::uint64_t key) const {
    const auto found = byKey.find(key);
    return found == byKey.end() ? nullptr : &names[std::size_t(found->second)];
}

const OpeningName* OpeningNames::nameOf(const GameRecord& record, int plies) const {
    const std::vector<PlayedMove>& moves = record.moves();
    // A plies beyond the record's end is cut to its length.
    const int last = plies < 0 ? int(moves.size()) : std::min(plies, int(moves.size()));
    // moves[ply - 1].after is the position after ply half-moves; the start position has no such
    // entry and is tried last.
    for (int ply = last; ply > 0; --ply)
        if (const OpeningName* name = find(polyglotKey(moves[std::size_t(ply) - 1].after)))
            return name;
    return find(polyglotKey(record.startPosition()));
}

const OpeningName* OpeningNames::nameOf(const GameTree& tree, NodeId node) const {
    // Ends when the parent is no node of the tree, so the start position is looked up too.
    for (NodeId at = node; tree.contains(at); at = tree.node(at).parent)
        if (const OpeningName* name = find(polyglotKey(tree.position(at)))) return name;
    return nullptr;
}

const OpeningName* OpeningNames::nameOf(const std::vector<std::uint64_t>& keys) const {
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        if (const OpeningName* name = find(*key)) return name;
    return nullptr;
}

int OpeningNames::indexOf(const OpeningName* name) const {
    // Null, or a pointer outside this object's names, gives -1.
    if (!name || names.empty() || name < &names.front() || name > &names.back()) return -1;
    return int(name - &names.front());
}
