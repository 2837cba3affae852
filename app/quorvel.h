#pragma once

#include "engine.h"
#include "gamefiles.h"
#include "gamerecord.h"
#include "pgn.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>
#include <vector>

class Board2D;
class QLabel;
class Settings;

namespace Ui {
class Quorvel;
}

// The main window: menus, side labels, the engine's text pane and information table,
// and the board of the current game.
class Quorvel : public QMainWindow {
    Q_OBJECT

public:
    explicit Quorvel(QWidget* parent = nullptr);
    ~Quorvel() override;

    // The smallest window in which the board's coordinates still sit beside its squares.
    static constexpr int MinimumWidth = 640;
    static constexpr int MinimumHeight = 480;

    // The waits and limits every engine of this window gets (tests shorten them).
    void setEngineBounds(const EngineBounds& bounds) { engineBounds = bounds; }
    // The engine of the game in progress, if any.
    Engine* currentEngine() const { return engine; }
    // A game file larger than this is not read (tests make it small).
    void setMaxGameFileBytes(qint64 bytes) { maxGameFileBytes = bytes; }

signals:
    // The window has closed for good: after Exit, and after any engine it ran has gone.
    void closed();

protected:
    // An engine still running is ended first, with the window already off the screen.
    void closeEvent(QCloseEvent* event) override;

private slots:
    void showRightText(const QString& message);
    void showSearchInfo(const uci::SearchInfo& info);
    void changeLabel(const bool& label, const QString& text);
    void showSettings();
    void showAbout();
    void startEngine();
    void againstHuman();
    void takeBack();
    void resign();
    void flipBoard();
    void updateGameActions();
    void moveNow();
    void openGame();
    void saveGame();
    void copyPosition();
    void copyGame();
    void pasteGame();

private:
    void newGame();
    void setBottomHeader(const QList<uci::InfoField>& fields);
    void addBottomRow(const QList<uci::InfoField>& fields);
    void engineLaunched(bool ok);
    void engineFailed(const QString& reason);
    void retireEngine();

    // Loads the game or position a text holds (from the file of that name, or pasted when the
    // name is empty), after the person has picked one of several games; on any fault says why
    // (headline first) and keeps the current game.
    bool loadText(std::string_view text, const QString& fileName, const QString& headline);
    // The game on the board between two people, from where it stands; origin for the pane.
    void showLoadedGame(const PgnGame& game, const QString& origin);
    void refuse(const QString& headline, const QString& detail);
    // After an engine that cannot start: a game between two people, the game so far kept.
    void fallBackToPeople();
    // The game being played, as the board holds it.
    GameRecord currentRecord() const;
    // The current game in PGN, as "Save game" and "Copy game" write it.
    std::string currentPgn() const;

    Board2D* board;
    Ui::Quorvel* ui;
    Settings* settings;
    QStringList columnNames;
    // The engine of the current game, a child of the window. An engine being ended stays a
    // child until its process is gone.
    Engine* engine = nullptr;
    EngineBounds engineBounds;
    QLabel* engineLabel = nullptr;
    QString engineName;
    bool scrollPending = false;

    // A game opened or pasted: what the file said of it, kept while the game in play grows
    // out of it, so that saving it again loses neither its event nor its result.
    struct LoadedGame {
        std::string uciPosition;       // the record as loaded
        GameResult storedResult;       // the file's result, for as long as nothing changed
        std::vector<PgnTag> extraTags; // Event, Site, Round
    };
    std::optional<LoadedGame> loaded;
    // The game in play was opened or pasted and is played between two people: "New game
    // against computer" plays it on rather than starting afresh.
    bool continueLoaded = false;
    // The folder of the last game opened or saved.
    QString gameFolder;
    qint64 maxGameFileBytes = GameFiles::MaxFileBytes;
};
