/*
 * Turns the stored settings into the structures that the board and the engine players take. The
 * functions keep no state: each works from the values passed in, so a changed setting takes effect
 * only when they are called again.
 */
#include "appsettings.h"

#include "apppaths.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <climits>

BoardLook boardLookOf(const SettingsValues& values) {
    BoardLook look;
    look.lightColour = values.wSqColor;
    look.darkColour = values.bSqColor;
    look.lightIsColour = values.sWSqColor;
    look.darkIsColour = values.sBSqColor;
    look.lightImage = AppPaths::imagePath(values.wSqPath, QStringLiteral("media/wsq.png"));
    look.darkImage = AppPaths::imagePath(values.bSqPath, QStringLiteral("media/bsq.png"));
    look.pieceFolder = AppPaths::imagePath(values.piecePath, QStringLiteral("media"));
    look.font = values.font;
    return look;
}

EngineConfig defaultEngineOf(const SettingsValues& values) {
    // Without a default entry the single engine path is used, with no options and an empty name.
    // The strength comes from the settings in both cases, never from the entry.
    if (const EngineEntry* entry = values.engines.defaultEntry())
        return {entry->path, values.strength, entry->options, entry->name};
    return {values.enginePath, values.strength, {}, {}};
}

uci::SearchLimits searchLimitsOf(const SettingsValues& values) {
    // A time read from a hand-edited file must not overflow into a negative one.
    const qint64 moveTimeMs = std::clamp<qint64>(qint64(values.time) * 1000, INT_MIN, INT_MAX);
    // The cast fits because of the clamp: 3,000,000 seconds would be 3,000,000,000 ms and is cut
    // to 2,147,483,647.
    return {values.depth, int(moveTimeMs)};
}

QString missingPiecesNote(const SettingsValues& values, const PieceSet& pieces) {
    const QStringList missing = pieces.missing();
    const bool defaultFolder =
        values.piecePath.isEmpty() || values.piecePath == QLatin1String("media");
    // Twelve is the full set, six kinds in two colours. A default folder that lacks only some
    // pictures still gets the note.
    if (missing.isEmpty() || (defaultFolder && missing.size() == 12)) return {};
    return QCoreApplication::translate(
               "Quorvel", "The piece folder %1 lacks %2; Quorvel's own pictures stand in for them.")
        .arg(QDir::toNativeSeparators(boardLookOf(values).pieceFolder),
             missing.join(QStringLiteral(", ")));
}
