#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>

class Board2D;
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

protected:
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

private:
    void newGame();
    void setBottomHeader(const QString& message);
    void addBottomRow(const QString& message);

    Board2D* board;
    Ui::Quorvel* ui;
    Settings* settings;
    QStringList columnNames;
};
