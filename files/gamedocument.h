#pragma once

#include "gameopener.h"

#include <QObject>
#include <QString>

#include <string>

class Asker;
class GameChooser;
class GameController;
struct PgnGame;

// The game in play as a file: opened from a path, pasted, started from a position given on the
// command line, saved, and asked about before it is set aside. It works on the controller's
// game and remembers the folder of the last game opened or saved. What only the person can
// choose (a path, a game of several) it asks the chooser; refusals, failures and the save
// question go to the asker; the lines for the window's text pane come out of message().
class GameDocument : public QObject {
    Q_OBJECT

public:
    GameDocument(GameController& controller, Asker& asker, GameChooser& chooser,
                 QObject* parent = nullptr);

    void setAsker(Asker& asker) { ask = &asker; }
    void setChooser(GameChooser& chooser) { choose = &chooser; }
    // More text than this is not pasted (tests make it small).
    void setMaxPasteBytes(qint64 bytes) { maxPasteBytes = bytes; }
    // Where the next file is looked for and saved: the folder of the last game opened or saved,
    // empty before either.
    const QString& folder() const { return gameFolder; }

    // File → Open game: the path asked for, then openFile(). True when a game was loaded.
    bool open();
    // A game file (the list of its games first when it holds several). A file that cannot be
    // taken is refused and the game goes on; a game taken sets the one in play aside first.
    bool openFile(const QString& path);
    // A game or a position in FEN from the clipboard, as a file is opened.
    bool paste(const QString& text);
    // A game between two people from a position in FEN given on the command line, the game in
    // play set aside first as for a file.
    bool startFromFen(const QString& fen);

    // File → Save game: the path asked for (".pgn" added when it has no suffix) and the game
    // written there whole or not at all. True once the game is in the file; false when no path
    // was chosen or the file could not be written (the person has been told).
    bool save();
    // The game in PGN, as Save and Copy game write it.
    std::string pgn() const;
    // Whether the game in play may give way to another game or to the program's end: a game
    // with changes not saved asks "Save the current game?" first; Cancel, or a Save that does
    // not happen, keeps it.
    bool maySetGameAside();

    // A refused input is shown up to this many characters, its middle left out.
    static constexpr int ShownInputChars = 80;

signals:
    // A line for the window's text pane.
    void message(const QString& line);

private:
    bool take(const GameOpener::Result& result);
    // The game on the board between two people, from where it stands; origin for the pane.
    void showLoaded(const PgnGame& game, const QString& origin);
    QString startFolder() const;

    GameController& controller;
    Asker* ask;
    GameChooser* choose;
    QString gameFolder;
    qint64 maxPasteBytes = GameOpener::MaxPasteBytes;
};
