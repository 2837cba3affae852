#pragma once

#include "gametext.h"
#include "pgn.h"

#include <QCoreApplication>
#include <QObject>
#include <QSemaphore>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The games of a text, for a list to pick from. A small text is indexed at once; a larger one
// on a thread of its own, which hands its games over in batches, so that the list fills while
// the window stays free. The games are kept in the batches as they came, each of its exact
// size, made (and its memory first touched) on the index's thread: the index grows a batch at a
// time, never by copying itself.
class GameIndex : public QObject {
    Q_OBJECT

public:
    struct Bounds {
        // A text up to this size is indexed at once, on the calling thread (about a
        // millisecond's work); a larger one on the index's own thread.
        std::size_t atOnceBytes = std::size_t(256) << 10;
        // The thread hands its games over at least this often...
        int batchMs = 40;
        // ...and in batches of at most this many games.
        int batchGames = 1 << 14;
        // No more games are listed; 20 million take 0.8 GB of index.
        int maxGames = 20'000'000;
        // Tests only: run on the index's thread after each batch handed over, with the flag
        // that tells it to stop; it may wait for the test to let it go on.
        std::function<void(const std::atomic<bool>& stop)> afterBatch;
    };
    // The bounds every new index takes (tests change them).
    static Bounds bounds;

    explicit GameIndex(std::shared_ptr<const GameText> text, QObject* parent = nullptr);
    // Stops the index's thread and waits for it, which takes at most a few kilobytes of text.
    ~GameIndex() override;

    // Indexes the text: at once when it is small (finished() is emitted before this returns),
    // else on the index's thread.
    void start();
    // Stops indexing; the games found so far stay.
    void stop();

    bool isComplete() const { return complete; }
    // The index stopped at Bounds::maxGames.
    bool isCut() const { return cut; }
    int count() const { return int(games); }
    const PgnGameInfo& game(int number) const {
        const auto batch =
            std::size_t(std::upper_bound(batchStarts.begin(), batchStarts.end(), number) -
                        batchStarts.begin() - 1);
        return batches[batch][std::size_t(number - batchStarts[batch])];
    }
    // The bytes read so far, and of the whole text.
    std::size_t bytesRead() const { return position; }
    std::size_t bytesTotal() const { return source->size(); }
    const GameText& text() const { return *source; }
    // True once a look at the text failed: the file shrank under its mapping.
    bool hasFailed() const { return failedOnce; }

    // A listed tag of a game as the list shows it: escapes resolved, decoded.
    QString tagText(int number, PgnListTag tag) const;
    // The game's text, copied out of the file; false when the file changed since it was mapped.
    bool gameText(int number, std::string& out) const;

    // Notes that the text could not be read: failed() follows, once, from the event loop.
    void noteFailure() const;

signals:
    // Games [first, first + count) have been added.
    void gamesAdded(int first, int count);
    void finished();
    // The file changed under the index, which stops.
    void failed();

private:
    void append(std::vector<PgnGameInfo> batch, std::size_t read, bool end, bool limit);
    void run();

    std::shared_ptr<const GameText> source;
    std::vector<std::vector<PgnGameInfo>> batches;
    std::vector<int> batchStarts; // the number of each batch's first game
    std::size_t games = 0;
    std::size_t position = 0;
    bool complete = false;
    bool cut = false;
    mutable bool failedOnce = false;
    Bounds limits;
    std::atomic<bool> stopping = false;
    // Batches handed over and not yet added: the thread waits rather than run ahead of a busy
    // window with its games held twice.
    static constexpr int BatchesInFlight = 4;
    QSemaphore batchRoom{BatchesInFlight};
    std::thread worker;
    mutable std::string scratch;
};
