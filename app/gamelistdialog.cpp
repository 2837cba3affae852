/*
 * Lists the games of an index in a table that can be filtered and sorted, and lets the person
 * choose one. GameListModel maps rows to games: while allInOrder() holds, a row is the game's
 * number itself; otherwise `shown` holds the games that pass the filter, in sorted order.
 * filtered() picks the games and order() sorts them through compact keys, both walking the file's
 * text in game order. GameListDialog hands the filter text to the model after a pause in typing,
 * follows the index as it grows, and turns sorting on once the index has finished.
 */
#include "gamelistdialog.h"

#include "gamefiles.h"
#include "gameindex.h"
#include "gamelistview.h"
#include "gametext.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <string_view>

namespace {

// Number and Moves have no tag and fall to Result as well; order() deals with both without using
// the tag, and data() asks only for the columns that have one.
PgnListTag tagOf(int column) {
    switch (column) {
    case GameListModel::White:
        return PgnListTag::White;
    case GameListModel::Black:
        return PgnListTag::Black;
    case GameListModel::Event:
        return PgnListTag::Event;
    case GameListModel::Date:
        return PgnListTag::Date;
    default:
        return PgnListTag::Result;
    }
}

// Text sorts without regard to ASCII case; an unknown value ("?", as in "????.??.??") comes
// before any known one, and a missing value before both.
std::uint8_t folded(char ch) {
    const auto byte = std::uint8_t(ch);
    if (byte >= 'A' && byte <= 'Z') return std::uint8_t(byte + ('a' - 'A'));
    // A zero byte in the text becomes 1, which leaves 0 in a key to mean that the value has ended:
    // "Ann" comes before "Ann?".
    if (byte == '?' || byte == 0) return 1;
    return byte;
}

// A game's place in a sorted list, 16 bytes: the first 11 folded bytes of its value,
// big-endian, then whether the value goes on, so that most comparisons look at the key alone and
// never at the file.
struct SortKey {
    // Bytes 0 to 7, the first in the highest place, so that comparing the integers compares the
    // text from its start.
    std::uint64_t high = 0;
    std::uint32_t low = 0; // bytes 8 to 10, then 1 when the value is longer
    std::uint32_t game = 0;
};

constexpr std::size_t KeyBytes = 11;

// Owns nothing: it runs under GameText::read.
void makeKey(std::string_view raw, SortKey& key) {
    // Zeros fill the places a short value leaves, so "Ab" gives high 0x6162000000000000 and low 0,
    // and sorts before "Abe".
    std::uint8_t bytes[KeyBytes] = {};
    std::size_t size = 0;
    bool longer = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // A backslash before another character is skipped and only that character counts; a lone
        // one at the end stands for itself. compareValues() must skip in the same way, or ties
        // would be ordered by other rules than keys.
        if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
        // Tested only when a character beyond the 11th turns up: a value of exactly 11 characters
        // is whole in its key and gets no mark.
        if (size == KeyBytes) {
            longer = true;
            break;
        }
        bytes[size++] = folded(raw[i]);
    }
    key.high = 0;
    for (std::size_t i = 0; i < 8; ++i) key.high = key.high << 8 | bytes[i];
    key.low = std::uint32_t(bytes[8]) << 24 | std::uint32_t(bytes[9]) << 16 |
              std::uint32_t(bytes[10]) << 8 | (longer ? 1 : 0);
}

char lowerAscii(char ch) {
    return ch >= 'A' && ch <= 'Z' ? char(ch + ('a' - 'A')) : ch;
}

// Whether a value as written holds a word of lower-case ASCII, without regard to case.
bool holds(std::string_view value, std::string_view word) {
    // An empty word would be found in every value; setFilter() drops empty parts, so none arrives
    // here.
    if (word.size() > value.size()) return false;
    for (std::size_t at = 0; at + word.size() <= value.size(); ++at) {
        std::size_t i = 0;
        while (i < word.size() && lowerAscii(value[at + i]) == word[i]) ++i;
        if (i == word.size()) return true;
    }
    return false;
}

