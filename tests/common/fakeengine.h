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

    // A program of its own that runs the fake engine with this script and its own log (read
    // back by commandsOf(name)), so that two engines of one test follow different scripts.
    QString program(const QString& name, const QString& script) const {
        const QString scriptFile = dir.filePath(name + QStringLiteral(".script"));
        QFile file(scriptFile);
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write(("log " + dir.filePath(name + QStringLiteral(".log")) + '\n' + script).toUtf8());
        file.close();
        const QString programPath = dir.filePath(name);
        QFile wrapper(programPath);
        if (!wrapper.open(QIODevice::WriteOnly)) return {};
        wrapper.write("#!/bin/sh\nexec '" + path().toUtf8() + "' '" + scriptFile.toUtf8() + "'\n");
        wrapper.close();
        wrapper.setPermissions(wrapper.permissions() | QFileDevice::ExeOwner);
        return programPath;
    }
    // A shell script that notes pids in the file `marker` and then runs the fake engine: its
    // body is shell text in which $FAKE is the engine and $MARKER the file. For engines that
    // leave processes behind (a wrapper that does not exec, background children).
    QString wrapper(const QString& name, const QString& body, const QString& marker) const {
        const QString programPath = dir.filePath(name);
        QFile file(programPath);
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write("#!/bin/sh\nFAKE='" + path().toUtf8() + "'\nMARKER='" + marker.toUtf8() +
                   "'\n" + body.toUtf8() + '\n');
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return programPath;
    }
    QStringList commandsOf(const QString& name) const {
        return readLines(dir.filePath(name + QStringLiteral(".log")));
    }

    // The commands the engine has read so far, one per entry.
    QStringList commands() const { return readLines(logPath); }

    QTemporaryDir dir;
    QString scriptPath;
    QString logPath;

private:
    static QStringList readLines(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        QStringList result = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
        if (!result.isEmpty() && result.last().isEmpty()) result.removeLast();
        return result;
    }
};
