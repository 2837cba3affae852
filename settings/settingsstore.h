#pragma once

#include "apppaths.h"
#include "settingsfile.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

// The user's settings and their file (media/settings.xml in the run directory, else the
// user's own), without a window: the one owner of
// the values. The settings window edits a copy and hands it back by apply(); whoever shows or
// uses a value follows applied().
class SettingsStore : public QObject {
    Q_OBJECT

public:
    // Reads the file over the defaults (the engine path: the Stockfish Debian installs).
    explicit SettingsStore(QObject* parent = nullptr);

    const SettingsValues& values() const { return current; }
    // Writes the file with the values, then takes them and says so by applied(). False when the
    // file could not be written: the values are not taken, and the old file is left as it was.
    bool apply(const SettingsValues& values);
    // Writes the file as the values stand; false when it could not be written.
    bool write();
    // Why the last write failed, for a warning ("Cannot save settings.xml: File too large.");
    // empty after a write that succeeded.
    const QString& lastSaveError() const { return saveError; }

    // Keeps the main window's geometry, and writes the file when it changed, unless the file
    // held something this version could not read (which a rewrite would lose).
    void rememberWindowGeometry(const QRect& geometry);
    // The same for what the main window's own menus and panes set (the View menu, the number of
    // analysis lines, the panes' sizes): kept and written without applied(), which would reach
    // the game.
    void rememberView(int analysisLines, bool showBestMoveArrow, bool showEvalBar,
                      const QByteArray& analysisPanes);
    // The same for the window's panes as the person arranged them (QMainWindow::saveState);
    // a state beyond MaxLayoutBytes is not kept.
    void rememberLayout(const QByteArray& windowLayout);

    // The Stockfish Debian installs at this path, else the one found on PATH; empty if none.
    static QString
    installedStockfish(const QString& usualPath = QStringLiteral("/usr/games/stockfish"));
    // A stored window geometry is used only when enough of it lies on one of the screens
    // (available areas) to be seen and moved.
    static bool geometryOnScreen(const QRect& geometry, const QList<QRect>& screens);

signals:
    // New values have been taken: the game and the board take them up.
    void applied();

private:
    void read();
    bool writeValues(const SettingsValues& values);

    SettingsValues current;
    // The file read at construction and the one written.
    AppPaths::SettingsLocation location;
    // False when the file held an element of another name or broken XML.
    bool fileFullyRead = true;
    QString saveError;
};
