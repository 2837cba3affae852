#include "settingsstore.h"

#include "apppaths.h"
#include "savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

void SettingsStore::rememberView(int analysisLines, bool showBestMoveArrow, bool showEvalBar,
                                 const QByteArray& analysisPanes) {
    SettingsValues values = current;
    values.analysisLines = std::clamp(analysisLines, SettingsValues::MinAnalysisLines,
                                      SettingsValues::MaxAnalysisLines);
    values.showBestMoveArrow = showBestMoveArrow;
    values.showEvalBar = showEvalBar;
    values.analysisPanes = analysisPanes.size() <= SettingsValues::MaxPaneStateBytes
                               ? analysisPanes
                               : QByteArray();
    if (values.analysisLines == current.analysisLines &&
        values.showBestMoveArrow == current.showBestMoveArrow &&
        values.showEvalBar == current.showEvalBar && values.analysisPanes == current.analysisPanes)
        return;
    current = values;
    if (fileFullyRead) write();
}

void SettingsStore::rememberLayout(const QByteArray& windowLayout) {
    const QByteArray kept =
        windowLayout.size() <= SettingsValues::MaxLayoutBytes ? windowLayout : QByteArray();
    if (kept == current.windowLayout) return;
    current.windowLayout = kept;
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
    // A path set on its own (typed in the settings window) joins the list as its default.
    SettingsValues joined = values;
    joinEnginePath(joined);
    // Values that could not be saved are not taken: the window that offered them stays open,
    // and Cancel there gets back to what the file holds.
    if (!writeValues(joined)) return false;
    current = joined;
    emit applied();
    return true;
}

bool SettingsStore::write() {
    return writeValues(current);
}

bool SettingsStore::writeValues(const SettingsValues& values) {
    if (location.perUser) QDir().mkpath(QFileInfo(location.write).absolutePath());
    const QString reason = SaveFile::write(location.write, writeSettingsXml(values));
    if (!reason.isEmpty()) {
        saveError = SaveFile::cannotSave(QFileInfo(location.write).fileName(), reason);
        report("Opening settings file for save failed.");
        return false;
    }
    saveError.clear();
    fileFullyRead = true;
    return true;
}
