/*
 * Plays sounds on signals from the game and its clocks, with endSounded shared between the
 * handlers so that a mating move and the end it brings are heard once.
 */
#include "gamesounds.h"

#include "clockwidget.h"
#include "gamecontroller.h"
#include "soundplayer.h"

GameSounds::GameSounds(GameController& controller, ClockWidget& white, ClockWidget& black,
                       QObject* parent)
    : QObject(parent), game(controller) {
    connect(&game, &GameController::moveMade, this, [this] {
        const std::optional<Sound> sound = soundForLastMove(game.record());
        endSounded = sound == Sound::GameEnd;
        if (sound && sounds) sounds->play(*sound);
    });
    connect(&game, &GameController::recordReset, this, [this] { endSounded = false; });
    // Counts on moveMade arriving first for a move that ends the game.
    connect(&game, &GameController::gameEnded, this, [this] {
        if (!endSounded && sounds) sounds->play(Sound::GameEnd);
        endSounded = true;
    });
    for (ClockWidget* clock : {&white, &black}) {
        const std::uint32_t side = clock == &white ? White : Black;
        connect(clock, &ClockWidget::ranLow, this, [this, side] {
            if (game.isHuman(side) && sounds) sounds->play(Sound::LowTime);
        });
    }
}

void GameSounds::setPlayer(SoundPlayer* player) {
    // Setting the same player again must not delete it. Null is allowed and silences the game.
    if (player == sounds) return;
    delete sounds;
    sounds = player;
    if (sounds) sounds->setParent(this);
}
