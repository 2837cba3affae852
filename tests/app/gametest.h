#pragma once

// Helpers for the tests that play games in the main window: a scratch working directory with a
// settings file, questions and file dialogs answered at once by a scripted asker, mouse drags by
// square, debug capture.

#include "board2d.h"
#include "debugcapture.h"
#include "engine.h"
#include "enginerun.h"
#include "gamecontroller.h"
#include "gamedocument.h"
#include "gamelistdialog.h"
#include "process.h"
#include "quorvel.h"
#include "scratchdir.h"
#include "scriptedasker.h"
#include "settings.h"
#include "settingsstore.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QtTest>

#include <functional>
#include <memory>
#include <utility>

namespace gametest {

inline QByteArray settingsXml(const QString& enginePath, int depth = 3, int time = 1) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Board2D>\n    <enginePath>" +
           enginePath.toUtf8() + "</enginePath>\n    <depth>" + QByteArray::number(depth) +
           "</depth>\n    <time>" + QByteArray::number(time) + "</time>\n</Board2D>\n";
}

// The dialog of a type that the window shows now (opened, not run modally); null when none is.
template <class T> T* shownDialog(QWidget* window) {
    for (T* dialog : window->findChildren<T*>())
        if (dialog->isVisible()) return dialog;
    return nullptr;
}

// A main window in its own scratch working directory, with the given settings file. Its
// questions, refusals and file dialogs go to `asker`; the list of games is the window's own.
class Game {
public:
    explicit Game(const QByteArray& settings) : dir(settings) {
        if (!dir.isValid()) qWarning("no scratch run directory");
        window = std::make_unique<Quorvel>();
        ownChooser = window->chooser();
        window->setAsker(&asker);
        window->setChooser(&asker);
        asker.pick = [this](const QString& source, GameIndex& index) {
            // Once the list is up, in its own event loop.
            if (listHandler)
                QMetaObject::invokeMethod(
                    window.get(),
                    [this, handler = std::exchange(listHandler, nullptr)] {
                        if (auto* list = window->findChild<GameListDialog*>()) {
                            ++listsHandled;
                            handler(list);
                        }
                    },
                    Qt::QueuedConnection);
            return ownChooser->chooseGame(source, index);
        };
        asker.games = ownChooser;
        window->setEngineBounds(testBounds());
        window->resize(900, 640);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) qWarning("window not exposed");
    }
    ~Game() { window.reset(); }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void trigger(const char* action) {
        window->findChild<QAction*>(action)->trigger();
        QCoreApplication::processEvents();
    }

    // "New game against computer", waited for until the engine's start-up has ended and the
    // game has taken note of it: true when the engine is ready to play.
    bool startEngineGame() {
        window->findChild<QAction*>("actionNew_game_against_computer")->trigger();
        Engine* started = engine();
        if (!started) return false;
        QSignalSpy launched(started, &Engine::launched);
        const bool ok = waitLaunched(launched);
        QCoreApplication::processEvents(); // the game hears of it by a queued call
        return ok && engine() == started;
    }
    GameController* controller() const { return window->gameController(); }
    const GameRecord& record() const { return controller()->record(); }
    // The engine of the game's engine seat (Black's when both are engines), if any.
    Engine* engine() const {
        if (Engine* black = controller()->engine(Black)) return black;
        return controller()->engine(White);
    }
    // Every engine the window still holds, those of the game and those being ended.
    // The games' engines; the settings window's probe of the engine runs one of its own.
    QList<Engine*> engines() const {
        QList<Engine*> playing = window->findChildren<Engine*>();
        playing.removeIf([](const Engine* engine) { return engine->isProbe(); });
        return playing;
    }
    Board2D* board() const { return window->findChild<Board2D*>(); }
    Settings* settings() const { return window->findChild<Settings*>(); }
    bool betweenPeople() const {
        return controller()->isHuman(White) && controller()->isHuman(Black);
    }

    // Changes the stored settings as OK in the settings window would.
    void changeSettings(const std::function<void(SettingsValues&)>& change) {
        SettingsValues values = settings()->store().values();
        change(values);
        settings()->store().apply(values);
    }
    // The side the person takes in the next game against the computer.
    void personPlays(std::uint32_t side) {
        changeSettings([side](SettingsValues& values) { values.humanPlaysWhite = side == White; });
    }
    template <typename T> T* widget(const char* name) const {
        return window->findChild<T*>(name);
    }
    QStringList paneLines() const {
        return widget<QPlainTextEdit>("right")->toPlainText().split(QLatin1Char('\n'));
    }

    // Drags a piece from one square to another on the current board.
    void drag(Square from, Square to) {
        Board2D* b = board();
        const QPoint a = b->cellRect(from).center();
        const QPoint z = b->cellRect(to).center();
        QTest::mousePress(b, Qt::LeftButton, {}, a);
        QTest::mouseMove(b, z);
        QTest::mouseRelease(b, Qt::LeftButton, {}, z);
        QCoreApplication::processEvents();
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // The next "Open game" opens the file of that name in the scratch folder (or the path).
    void openNext(const QString& name) { asker.fileToOpen = QDir(dir.path()).filePath(name); }
    // "Save game" into that file, and the bytes written there.
    QByteArray save(const QString& name) {
        asker.fileToSave = QDir(dir.path()).filePath(name);
        trigger("actionSave_game");
        QFile file(asker.fileToSave);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Runs the handler on the next list of games the window shows, once it is up.
    void onGameList(std::function<void(GameListDialog*)> handler) {
        listHandler = std::move(handler);
    }
    GameDocument* document() const { return window->document(); }

    ScratchDir dir;
    ScriptedAsker asker;
    std::unique_ptr<Quorvel> window;
    int listsHandled = 0;

private:
    GameChooser* ownChooser = nullptr;
    std::function<void(GameListDialog*)> listHandler;
};

// The game's moves in UCI text, as the engine is told them.
inline QStringList uciMoves(const Game& game) {
    QStringList moves;
    for (const PlayedMove& played : game.record().moves())
        moves << QString::fromStdString(played.uci);
    return moves;
}

inline Square sq(const char* name) {
    return (name[0] - 'a') + 8 * (name[1] - '1');
}

} // namespace gametest
