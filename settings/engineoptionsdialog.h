#pragma once

#include "enginelist.h"
#include "ucioption.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QFormLayout;
class QLabel;
class QPushButton;
class QWidget;

// The options of one engine list entry, built from what the engine announced: a spin box within
// the option's range, a check box, a list of the choices, a line (with a file or folder picker for
// names ending in "File" or "Path"), a button that sends the option at once. Each shows the
// engine's default in its tool tip until it is changed; "Reset to defaults" puts every default
// back. Only values that differ from the defaults are kept. The strength options are left to the
// settings window's strength setting.
class EngineOptionsDialog : public QDialog {
    Q_OBJECT

public:
    EngineOptionsDialog(const EngineEntry& entry, QWidget* parent = nullptr);

    // The options the engine announced; until they come the dialog says that it reads them.
    void setAnnounced(const QList<UciOption>& options);
    // The options could not be read: why, and the values are kept as they were.
    void setFailure(const QString& reason);

    // The values as edited: only those that differ from the engine's defaults (before the
    // options are known, the entry's own).
    QList<EngineOptionValue> values() const;

    // The widget that edits the option, for tests; null for none.
    QWidget* editor(const QString& option) const;

    // The options the strength setting looks after, never shown here.
    static bool isStrengthOption(const QString& name);

signals:
    // A button option was pressed: whoever runs the engine sends it.
    void buttonPressed(const QString& option);

private:
    struct Row {
        UciOption option;
        QWidget* editor;
    };
    void showValue(const UciOption& option, QWidget* editor, const QString& value);
    QString valueOf(const Row& row) const;
    void resetToDefaults();

    EngineEntry entry;
    QList<UciOption> announced;
    QList<Row> rows;
    QFormLayout* form;
    QLabel* status;
    QPushButton* resetButton;
};
