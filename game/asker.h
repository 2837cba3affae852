#pragma once

#include <QString>

// Every question put to the person and every refusal or failure told in a box goes through
// one of these. The window's asker shows message boxes; tests answer in place, so nothing
// waits for a box to appear.
class Asker {
public:
    enum class Answer { Save, Discard, Cancel };

    virtual ~Asker() = default;

    // "Save the current game?": Save, Discard or Cancel (also Escape).
    virtual Answer askSave(const QString& text) = 0;
    // A yes/no question ("Resign this game?"); No is the default and Escape's answer.
    virtual bool confirm(const QString& text) = 0;
    // A refusal or a failure, told and acknowledged: the headline, then the detail (why, what
    // the engine said) when there is one.
    virtual void warn(const QString& headline, const QString& detail = {}) = 0;
};
