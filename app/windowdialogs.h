#pragma once

#include "asker.h"
#include "gamechooser.h"

class GameListDialog;
class QWidget;

// The main window's side of the questions and choices: message boxes over the window, under
// its title, for the asker; the file dialogs and the list of games for the chooser. The list
// only shows the games and takes the person's pick; the document decides when it is over.
class WindowDialogs : public Asker, public GameChooser {
public:
    explicit WindowDialogs(QWidget& window) : window(window) {}

    Answer askSave(const QString& text) override;
    bool confirm(const QString& text) override;
    void warn(const QString& headline, const QString& detail = {}) override;

    QString openPath(const QString& caption, const QString& folder,
                     const QString& filter) override;
    QString savePath(const QString& caption, const QString& suggested,
                     const QString& filter) override;
    int chooseGame(const QString& source, GameIndex& index) override;
    void closeGameList() override;

private:
    QWidget& window;
    GameListDialog* list = nullptr;
};
