#pragma once

#include <QString>
#include <QStringList>

// Where Quorvel finds its files, for the build tree and an installed program alike. Everything
// is found from the program's own folder (QCoreApplication::applicationDirPath), never from a
// path fixed at build time, so an installation works from any prefix.
//
//   build tree                        installed under a prefix P
//   build/quorvel                     P/bin/quorvel
//   build/media/ (images, settings)   P/share/quorvel/media/ (images, settings template)
//   build/quorvel_de.qm               P/share/quorvel/translations/quorvel_de.qm
//
// The working folder keeps the first word: a media/settings.xml there is the settings file, and
// relative image paths are read from there first, as they always were.
namespace AppPaths {

// The settings file of the run directory, relative to the working folder.
inline constexpr const char* RunDirSettings = "media/settings.xml";

// The program's folder: QCoreApplication::applicationDirPath, unless set.
QString programDir();
// Tests stand in for an installed program with a folder of their own; empty undoes it.
void setProgramDir(const QString& dir);

// The data folder: share/quorvel beside an installed program's bin/, else the program's own
// folder (the build tree).
QString dataDir();

// The settings file of this user: settings.xml in the application config location
// (~/.config/Quorvel/ for a program named Quorvel).
QString userSettingsFile();

struct SettingsLocation {
    // The file read at start: the run directory's, else the user's, else the data folder's
    // template (the defaults of a first start). It may not exist.
    QString read;
    // The file OK and Exit write: the run directory's when it was there at start, else the
    // user's.
    QString write;
    // The file written lies in the user's configuration folder, which the first save creates.
    bool perUser = false;
};
SettingsLocation settingsLocation();

// An image path from the settings as the board opens it: kept as written when it exists
// (relative paths from the working folder), else the same relative path in the data folder;
// failing both, the fallback looked up the same way. Nothing found gives the fallback as
// written, which draws nothing.
QString imagePath(const QString& stored, const QString& fallback);

// The folders searched for the program's translation, in order: the working folder (as
// always), the data folder's translations/, and the program's folder (the build tree).
QStringList translationDirs();

} // namespace AppPaths
