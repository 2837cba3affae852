#include "settingsstore.h"

#include "apppaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>

namespace {

// A window geometry counts as on a screen when at least this much of it is there.
constexpr int minVisiblePart = 64;

// The two messages go to standard output without a line break; flushed at once so they
// are not lost in a buffer when the process is ended.
void report(const char* message) {
    std::fputs(message, stdout);
    std::fflush(stdout);
}

} // namespace

SettingsStore::SettingsStore(QObject* parent) : QObject(parent) {
    current.enginePath = installedStockfish();
    read();
    // Also without a file: the engine found becomes the list's first entry.
    joinEnginePath(current);
}

QString SettingsStore::installedStockfish(const QString& usualPath) {
    const QFileInfo usual(usualPath);
    if (usual.isFile() && usual.isExecutable()) return usualPath;
    return QStandardPaths::findExecutable(QStringLiteral("stockfish"));
}

bool SettingsStore::geometryOnScreen(const QRect& geometry, const QList<QRect>& screens) {
    if (!geometry.isValid()) return false;
    return std::any_of(screens.begin(), screens.end(), [&](const QRect& screen) {
        const QRect seen = geometry & screen;
        return seen.width() >= std::min(minVisiblePart, geometry.width()) &&
               seen.height() >= std::min(minVisiblePart, geometry.height());
    });
}

void SettingsStore::rememberWindowGeometry(const QRect& geometry) {
    if (!geometry.isValid() || geometry == current.windowGeometry) return;
    current.windowGeometry = geometry;
    if (fileFullyRead) write();
}

void SettingsStore::read() {
    location = AppPaths::settingsLocation();
    QFile file(location.read);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        report("Reading settings file failed.");
        return;
    }
    current = readSettingsXml(file.readAll(), current, &fileFullyRead);
}

bool SettingsStore::apply(const SettingsValues& values) {
    current = values;
    // A path set on its own (typed in the settings window) joins the list as its default.
    joinEnginePath(current);
    const bool written = write();
    emit applied();
    return written;
}

bool SettingsStore::write() {
    // Written beside the old file and swapped in only when complete, so a failure or a crash
    // never leaves a truncated settings file behind.
    if (location.perUser) QDir().mkpath(QFileInfo(location.write).absolutePath());
    QSaveFile file(location.write);
    // Unbuffered, so that a failed write is seen before the file is committed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered)) {
        report("Opening settings file for save failed.");
        return false;
    }
    const QByteArray text = writeSettingsXml(current);
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        file.commit();
        report("Opening settings file for save failed.");
        return false;
    }
    if (!file.commit()) {
        report("Opening settings file for save failed.");
        return false;
    }
    fileFullyRead = true;
    return true;
}