// A value that ties with others in its key.
struct Tie {
    std::uint32_t key = 0;    // its place in the keys
    std::uint32_t game = 0;   // the game
    std::uint32_t copied = 0; // its bytes in the values copied
    std::uint32_t size = 0;
};

// Values longer than a key, copied while the keys are made, so that the ties among them need no
// second pass over the file; up to GameListModel::maxTieBytes of them.
struct TieValues {
    // Packed end to end without separators; the length of each value comes from the index's
    // tagSize.
    std::string values;
    // Offsets, left at 0 for values that fit a key, which are not looked up. The vector is empty
    // when nothing was copied, and orderTies() takes that as the sign to read the values itself.
    std::vector<std::uint32_t> at; // each game's value in values, in the order of the games
};

// Two values as written, folded as the keys are, without copies.
int compareValues(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    for (;;) {
        // The value that goes on comes last: "Ann" against "Anna" gives 0 - 1 = -1, and 0 comes
        // out here only when both end together.
        if (i == a.size() || j == b.size()) return int(i < a.size()) - int(j < b.size());
        if (a[i] == '\\' && i + 1 < a.size()) ++i;
        if (b[j] == '\\' && j + 1 < b.size()) ++j;
        const int difference = int(folded(a[i++])) - int(folded(b[j++]));
        if (difference != 0) return difference;
    }
}

// The values of the ties (in the order of their games, which is the file's), copied in one
// pass; false when the file could not be read.
bool copyTies(const GameIndex& games, PgnListTag tag, std::vector<Tie>& ties, std::string& values) {
    // Pointers are sorted instead of the ties, which must keep the order of the keys for
    // orderTies().
    std::vector<Tie*> inFile(ties.size());
    for (std::size_t i = 0; i < ties.size(); ++i) inFile[i] = &ties[i];
    std::sort(inFile.begin(), inFile.end(),
              [](const Tie* a, const Tie* b) { return a->game < b->game; });
    std::size_t total = 0;
    for (Tie* tie : inFile) {
        // Offsets run up in file order: sizes 12 and 20 give 0 and 12, and 32 bytes in all.
        tie->copied = std::uint32_t(total);
        total += tie->size;
    }
    // The memory is taken before the read, and the code inside works through plain pointers,
    // keeping to the rule noted at makeKey() that what runs under GameText::read owns nothing.
    values.assign(total, '\0');
    const std::string_view text = games.text().view();
    char* const into = values.data();
    Tie* const* const order = inFile.data();
    const std::size_t count = inFile.size();
    GameText::Walk walk(games.text());
    const bool read = games.text().read([&] {
        for (std::size_t i = 0; i < count; ++i) {
            const PgnGameInfo& game = games.game(int(order[i]->game));
            walk.to(game.offset());
            const std::string_view raw = game.rawTag(text, tag);
            // The raw value must be as long as the tagSize its tie was given, since the offsets
            // were laid out from those sizes.
            std::memcpy(into + order[i]->copied, raw.data(), raw.size());
        }
    });
    walk.end();
    if (!read) games.noteFailure();
    return read;
}

