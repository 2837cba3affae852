#pragma once

#include "settingsfile.h"
#include "settingsstore.h"
#include "strength.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class EngineProbe;
class QComboBox;
class QLabel;

namespace Ui {
class Settings;
}

// The standard dialogs the settings window opens. Tests replace them so that nothing blocks.
struct SettingsDialogs {
    std::function<QColor(const QColor& initial, QWidget* parent)> color;
    std::function<QString(QWidget* parent, const QString& caption, const QString& start)> openFile;
    std::function<QString(QWidget* parent, const QString& caption, const QString& start)> directory;
    std::function<QFont(bool* confirmed, const QFont& initial, QWidget* parent)> font;
    // A refusal told to the person.
    std::function<void(QWidget* parent, const QString& text)> warning;
};

// The settings window. It edits the values the store owns: the appearance values the window's
// buttons change are kept as pending values, the others in the form's widgets, until OK hands
// them all to the store. Cancel (also Escape and the close button), or showing the window again,
// puts every pending value and widget back to the store's values. "Restore defaults" puts the
// shown tab's values back to the program's defaults, taken with OK.
class Settings : public QDialog {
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
    // The engine path field is this many characters wide; a longer path scrolls in it.
    static constexpr int MaxEnginePathShown = 32;

    // A dialog window of the owner, editing the store's values.
    Settings(SettingsStore* store, QWidget* owner);
    ~Settings() override;

    static SettingsDialogs dialogs;

    SettingsStore& store() const { return *values; }
    // Reads the chosen engine's options for the strength setting while the window is shown.
    EngineProbe& engineProbe() { return *probe; }

    Ui::Settings* ui;
    QColor pendingWSqColor;
    QColor pendingBSqColor;
    QFont pendingFont;
    QString pendingPiecePath;
    QString pendingWSqPath;
    QString pendingBSqPath;
    bool pendingSWSqColor = false;
    bool pendingSBSqColor = false;
    QString pendingEnginePath;

    void reject() override;
    // The shown tab's values back to the defaults (not yet taken).
    void restoreDefaults();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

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
    void fillForm();
    void revert();
    void takeBoardValues(const SettingsValues& from);
    void probeEngine();
    void showStrengthOffer();
    void fitHeightToWidth();
    void showEnginePath();
    // The time-control group: filled from the applied values, read back, and its notes.
    void showTimeControl();
    std::optional<TimeControl> chosenTimeControl(QString* reason) const;
    // Nothing inside when the person plays under the game's control.
    std::optional<std::optional<TimeControl>> chosenPersonTimeControl(QString* reason) const;
    void describeTimeControl();

    SettingsStore* values;
    EngineProbe* probe;
    QComboBox* languageChoice;
    QLabel* languageNote;
};
