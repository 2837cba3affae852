#pragma once

// Helpers shared by the engine tests: debug-output capture, the scripted fake engine and
// checks on the child process.

#include "engine.h"

#include <QFile>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

// Collects every message of the toolkit's debug output while alive.
class DebugCapture {
public:
    DebugCapture() {
        lines().clear();
        previous = qInstallMessageHandler(&DebugCapture::handler);
    }
    ~DebugCapture() { qInstallMessageHandler(previous); }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    static QStringList& lines() {
        static QStringList captured;
        return captured;
    }
    QStringList take() {
        const QStringList result = lines();
        lines().clear();
        return result;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message) {
        lines() << message;
    }
    QtMessageHandler previous = nullptr;
};

// One run of the fake engine: its script and command log live in a temporary directory, and
// the engine finds both through the environment it inherits from the test.
class FakeEngine {
public:
    explicit FakeEngine(const QString& script = {}) {
        scriptPath = dir.filePath(QStringLiteral("script.txt"));
        logPath = dir.filePath(QStringLiteral("commands.log"));
        QFile file(scriptPath);
        if (file.open(QIODevice::WriteOnly)) file.write(script.toUtf8());
        qputenv("QUORVEL_FAKE_ENGINE_SCRIPT", scriptPath.toLocal8Bit());
        qputenv("QUORVEL_FAKE_ENGINE_LOG", logPath.toLocal8Bit());
    }
    ~FakeEngine() {
        qunsetenv("QUORVEL_FAKE_ENGINE_SCRIPT");
        qunsetenv("QUORVEL_FAKE_ENGINE_LOG");
    }
    FakeEngine(const FakeEngine&) = delete;
    FakeEngine& operator=(const FakeEngine&) = delete;

    static QString path() { return QStringLiteral(QUORVEL_FAKE_ENGINE); }

    // The commands the engine has read so far, one per entry.
    QStringList commands() const {
        QFile file(logPath);
        if (!file.open(QIODevice::ReadOnly)) return {};
        QStringList result = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
        if (!result.isEmpty() && result.last().isEmpty()) result.removeLast();
        return result;
    }

    QTemporaryDir dir;
    QString scriptPath;
    QString logPath;
};

inline QStringList texts(const QSignalSpy& spy) {
    QStringList result;
    for (const QList<QVariant>& arguments : spy) result << arguments.at(0).toString();
    return result;
}

// True once the process is gone and reaped: a zombie would still answer kill(pid, 0).
inline bool processGone(qint64 pid) {
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

inline QStringList repeated(const QString& text, int count) {
    QStringList result;
    for (int i = 0; i < count; ++i) result << text;
    return result;
}

// Generous margin for "did not hang" checks on a busy machine; never a timing assert.
constexpr int HangMarginMs = 10000;
