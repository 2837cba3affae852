#pragma once

#include "settingsfile.h"
#include "strength.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class EngineProbe;

namespace Ui {
class Settings;
}

// The standard dialogs the settings window opens. Tests replace them so that nothing blocks.
struct SettingsDialogs {
    std::function<QColor(const QColor& initial, QWidget* parent)> color;
    std::function<QString(QWidget* parent, const QString& caption, const QString& start)> openFile;
    std::function<QString(QWidget* parent, const QString& caption, const QString& start)> directory;
    std::function<QFont(bool* confirmed, const QFont& initial, QWidget* parent)> font;
};

// Every user setting of the process, and at the same time the settings window.
// Appearance values come in pairs: the applied value (used by the board, stored in the file)
// and its pending twin that the window's buttons edit until OK applies it. Cancel, or showing
// the window again, puts every pending value and widget back to the applied value.
class Settings : public QWidget {
    Q_OBJECT

public:
    // The ranges the window offers, as the file reader keeps them.
    static constexpr int MinDepth = SettingsValues::MinDepth;
    static constexpr int MaxDepth = SettingsValues::MaxDepth;
    static constexpr int MinTime = SettingsValues::MinTime;
    static constexpr int MaxTime = SettingsValues::MaxTime;
    static constexpr int MinElo = SettingsValues::MinElo;
    static constexpr int MaxElo = SettingsValues::MaxElo;
    static constexpr int MinSkillLevel = SettingsValues::MinSkillLevel;
    static constexpr int MaxSkillLevel = SettingsValues::MaxSkillLevel;
    static constexpr int MinVolume = SettingsValues::MinVolume;
    static constexpr int MaxVolume = SettingsValues::MaxVolume;
    // The engine path field grows with the path up to this many characters.
    static constexpr int MaxEnginePathShown = 32;

    explicit Settings(QWidget* owner);
    ~Settings() override;

    void writeSettings();

    static SettingsDialogs dialogs;

    // The side flags indexed by side: 0 White, 1 Black.
    bool& isHuman(unsigned side) { return side == 0 ? whiteIsHuman : blackIsHuman; }

    // The Stockfish Debian installs at this path, else the one found on PATH; empty if none.
    static QString
    installedStockfish(const QString& usualPath = QStringLiteral("/usr/games/stockfish"));
    // A stored window geometry is used only when enough of it lies on one of the screens
    // (available areas) to be seen and moved.
    static bool geometryOnScreen(const QRect& geometry, const QList<QRect>& screens);
    // Keeps the main window's geometry, and writes the file when it changed, unless the file
    // held something this version could not read (which a rewrite would lose).
    void rememberWindowGeometry(const QRect& geometry);

    // Reads the chosen engine's options for the strength setting while the window is shown.
    EngineProbe& engineProbe() { return *probe; }

    Ui::Settings* ui;
    QColor wSqColor;
    QColor pendingWSqColor;
    QColor bSqColor;
    QColor pendingBSqColor;
    QFont font;
    QFont pendingFont;
    QString piecePath;
    QString pendingPiecePath;
    QString wSqPath;
    QString pendingWSqPath;
    QString bSqPath;
    QString pendingBSqPath;
    QString enginePath;
    bool sWSqColor;
    bool pendingSWSqColor;
    bool sBSqColor;
    bool pendingSBSqColor;
    bool whiteIsHuman;
    bool blackIsHuman;
    qint32 depth;
    qint32 time;
    QString language;
    QString pendingEnginePath;
    // The side the person takes in a game against the computer, kept apart from the live side
    // flags, which a game between two people sets both.
    bool humanPlaysWhite;
    EngineStrength strength;
    // The main window's normal geometry; invalid when none is known.
    QRect windowGeometry;
    // A pawn reaching the last rank becomes a queen without asking which piece.
    bool alwaysQueen = true;
    // Moves not made by the person's own drag slide from square to square.
    bool animation = true;
    // The game's sounds, and their volume (MinVolume … MaxVolume, loudness as heard).
    bool sound = true;
    qint32 soundVolume = 80;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

signals:
    // OK has applied the values: the game in progress takes them up.
    void applied();

private slots:
    void on_bSqPathButton_clicked();
    void on_wSqPathButton_clicked();
    void on_pieceButton_clicked();
    void on_buttonBox_rejected();
    void on_buttonBox_accepted();
    void on_fontButton_clicked();
    void on_wSqCButton_clicked();
    void on_bSqCButton_clicked();
    void on_pushButtonEnginePath_clicked();

private:
    void readSettings();
    // The applied values as the file keeps them, and setting them with their pending twins.
    SettingsValues stored() const;
    void apply(const SettingsValues& values);
    void fillForm();
    void revert();
    void probeEngine();
    void showStrengthOffer();
    void fitHeightToWidth();
    void showEnginePath();

    EngineProbe* probe;
    // False when the file held an element of another name or broken XML.
    bool fileFullyRead = true;
};
