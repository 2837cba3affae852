#pragma once

#include <QByteArrayView>
#include <QCoreApplication>
#include <QString>

// A file written whole or not at all: beside the old one, swapped in only when every byte has
// been written and flushed, so that a full disk, a file size limit or a crash leaves the old
// file exactly as it was.
class SaveFile {
    Q_DECLARE_TR_FUNCTIONS(SaveFile)

public:
    // Writes the bytes to the path; empty when done, else the system's reason ("No space left
    // on device"). On failure the file at the path is untouched and no temporary is left.
    static QString write(const QString& path, QByteArrayView bytes);
    // The warning for a failed save: "Cannot save game.pgn: No space left on device."
    static QString cannotSave(const QString& fileName, const QString& reason);
};
