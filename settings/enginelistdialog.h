#pragma once

#include "enginelist.h"
#include "engineoptionsdialog.h"

#include <QDialog>
#include <QPointer>

class EngineProbe;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Options → Engines…: the engines the person keeps. Add reads the program's name and options in
// the background (the engine probe) and names the entry after it; remove, duplicate (the same
// program with other options), rename and the program's path edited in place (typed, pasted or
// browsed), the options of an entry, the default. It edits a copy of the list, which OK gives
// back.
class EngineListDialog : public QDialog {
    Q_OBJECT

public:
    explicit EngineListDialog(const EngineList& list, QWidget* parent = nullptr);

    const EngineList& list() const { return edited; }
    EngineProbe& probe() const { return *addProbe; }
    // The options dialog while one is open.
    EngineOptionsDialog* optionsDialog() const { return options; }

    QListWidget* entries;
    QLineEdit* nameField;
    QLineEdit* pathField;
    QPushButton* addButton;
    QPushButton* duplicateButton;
    QPushButton* removeButton;
    QPushButton* optionsButton;
    QPushButton* defaultButton;
    QLabel* status;

signals:
    // A button option of the entry's program was pressed in its options dialog.
    void buttonPressed(const QString& path, const QString& option);

private:
    void fill(int select);
    void selected();
    void add();
    void added();
    void rename();
    void changePath();
    void openOptions();
    int current() const;

    EngineList edited;
    EngineProbe* addProbe;
    EngineProbe* optionsProbe;
    QPointer<EngineOptionsDialog> options;
};
