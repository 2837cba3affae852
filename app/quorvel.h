#pragma once

#include "engine.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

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

signals:
    // The window has closed for good: after Exit, and after any engine it ran has gone.
    void closed();

protected:
    // An engine still running is ended first, with the window already off the screen.
    void closeEvent(QCloseEvent* event) override;

private slots:
    void showRightText(const QString& message);
    void showBottomText(const QString& message);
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

private:
    void newGame();
    void setBottomHeader(const QString& message);
    void addBottomRow(const QString& message);
    void engineLaunched(bool ok);
    void engineFailed(const QString& reason);
    void retireEngine();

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
};
