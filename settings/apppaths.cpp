#include "apppaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// The data folder relative to the installed program's folder ("../share/quorvel" for the
// usual layout), set by the build from the install directories.
#ifndef QUORVEL_DATA_FROM_BIN
#define QUORVEL_DATA_FROM_BIN "../share/quorvel"
#endif

namespace AppPaths {

namespace {
QString programDirSet;
} // namespace

QString programDir() {
    return programDirSet.isEmpty() ? QCoreApplication::applicationDirPath() : programDirSet;
}

void setProgramDir(const QString& dir) {
    programDirSet = dir;
}

QString dataDir() {
    const QString program = programDir();
    const QString installed =
        QDir::cleanPath(program + QLatin1Char('/') + QStringLiteral(QUORVEL_DATA_FROM_BIN));
    // An installed program has its images there; a build tree has them beside the program.
    if (QFileInfo(installed + QStringLiteral("/media")).isDir()) return installed;
    return program;
}

QString userSettingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/settings.xml");
}

SettingsLocation settingsLocation() {
    const QString runDir = QString::fromLatin1(RunDirSettings);
    if (QFileInfo::exists(runDir)) return {runDir, runDir, false};
    const QString user = userSettingsFile();
    const QString fileTemplate = dataDir() + QLatin1Char('/') + runDir;
    const bool fromTemplate = !QFileInfo::exists(user) && QFileInfo::exists(fileTemplate);
    return {fromTemplate ? fileTemplate : user, user, true};
}

QString imagePath(const QString& stored, const QString& fallback) {
    // An empty path never exists.
    const auto found = [&](const QString& path) -> QString {
        if (path.isEmpty()) return {};
        if (QFileInfo::exists(path)) return path;
        if (QDir::isAbsolutePath(path)) return {};
        const QString inData = dataDir() + QLatin1Char('/') + path;
        return QFileInfo::exists(inData) ? inData : QString();
    };
    if (QString path = found(stored); !path.isEmpty()) return path;
    if (QString path = found(fallback); !path.isEmpty()) return path;
    return fallback;
}

QStringList translationDirs() {
    return {QStringLiteral("."), dataDir() + QStringLiteral("/translations"), programDir()};
}

} // namespace AppPaths
