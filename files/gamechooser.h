#pragma once

#include <QString>

class GameIndex;

// What only the person can choose: the file to open or to save into, and the game of a text
// that holds several. The window's chooser shows the file dialogs and the list of games; tests
// choose in place. The chooser decides nothing else: whether a text holds any game, and when a
// list is over before the person has picked, is its caller's business.
class GameChooser {
public:
    virtual ~GameChooser() = default;

    // The file to open, looked for in `folder`; empty when the person chose none.
    virtual QString openPath(const QString& caption, const QString& folder,
                             const QString& filter) = 0;
    // The file to save into, `suggested` offered; empty when the person chose none.
    virtual QString savePath(const QString& caption, const QString& suggested,
                             const QString& filter) = 0;

    // Lists the games of `index` (the text named `source`) while the index fills, and returns
    // once one is picked (its number, from 0 in the text's order) or none (-1: the person
    // cancelled, or closeGameList() was called). The index stays the caller's.
    virtual int chooseGame(const QString& source, GameIndex& index) = 0;
    // Ends the list chooseGame() shows, which then returns -1. Called only while it shows.
    virtual void closeGameList() = 0;
};
