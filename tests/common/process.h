#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

// True once the process is gone and reaped: a zombie would still answer kill(pid, 0).
inline bool processGone(qint64 pid) {
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// True once the process has ended, reaped or not. An orphan's zombie waits for whoever reaps
// orphans, which some containers' first process never does; it runs no more either way.
inline bool processEnded(qint64 pid) {
    if (processGone(pid)) return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) == "Z";
}

// The processes an engine's wrapper scripts noted, one pid a line, that have not yet ended.
inline QList<qint64> runningFrom(const QString& markerFile) {
    QFile file(markerFile);
    QList<qint64> running;
    if (!file.open(QIODevice::ReadOnly)) return running;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (const qint64 pid = line.trimmed().toLongLong(); pid > 0 && !processEnded(pid))
            running << pid;
    return running;
}
