#pragma once

#include "chessclock.h"

// Time that moves only when the test says so.
class FakeTime : public TimeSource {
public:
    static constexpr qint64 Ms = 1'000'000;
    qint64 nowNs() const override { return now; }
    void advanceMs(qint64 ms) { now += ms * Ms; }
    qint64 now = 5'000 * Ms;
};