// Values that agree in their first 11 bytes and go on are told apart by the rest: copied with
// the keys (`copied`, in the order of the games `inOrder`), else read in a pass of their own.
// False when the file could not be read.
bool orderTies(const GameIndex& games, std::vector<SortKey>& keys, PgnListTag tag, bool down,
               const std::vector<std::uint32_t>& inOrder, const TieValues& copied) {
    const auto column = std::size_t(tag);
    // One past the last key equal to the one at begin; this needs the keys already sorted.
    const auto runEnd = [&](std::size_t begin) {
        std::size_t end = begin + 1;
        while (end < keys.size() && keys[end].high == keys[begin].high &&
               keys[end].low == keys[begin].low)
            ++end;
        return end;
    };
    std::size_t count = 0;
    for (std::size_t begin = 0, end = 0; begin < keys.size(); begin = end) {
        end = runEnd(begin);
        // Equal keys without the mark hold their values whole, alike once folded, and a run of one
        // has no rival, so neither needs the rest of the text. The mark is part of low, so a whole
        // run shares it.
        if ((keys[begin].low & 1) != 0 && end - begin > 1) count += end - begin;
    }
    if (count == 0) return true;
    std::vector<Tie> ties;
    ties.reserve(count);
    for (std::size_t begin = 0, end = 0; begin < keys.size(); begin = end) {
        end = runEnd(begin);
        if ((keys[begin].low & 1) == 0 || end - begin == 1) continue;
        for (std::size_t i = begin; i < end; ++i) {
            const std::uint32_t game = keys[i].game;
            ties.push_back({std::uint32_t(i), game, 0, games.game(int(game)).tagSize[column]});
        }
    }

    std::string read;
    const std::string* values = &copied.values;
    if (copied.at.empty()) {
        if (!copyTies(games, tag, ties, read)) return false;
        values = &read;
    } else {
        // A marked value has more than 11 characters, so order() has copied it and set its offset.
        // The binary search needs inOrder ascending, which holds because order() rewrites its list
        // only after this function returns.
        for (Tie& tie : ties) {
            const auto place = std::lower_bound(inOrder.begin(), inOrder.end(), tie.game);
            tie.copied = copied.at[std::size_t(place - inOrder.begin())];
        }
    }

    // Each run of ties in the keys is a run in ties too, in the same order; ties keep the
    // file's order (the keys' order within a run).
    const std::string_view bytes = *values;
    const auto value = [&](const Tie& tie) { return bytes.substr(tie.copied, tie.size); };
    for (std::size_t begin = 0; begin < ties.size();) {
        std::size_t end = begin + 1;
        // Two runs can stand side by side in the keys, so neighbouring places are not enough: the
        // keys must be equal too. Runs at keys 4 to 6 and 9 to 10 are ties 0 to 2 and 3 to 4.
        while (end < ties.size() && ties[end].key == ties[end - 1].key + 1 &&
               keys[ties[end].key].high == keys[ties[begin].key].high &&
               keys[ties[end].key].low == keys[ties[begin].key].low)
            ++end;
        const std::uint32_t firstKey = ties[begin].key;
        // Stable, so that values equal to their end stay in game order. A descending sort turns
        // the comparison round, not the result, which keeps this true in both directions.
        std::stable_sort(ties.begin() + std::ptrdiff_t(begin), ties.begin() + std::ptrdiff_t(end),
                         [&](const Tie& a, const Tie& b) {
                             const int order = compareValues(value(a), value(b));
                             return down ? order > 0 : order < 0;
                         });
        // Only the games change places: high and low are the same throughout the run.
        for (std::size_t i = begin; i < end; ++i) keys[firstKey + (i - begin)].game = ties[i].game;
        begin = end;
    }
    return true;
}

// A filter word may be found in either player's name or in the event; dates and results are not
// searched.
constexpr PgnListTag filteredTags[] = {PgnListTag::White, PgnListTag::Black, PgnListTag::Event};

} // namespace

// 64 MiB. Offsets into the copied values are kept in 32 bits, so a larger limit must stay below 4
// GiB.
std::size_t GameListModel::maxTieBytes = std::size_t(64) << 20;

GameListModel::GameListModel(GameIndex* index, QObject* parent)
    : QAbstractTableModel(parent), games(index) {
    connect(games, &GameIndex::gamesAdded, this, &GameListModel::gamesAdded);
}

int GameListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return allInOrder() ? games->count() : int(shown.size());
}

int GameListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

int GameListModel::gameAt(int row) const {
    if (row < 0 || row >= rowCount()) return -1;
    return allInOrder() ? row : int(shown[std::size_t(row)]);
}

// The inverse of gameAt(): a linear search once `shown` is in use, and -1 for a game that the
// filter leaves out.
int GameListModel::rowOf(int game) const {
    if (game < 0 || game >= games->count()) return -1;
    if (allInOrder()) return game;
    const auto found = std::find(shown.begin(), shown.end(), std::uint32_t(game));
    return found == shown.end() ? -1 : int(found - shown.begin());
}

