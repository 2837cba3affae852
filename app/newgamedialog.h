#pragma once

#include "enginelist.h"
#include "timecontrol.h"

#include <QDialog>
#include <QString>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// File → New game…: the one place a game is set up. Each side is a person or an engine of the
// engine list; the game starts from the standard position, the current one or a FEN; the time
// control is written as in PGN's TimeControl tag. OK waits while the FEN or the control is
// refused, and says why.
class NewGameDialog : public QDialog {
    Q_OBJECT

public:
    enum class Start { Standard, Current, Fen };

    NewGameDialog(const EngineList& engines, const TimeControl& timeControl,
                  QWidget* parent = nullptr);

    // The entry of the engine list for the side (White or Black), nothing for a person.
    std::optional<EngineEntry> seat(int side) const;
    void setSeat(int side, const QString& engineName);
    Start start() const;
    QString fen() const;
    // Valid while OK can be pressed.
    std::optional<TimeControl> timeControl() const;

    QComboBox* white;
    QComboBox* black;
    QRadioButton* standard;
    QRadioButton* current;
    QRadioButton* fromFen;
    QLineEdit* fenField;
    QLineEdit* timeField;
    QLabel* note;

private:
    void check();

    EngineList list;
};
