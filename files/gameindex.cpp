#include "gameindex.h"

#include "gamefiles.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>

GameIndex::Bounds GameIndex::bounds;

namespace {

using Clock = std::chrono::steady_clock;

// The clock is looked at once in this many games, which can be a byte each.
constexpr std::size_t ClockEveryGames = 16;
// How long the thread waits at a time for room to hand a batch over, between looks at the stop.
constexpr int WaitSliceMs = 10;
// The games a small text is indexed in at a time.
constexpr std::size_t AtOnceBatch = 1024;

// Indexes games into `out` until it holds `room` games, the deadline has passed or the text
// ends (`end`). Owns nothing: it runs under GameText::read, which may leave it at any byte.
void indexInto(PgnIndexer& indexer, GameText::Walk& walk, PgnGameInfo* out, std::size_t room,
               Clock::time_point deadline, std::size_t& got, bool& end) {
    while (got < room) {
        walk.to(indexer.position());
        if (!indexer.next(out[got])) {
            end = true;
            return;
        }
        ++got;
        if (got % ClockEveryGames == 0 && Clock::now() >= deadline) return;
    }
}

} // namespace

GameIndex::GameIndex(std::shared_ptr<const GameText> text, QObject* parent)
    : QObject(parent), source(std::move(text)), limits(bounds) {}

GameIndex::~GameIndex() {
    stop();
}

void GameIndex::start() {
    if (source->size() > limits.atOnceBytes) {
        worker = std::thread([this] { run(); });
        return;
    }
    // About a millisecond's work: no thread, and every game added before this returns.
    PgnIndexer indexer(source->view());
    GameText::Walk walk(*source);
    std::vector<PgnGameInfo> found(AtOnceBatch);
    const Clock::time_point never = Clock::time_point::max();
    for (;;) {
        const std::size_t room = std::min(found.size(), std::size_t(limits.maxGames) - games);
        std::size_t got = 0;
        bool end = false;
        PgnGameInfo* const out = found.data();
        if (!source->read([&] { indexInto(indexer, walk, out, room, never, got, end); })) {
            noteFailure();
            return;
        }
        const bool limit = !end && games + got >= std::size_t(limits.maxGames);
        if (end || limit) walk.end();
        append(std::vector<PgnGameInfo>(out, out + got), indexer.position(), end || limit, limit);
        if (end || limit) return;
    }
}

void GameIndex::stop() {
    stopping = true;
    if (worker.joinable()) worker.join();
}

void GameIndex::run() {
    PgnIndexer indexer(source->view(), &stopping);
    GameText::Walk walk(*source);
    std::vector<PgnGameInfo> buffer(std::size_t(std::max(limits.batchGames, 1)));
    std::size_t handedOver = 0;
    for (;;) {
        const std::size_t room = std::min(buffer.size(), std::size_t(limits.maxGames) - handedOver);
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits.batchMs);
        std::size_t got = 0;
        bool end = false;
        PgnGameInfo* const out = buffer.data();
        const bool read =
            source->read([&] { indexInto(indexer, walk, out, room, deadline, got, end); });
        if (stopping) return;
        if (!read) {
            QMetaObject::invokeMethod(
                this, [this] { noteFailure(); }, Qt::QueuedConnection);
            return;
        }
        while (!batchRoom.tryAcquire(1, WaitSliceMs))
            if (stopping) return;
        handedOver += got;
        const bool limit = !end && handedOver >= std::size_t(limits.maxGames);
        const std::size_t position = indexer.position();
        QMetaObject::invokeMethod(
            this,
            [this, batch = std::vector<PgnGameInfo>(out, out + got), position, end,
             limit]() mutable {
                batchRoom.release();
                append(std::move(batch), position, end || limit, limit);
            },
            Qt::QueuedConnection);
        if (end || limit) {
            walk.end();
            return;
        }
        if (limits.afterBatch) limits.afterBatch(stopping);
    }
}

void GameIndex::append(std::vector<PgnGameInfo> batch, std::size_t read, bool end, bool limit) {
    if (failedOnce) return;
    const int first = int(games);
    const auto count = int(batch.size());
    if (count > 0) {
        batchStarts.push_back(first);
        batches.push_back(std::move(batch));
        games += std::size_t(count);
    }
    position = read;
    if (end) {
        complete = true;
        cut = limit;
        if (worker.joinable()) worker.join(); // it has just handed over its last batch
    }
    emit gamesAdded(first, count);
    if (end) emit finished();
}

QString GameIndex::tagText(int number, PgnListTag tag) const {
    const PgnGameInfo& info = game(number);
    const auto i = std::size_t(tag);
    if (info.tagSize[i] == 0) return {};
    if (!source->copy(std::size_t(info.offset()) + info.tagAt[i], info.tagSize[i], scratch)) {
        noteFailure();
        return {};
    }
    return GameFiles::decode(pgnTagValue(scratch));
}

bool GameIndex::gameText(int number, std::string& out) const {
    const PgnGameInfo& info = game(number);
    if (source->unchanged() &&
        source->copy(std::size_t(info.offset()), std::size_t(info.length()), out))
        return true;
    noteFailure();
    return false;
}

void GameIndex::noteFailure() const {
    if (failedOnce) return;
    failedOnce = true;
    auto* self = const_cast<GameIndex*>(this);
    self->stopping = true;
    QMetaObject::invokeMethod(
        self,
        [self] {
            self->stop();
            emit self->failed();
        },
        Qt::QueuedConnection);
}
