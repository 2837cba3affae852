#pragma once

// An asker and chooser that answer at once, as a test scripts them, and keep what they were
// asked and told: the window and the game document take it in place of their dialogs, so no
// test waits for a box or a file dialog to appear.

#include "asker.h"
#include "gamechooser.h"

#include <QEventLoop>
#include <QList>
#include <QStringList>
#include <QTimer>

#include <functional>

class ScriptedAsker : public Asker, public GameChooser {
public:
    // A list of games nobody picks from is given up after this long, so that a document that
    // never ends its list fails the test instead of hanging it.
    static constexpr int ListHangMs = 20000;

    // The answers to come, the first first. Once they run out the action asked about goes on:
    // Discard for the save question, Yes for a yes/no question.
    QList<Answer> saveAnswers;
    QList<bool> confirmAnswers;
    // What the file dialogs answer; empty as for a dialog cancelled.
    QString fileToOpen;
    QString fileToSave;
    // The game picked from a list. Without it the list is handed to `games` when there is one
    // (the window's own list), else it waits for its owner to end it, as a person who picks
    // nothing.
    std::function<int(const QString& source, GameIndex& index)> pick;
    GameChooser* games = nullptr;

    // What it was asked and told, in order.
    QStringList questions; // the save question and yes/no questions
    QStringList headlines; // refusals and failures
    QStringList details;   // the detail of each, empty where there was none
    QStringList saveOffers; // the path each save dialog suggested
    QStringList openFolders; // the folder each open dialog started in
    QStringList listed;      // the text named by each list of games shown
    int listsEnded = 0;      // lists ended by their owner
    bool listHung = false;

    // Each refusal as a single text: the headline, then the detail on a line of its own.
    QStringList warnings() const {
        QStringList texts;
        for (qsizetype i = 0; i < headlines.size(); ++i)
            texts << (details[i].isEmpty() ? headlines[i] : headlines[i] + '\n' + details[i]);
        return texts;
    }

    Answer askSave(const QString& text) override {
        questions << text;
        return saveAnswers.isEmpty() ? Answer::Discard : saveAnswers.takeFirst();
    }
    bool confirm(const QString& text) override {
        questions << text;
        return confirmAnswers.isEmpty() || confirmAnswers.takeFirst();
    }
    void warn(const QString& headline, const QString& detail = {}) override {
        headlines << headline;
        details << detail;
    }

    QString openPath(const QString&, const QString& folder, const QString&) override {
        openFolders << folder;
        return fileToOpen;
    }
    QString savePath(const QString&, const QString& suggested, const QString&) override {
        saveOffers << suggested;
        return fileToSave;
    }
    int chooseGame(const QString& source, GameIndex& index) override {
        listed << source;
        if (pick) return pick(source, index);
        if (games) return games->chooseGame(source, index);
        QEventLoop loop;
        ending = [&loop] { loop.quit(); };
        QTimer::singleShot(ListHangMs, &loop, [this, &loop] {
            listHung = true;
            loop.quit();
        });
        loop.exec();
        ending = nullptr;
        return -1;
    }
    void closeGameList() override {
        ++listsEnded;
        if (ending) ending();
        else if (games) games->closeGameList();
    }

private:
    std::function<void()> ending;
};
