#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects the toolkit's diagnostics while alive: only debug messages by default, or every
// message (warnings included) when asked.
class DebugCapture {
public:
    enum Scope { DebugOnly, AllMessages };

    explicit DebugCapture(Scope scope = DebugOnly) {
        lines().clear();
        allMessages() = scope == AllMessages;
        previous = qInstallMessageHandler(&DebugCapture::handler);
    }
    ~DebugCapture() { qInstallMessageHandler(previous); }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    static QStringList& lines() {
        static QStringList captured;
        return captured;
    }
    // The lines so far, emptying the capture.
    QStringList take() {
        const QStringList result = lines();
        lines().clear();
        return result;
    }

private:
    static bool& allMessages() {
        static bool all = false;
        return all;
    }
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtDebugMsg || allMessages()) lines() << message;
    }
    QtMessageHandler previous = nullptr;
};
