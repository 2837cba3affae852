#pragma once

#include <QWidget>

class AnalysisController;
class GameController;
class QDialogButtonBox;
class QLabel;
class QProgressBar;

// The review of the game as it runs and when it is done: the move searched of how many, a
// progress bar and Cancel; then how it ended, each side's summary and Close. A view of the
// analysis controller; it asks to be shown when a review starts and closed by Close.
class ReviewPane : public QWidget {
    Q_OBJECT

public:
    ReviewPane(GameController& game, AnalysisController& analysis, QWidget* parent = nullptr);

    QString status() const;
    QString summary() const;

signals:
    void showRequested();
    void closeRequested();
    // A line for the messages, when the review ended without a summary to show.
    void message(const QString& text);

private:
    void started();
    void progress(int done, int total);
    void finished();
    void ended(const QString& text);

    GameController& game;
    AnalysisController& analysis;
    QLabel* statusLabel;
    QProgressBar* bar;
    QLabel* summaryLabel;
    QDialogButtonBox* buttons;
};