QVariant GameListModel::data(const QModelIndex& index, int role) const {
    // An invalid index is turned into row -1, for which gameAt() finds no game.
    const int game = gameAt(index.isValid() ? index.row() : -1);
    if (game < 0) return {};
    if (role == Qt::TextAlignmentRole && (index.column() == Moves || index.column() == Number))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case Number:
        return game + 1;
    case Moves:
        // Plies become full moves, rounded up: 81 plies make 41 moves, 80 make 40.
        return (games->game(game).plies + 1) / 2;
    case White:
    case Black:
    case Event:
    case Date:
    case Result:
        return games->tagText(game, tagOf(index.column()));
    default:
        return {};
    }
}

QVariant GameListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Number:
        return tr("No.");
    case White:
        return tr("White");
    case Black:
        return tr("Black");
    case Event:
        return tr("Event");
    case Date:
        return tr("Date");
    case Result:
        return tr("Result");
    case Moves:
        return tr("Moves");
    default:
        return {};
    }
}

void GameListModel::gamesAdded(int first, int count) {
    if (count <= 0) return;
    // In file order the rows are the games themselves, so there is nothing to store and only the
    // views are told.
    if (allInOrder()) {
        beginInsertRows({}, first, first + count - 1);
        endInsertRows();
        return;
    }
    std::vector<std::uint32_t> added = filtered(first, first + count);
    // beginInsertRows() needs at least one row, so a batch without a match ends here.
    if (added.empty()) return;
    const int row = int(shown.size());
    beginInsertRows({}, row, row + int(added.size()) - 1);
    shown.insert(shown.end(), added.begin(), added.end());
    endInsertRows();
    // The list waits for the end of the index before it sorts; should it be sorted already,
    // the new games take their places.
    if (sortColumn != Number || sortOrder != Qt::AscendingOrder) sort(sortColumn, sortOrder);
}

// Gives the games from first up to but not including end that pass the filter, in ascending order.
// Each word must be found in at least one of filteredTags, but different words may be found in
// different tags: "smith open" keeps a game with Smith as White and Open in the event. A failed
// read gives an empty list.
std::vector<std::uint32_t> GameListModel::filtered(int first, int end) const {
    std::vector<std::uint32_t> kept(std::size_t(std::max(end - first, 0)));
    std::iota(kept.begin(), kept.end(), std::uint32_t(first));
    if (words.isEmpty() || kept.empty()) return kept;

    // Words of plain ASCII are looked for in the file's bytes, the others in the decoded text.
    std::vector<std::string> ascii;
    QStringList other;
    for (const QString& word : words) {
        bool plain = true;
        for (QChar ch : word) plain &= ch.unicode() < 0x80;
        if (plain)
            ascii.push_back(word.toStdString());
        else
            other << word;
    }
    // A game passes until an ASCII word fails it; without such words the pass over the raw bytes
    // is left out.
    std::vector<std::uint8_t> pass(kept.size(), 1);
    if (!ascii.empty()) {
        const std::string_view text = games->text().view();
        const GameIndex& index = *games;
        const std::string* const plainWords = ascii.data();
        const std::size_t wordCount = ascii.size();
        std::uint8_t* const passes = pass.data();
        const std::size_t count = kept.size();
        GameText::Walk walk(games->text());
        const bool read = games->text().read([&] {
            for (std::size_t i = 0; i < count; ++i) {
                const PgnGameInfo& game = index.game(first + int(i));
                walk.to(game.offset());
                // The first word missing from a game ends the search in that game.
                for (std::size_t w = 0; w < wordCount && passes[i]; ++w) {
                    const std::string_view word(plainWords[w].data(), plainWords[w].size());
                    bool found = false;
                    for (PgnListTag tag : filteredTags)
                        found = found || holds(game.rawTag(text, tag), word);
                    passes[i] = found;
                }
            }
        });
        walk.end();
        if (!read) {
            games->noteFailure();
            return {};
        }
    }
    // Text is decoded only for games still in, and only when a word goes beyond ASCII; otherwise
    // this loop just gathers the survivors.
    std::vector<std::uint32_t> result;
    GameText::Walk walk(games->text());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        bool keep = pass[i];
        if (keep && !other.isEmpty()) walk.to(games->game(int(kept[i])).offset());
        for (const QString& word : other) {
            if (!keep) break;
            bool found = false;
            for (PgnListTag tag : filteredTags)
                found =
                    found || games->tagText(int(kept[i]), tag).contains(word, Qt::CaseInsensitive);
            keep = found;
        }
        if (keep) result.push_back(kept[i]);
    }
    walk.end();
    return result;
}

