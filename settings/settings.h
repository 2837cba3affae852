#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>

struct SettingsValues;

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
// and its pending twin that the window's buttons edit until OK applies it.
class Settings : public QWidget {
    Q_OBJECT

public:
    explicit Settings(QWidget* owner);
    ~Settings() override;

    void writeSettings();

    static SettingsDialogs dialogs;

    // The side flags indexed by side: 0 White, 1 Black.
    bool& isHuman(unsigned side) { return side == 0 ? whiteIsHuman : blackIsHuman; }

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
    // The applied values as the file keeps them.
    SettingsValues stored() const;
    void fillForm();
};
