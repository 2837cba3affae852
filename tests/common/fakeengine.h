#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// One run of our scripted fake engine: its script and its log of the commands it read live in
// a temporary directory, and the engine finds both through the environment it inherits.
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
