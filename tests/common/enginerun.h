#pragma once

// Running an engine from a test: short bounds, and its start-up and end waited for through the
// event loop.

#include "engine.h"

#include <QSignalSpy>

// Generous margin for "did not hang" checks on a busy machine; never a timing assert.
constexpr int HangMarginMs = 10000;

// Bounds that run out in moments where a test waits them out, and stay long where a test needs
// the engine's answer: a wait that ends early at the answer costs nothing. The banner and
// complaint waits run out in every start-up of a silent engine, so they are the shortest.
inline EngineBounds testBounds() {
    EngineBounds bounds;
    bounds.bannerWaitMs = 5;
    bounds.startReplyMs = HangMarginMs;
    bounds.complaintWaitMs = 5;
    bounds.syncWaitMs = HangMarginMs;
    bounds.searchGraceMs = 300;
    bounds.stopWaitMs = 500;
    bounds.exitWaitMs = 500;
    bounds.killWaitMs = HangMarginMs;
    return bounds;
}

// The end of the engine's start-up: true when it was reported as a success.
inline bool waitLaunched(QSignalSpy& launched) {
    if (launched.isEmpty() && !launched.wait(3 * HangMarginMs)) return false;
    return launched.first().first().toBool();
}

inline bool launchAndWait(Engine& engine, const QString& path) {
    QSignalSpy launched(&engine, &Engine::launched);
    engine.launch(path);
    return waitLaunched(launched);
}

// Ends the engine politely and waits until its process is gone.
inline bool quitAndWait(Engine& engine) {
    QSignalSpy ended(&engine, &Engine::ended);
    engine.quit();
    return !ended.isEmpty() || ended.wait(HangMarginMs + engine.bounds().exitWaitMs);
}
