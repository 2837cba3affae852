#pragma once

#include <QObject>

class ClockWidget;
class GameController;
class SoundPlayer;

// The game's sounds: one a move (the person's and the engine's), the end of a game without a
// move (a resignation, a flag) on its own, and a person's clock running low (an engine's clock
// is its own business). The player is replaceable; the one in place plays.
class GameSounds : public QObject {
    Q_OBJECT

public:
    GameSounds(GameController& game, ClockWidget& white, ClockWidget& black,
               QObject* parent = nullptr);

    // Takes the player over, in place of the one before.
    void setPlayer(SoundPlayer* player);
    SoundPlayer* player() const { return sounds; }

private:
    GameController& game;
    SoundPlayer* sounds = nullptr;
    // The game's end has been heard with the move that ended it.
    bool endSounded = false;
};
