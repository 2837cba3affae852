#pragma once

#include "pgn.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <memory>

class GameChooser;
class GameIndex;
class GameText;

// "Open game" and "Paste": what a file or the clipboard holds, the games of a text of several
// listed for the person to pick one while they are found, and the game picked, read. A file of
// any size is mapped, never read whole; each fault comes back as a message for the person.
class GameOpener {
    Q_DECLARE_TR_FUNCTIONS(GameOpener)

public:
    // More text than this on the clipboard is not taken: it is held in memory twice.
    static constexpr qint64 MaxPasteBytes = qint64(64) << 20;

    struct Result {
        enum class Kind { Loaded, Refused, Cancelled };
        Kind kind = Kind::Cancelled;
        // The file could be opened at all (its folder is where the next file is looked for).
        bool fileOpened = false;
        PgnGame game;     // Loaded
        QString origin;   // Loaded: for the pane, "Game 3 loaded from club.pgn."
        QString headline; // Refused: "Cannot open club.pgn."
        QString detail;   // Refused: why
    };

    static Result openFile(const QString& path, GameChooser& chooser);
    static Result openText(const QByteArray& text, GameChooser& chooser,
                           qint64 maxBytes = MaxPasteBytes);

private:
    static Result open(const std::shared_ptr<GameText>& text, const QString& fileName,
                       const QString& headline, GameChooser& chooser);
    static Result readGame(const GameIndex& index, int number, bool several,
                           const QString& fileName, const QString& headline);
};