void GameListModel::setFilter(const QString& text) {
    // Lowered here because holds() lowers only the value it searches.
    const QStringList newWords = text.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // More spaces or other capitals give the same words; the list then stays as it is, and the
    // views are spared a reset.
    if (newWords == words) return;
    beginResetModel();
    words = newWords;
    shown.clear();
    if (!allInOrder()) {
        // Filtered from the whole index, not from the rows shown before, because the new words may
        // let in games that the old ones kept out.
        shown = filtered(0, games->count());
        order(shown);
    }
    shown.shrink_to_fit();
    endResetModel();
}

// Follows Qt's steps for a layout change: persistent indexes are noted by game before the order
// changes and pointed at the same games' new rows after it, so that a selection follows its game
// and not its row number.
void GameListModel::sort(int column, Qt::SortOrder newOrder) {
    if (column < 0 || column >= ColumnCount) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> beforeGames;
    for (const QModelIndex& index : before) beforeGames.push_back(gameAt(index.row()));

    const bool wasInOrder = allInOrder();
    sortColumn = column;
    sortOrder = newOrder;
    if (allInOrder()) {
        // Back in file order the rows need no list, so its memory is given back.
        shown.clear();
        shown.shrink_to_fit();
    } else {
        // Coming from file order, `shown` is empty and must be filled first; otherwise it already
        // holds the filtered games and needs only a new order.
        if (wasInOrder) shown = filtered(0, games->count());
        order(shown);
    }

    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after << index(rowOf(beforeGames[std::size_t(i)]), before[i].column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Sorts a list of games by the current column and direction. When a read fails the list is left in
// ascending game order, since the sorted games are written back only at the very end.
void GameListModel::order(std::vector<std::uint32_t>& list) const {
    const bool down = sortOrder == Qt::DescendingOrder;
    if (sortColumn == Number) {
        std::sort(list.begin(), list.end());
        if (down) std::reverse(list.begin(), list.end());
        return;
    }
    // The file is read in the order of its games: one pass, a few megabytes resident at a time.
    std::sort(list.begin(), list.end());
    std::vector<SortKey> keys(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) keys[i].game = list[i];
    TieValues tieValues;
    bool anyLonger = false; // values alike in their first bytes are told apart by the rest
    const PgnListTag tag = tagOf(sortColumn);
    if (sortColumn == Moves) {
        // Sorted by plies, which is finer than the column shows: 79 and 80 plies both read as 40
        // moves, yet 79 comes first in ascending order. low stays 0, so no key is marked and
        // orderTies() is not called.
        for (SortKey& key : keys) key.high = std::uint64_t(games->game(int(key.game)).plies);
    } else {
        const auto column = std::size_t(tag);
        // The room needed for the values that may outgrow their keys. Raw sizes count backslashes
        // too, so a value whose characters just fit a key may be included, but a marked one is not
        // missed.
        std::size_t longBytes = 0;
        for (std::uint32_t game : list) {
            const std::size_t size = games->game(int(game)).tagSize[column];
            if (size > KeyBytes) longBytes += size;
        }
        // Without long values there are no ties to tell apart, nor a place of theirs to keep.
        const bool copyLong = longBytes > 0 && longBytes <= maxTieBytes;
        if (copyLong) {
            tieValues.values.resize(longBytes);
            tieValues.at.resize(list.size());
        }
        const std::string_view text = games->text().view();
        const GameIndex& index = *games;
        GameText::Walk walk(games->text());
        SortKey* const first = keys.data();
        const std::size_t count = keys.size();
        char* const values = tieValues.values.data();
        std::uint32_t* const valueAt = tieValues.at.data();
        const bool read = games->text().read([&] {
            std::size_t copied = 0;
            for (std::size_t i = 0; i < count; ++i) {
                const PgnGameInfo& game = index.game(int(first[i].game));
                walk.to(game.offset());
                const std::string_view raw = game.rawTag(text, tag);
                makeKey(raw, first[i]);
                if (copyLong && raw.size() > KeyBytes) {
                    std::memcpy(values + copied, raw.data(), raw.size());
                    // Stored under the game's place in the list, which is where orderTies() looks
                    // it up.
                    valueAt[i] = std::uint32_t(copied);
                    copied += raw.size();
                }
            }
        });
        walk.end();
        if (!read) {
            games->noteFailure();
            return;
        }
        for (const SortKey& key : keys) anyLonger |= (key.low & 1) != 0;
    }
    // Equal keys fall back on the game number, ascending even in a descending sort; orderTies()
    // builds on that order within a run.
    const auto before = [down](const SortKey& a, const SortKey& b) {
        if (a.high != b.high) return down ? a.high > b.high : a.high < b.high;
        if (a.low != b.low) return down ? a.low > b.low : a.low < b.low;
        return a.game < b.game;
    };
    std::sort(keys.begin(), keys.end(), before);
    if (anyLonger && !orderTies(*games, keys, tag, down, list, tieValues)) return;
    for (std::size_t i = 0; i < keys.size(); ++i) list[i] = keys[i].game;
}

GameListDialog::GameListDialog(const QString& source, GameIndex* index, QWidget* parent)
    : QDialog(parent), source(source), games(index), model(new GameListModel(index, this)),
      list(new GameListView), summary(new QLabel), filterEdit(new QLineEdit),
      progress(new QProgressBar), filterTimer(new QTimer(this)) {
    setWindowTitle(tr("Choose a game"));
    summary->setObjectName(QStringLiteral("summary"));
    summary->setWordWrap(true);

    auto* filterLabel = new QLabel(tr("&Filter:"));
    filterLabel->setBuddy(filterEdit);
    filterEdit->setObjectName(QStringLiteral("filter"));
    filterEdit->setPlaceholderText(tr("Player or event"));
    filterEdit->setClearButtonEnabled(true);
    filterTimer->setSingleShot(true);
    filterTimer->setInterval(FilterDelayMs);
    // Each change of the text starts the pause anew, so the filter runs once typing has rested for
    // FilterDelayMs.
    connect(filterEdit, &QLineEdit::textChanged, filterTimer, qOverload<>(&QTimer::start));
    connect(filterTimer, &QTimer::timeout, this, &GameListDialog::applyFilter);
    // Return picks the game selected: the filter typed so far applies first.
    connect(filterEdit, &QLineEdit::returnPressed, this, [this] {
        if (filterTimer->isActive()) applyFilter();
    });

    list->setModel(model);
    list->setAlternatingRowColors(true);
    list->setAccessibleName(tr("Games"));
    QHeaderView* header = list->horizontalHeader();
    // Names get room for about twenty characters; the short columns for their longest value.
    const QFontMetrics metrics = list->fontMetrics();
    const QFontMetrics headerMetrics = header->fontMetrics();
    // Takes the wider of the longest value and the title, each measured in its own font, and adds
    // three average characters of margin.
    const auto fit = [&](int column, const QString& widest) {
        const QString title = model->headerData(column, Qt::Horizontal).toString();
        return qMax(metrics.horizontalAdvance(widest), headerMetrics.horizontalAdvance(title)) +
               3 * metrics.averageCharWidth();
    };
    const int name = 20 * metrics.averageCharWidth();
    // These stand in the order of the columns, because the loop below uses the column's number as
    // the index.
    const int widths[GameListModel::ColumnCount] = {
        fit(GameListModel::Number, QStringLiteral("0000000")),
        name,
        name,
        name,
        fit(GameListModel::Date, QStringLiteral("0000.00.00")),
        fit(GameListModel::Result, QStringLiteral("1/2-1/2")),
        fit(GameListModel::Moves, QStringLiteral("0000"))};
    int total = 0;
    for (int column = 0; column < GameListModel::ColumnCount; ++column) {
        list->setColumnWidth(column, widths[column]);
        total += widths[column];
    }
    header->setStretchLastSection(true);
    // Set before indexFinished() can turn sorting on, so that the header already names the file's
    // order by then.
    header->setSortIndicator(GameListModel::Number, Qt::AscendingOrder);

    progress->setObjectName(QStringLiteral("progress"));
    // Progress is shown in thousandths, so the file's size in bytes need not fit the bar's int
    // range.
    progress->setRange(0, 1000);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list, &GameListView::activated, this, &QDialog::accept);
    connect(list, &GameListView::currentRowChanged, this,
            [this, ok] { ok->setEnabled(chosenGame() >= 0); });
    connect(model, &QAbstractItemModel::rowsInserted, this, &GameListDialog::keepSelection);
    // Connected after the model's own slot, which its constructor connected. Qt calls slots in the
    // order of connection, so the summary counts rows that the model has already added.
    connect(games, &GameIndex::gamesAdded, this, &GameListDialog::indexAdvanced);
    connect(games, &GameIndex::finished, this, &GameListDialog::indexFinished);

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filterEdit);
    // The widgets made without a parent become the dialog's children as they are laid out here.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addLayout(filterRow);
    layout->addWidget(list);
    layout->addWidget(progress);
    layout->addWidget(buttons);
    resize(total + style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
               8 * metrics.averageCharWidth(),
           28 * metrics.height());

    // The index may have been completed before the dialog was made, so its end is handled here
    // without waiting for the signal.
    if (games->isComplete()) indexFinished();
    indexAdvanced();
    keepSelection();
    // Set directly as well, since a list without rows may have no change of row to report.
    ok->setEnabled(chosenGame() >= 0);
    list->setFocus();
}

