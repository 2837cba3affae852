#pragma once

// Helpers shared by the engine tests: signal texts and checks on the child process.

#include "debugcapture.h"
#include "engine.h"
#include "enginerun.h"
#include "fakeengine.h"
#include "process.h"

#include <QFile>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

inline QStringList texts(const QSignalSpy& spy) {
    QStringList result;
    for (const QList<QVariant>& arguments : spy) result << arguments.at(0).toString();
    return result;
}

inline QStringList repeated(const QString& text, int count) {
    QStringList result;
    for (int i = 0; i < count; ++i) result << text;
    return result;
}
