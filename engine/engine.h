#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

// A UCI engine running as our child process, driven synchronously from the GUI thread.
// Every wait on the engine is bounded by one of the constants below, so an engine that
// stalls, floods or dies costs time but never hangs the program.
class Engine : public QProcess {
    Q_OBJECT

public:
    // Time an engine gets to print a start-up banner before "uci" is sent.
    static constexpr int BannerWaitMs = 1000;
    // Time for a written command to reach the engine's input.
    static constexpr int DeliveryWaitMs = 30000;
    // Time the engine gets to finish its reply to "uci", and to produce each line of a search.
    static constexpr int ReplyWaitMs = 30000;
    // A line within this time after a command counts as a complaint about it.
    static constexpr int ComplaintWaitMs = 100;
    // The readiness probe: this many "isready" tries, each waiting this long.
    static constexpr int ReadyTries = 30;
    static constexpr int ReadyWaitMs = 1000;
    // A search that keeps printing lines stops being read this long after its move time.
    static constexpr int SearchOverrunMs = 30000;
    // After "quit" the engine may take this long to exit before it is killed.
    static constexpr int ExitWaitMs = 2000;
    static constexpr int KillWaitMs = 5000;

    Engine();
    ~Engine() override;

    // The game so far, each move as " " plus its UCI text, e.g. " e2e4 e7e5".
    QByteArray moves;

    bool launch(const QString& path);
    bool waitReady();
    void sendCommand(const QByteArray& command, const QString& quietText,
                     const QString& answeredText);
    static QStringList splitWords(const QString& line);
    // [from, to], [from, to, promotion type] or [64] when there is no usable move.
    QList<int> search(int depth, int moveTimeMs);
    // Reads the engine's move from the last of the lines of one search.
    static QList<int> moveFromReply(const QStringList& lines);

signals:
    void updateRightText(const QString& tmp);
    void updateBottomText(const QString& tmp);

private:
    void writeCommand(const QByteArray& command);
    QString readLineText();
    bool waitForLine(const QDeadlineTimer& deadline);
    void shutDown();
};

extern Engine* engineInstance;