int GameListDialog::chosenGame() const {
    return model->gameAt(list->currentRow());
}

void GameListDialog::indexAdvanced() {
    const std::size_t totalBytes = std::max<std::size_t>(games->bytesTotal(), 1);
    // Multiplied before the division, since whole numbers would otherwise give 0 until the very
    // end: 3 MB read of 12 MB give 250. totalBytes is at least 1, so an empty file causes no
    // division by zero.
    progress->setValue(int(games->bytesRead() * 1000 / totalBytes));
    updateSummary();
}

void GameListDialog::indexFinished() {
    progress->hide();
    // Sorting waits for the whole list: sorted while it grows, rows would move under the
    // person's eyes.
    list->setSortingEnabled(true);
    updateSummary();
}

void GameListDialog::applyFilter() {
    // Return can lead here before the pause is over; the timer must not then apply the same text a
    // second time.
    filterTimer->stop();
    // The game is noted, not its row, because setFilter() renumbers the rows. If the game no
    // longer passes, rowOf() gives -1, and keepSelection() takes the first row when no game is
    // chosen.
    const int chosen = chosenGame();
    model->setFilter(filterEdit->text());
    const int row = model->rowOf(chosen);
    list->selectRow(row);
    keepSelection();
    updateSummary();
}

// Gives the dialog a choice as soon as the first games arrive, and leaves a choice already made
// alone when later batches are inserted.
void GameListDialog::keepSelection() {
    if (chosenGame() < 0 && model->rowCount() > 0) list->selectRow(0);
}

void GameListDialog::updateSummary() {
    const int count = games->count();
    QString text;
    // Asked first, so that a list cut short says so even if isComplete() holds as well. In each
    // text tr() fills in %n before arg() fills in the source, so a source name containing "%n"
    // comes through unchanged.
    if (games->isCut())
        text =
            tr("%1 holds more games than a list can take: the first %n are listed.", nullptr, count)
                .arg(source);
    else if (games->isComplete())
        text = tr("%1 holds %n games.", nullptr, count).arg(source);
    else
        text = tr("Reading %1: %n games so far.", nullptr, count).arg(source);
    if (model->isFiltered())
        text += QLatin1Char(' ') + tr("%n of them match the filter.", nullptr, model->rowCount());
    summary->setText(text);
}
