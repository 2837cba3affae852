/*
 * Turns the analysis controller's review signals into a status line, a progress bar and, after a
 * completed review, a summary for each side. A start clears the pane, progress moves the bar, and
 * completion or failure both go through ended(), which swaps Cancel for Close. Whether the summary
 * label is hidden is shared state: it decides what summary() returns and whether the ending is
 * also sent out as a message.
 */
#include "reviewpane.h"

#include "analysiscontroller.h"
#include "gamecontroller.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

ReviewPane::ReviewPane(GameController& controller, AnalysisController& analyser, QWidget* parent)
    : QWidget(parent), game(controller), analysis(analyser), statusLabel(new QLabel),
      bar(new QProgressBar), summaryLabel(new QLabel),
      buttons(new QDialogButtonBox(QDialogButtonBox::Cancel)) {
    setObjectName(QStringLiteral("reviewPane"));
    statusLabel->setObjectName(QStringLiteral("reviewStatus"));
    bar->setObjectName(QStringLiteral("reviewProgress"));
    buttons->setObjectName(QStringLiteral("reviewButtons"));
    summaryLabel->setObjectName(QStringLiteral("reviewSummary"));
    summaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summaryLabel->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(statusLabel);
    row->addWidget(bar, 1);
    row->addWidget(buttons);
    layout->addLayout(row);
    layout->addWidget(summaryLabel);
    layout->addStretch(1);
    summaryLabel->hide();

    connect(&analysis, &AnalysisController::reviewStarted, this, &ReviewPane::started);
    connect(&analysis, &AnalysisController::reviewProgress, this, &ReviewPane::progress);
    connect(&analysis, &AnalysisController::reviewFinished, this, &ReviewPane::finished);
    connect(&analysis, &AnalysisController::reviewCancelled, this, &ReviewPane::closeRequested);
    connect(&analysis, &AnalysisController::reviewFailed, this,
            [this](const QString& reason) { ended(tr("Review ended: %1").arg(reason)); });
    // Cancel and Close both carry the reject role, so this one connection serves either button.
    // While a review runs the click only cancels it, and the pane asks to be closed when
    // reviewCancelled arrives.
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        if (analysis.isReviewing())
            analysis.cancelReview();
        else
            emit closeRequested();
    });
}

QString ReviewPane::status() const {
    return statusLabel->text();
}

QString ReviewPane::summary() const {
    // isHidden() looks at the label's own flag, so the text is still returned when the pane around
    // it is not on screen.
    return summaryLabel->isHidden() ? QString() : summaryLabel->text();
}

void ReviewPane::started() {
    summaryLabel->clear();
    summaryLabel->hide();
    bar->show();
    buttons->setStandardButtons(QDialogButtonBox::Cancel);
    emit showRequested();
}

void ReviewPane::progress(int done, int total) {
    // The text counts one less than total: with total 41, done 0 reads "move 1 of 40" and done 41
    // reads "move 40 of 40". The lower limit of 1 keeps clamp's bounds in order when total is 0 or
    // 1.
    const int moves = std::max(total - 1, 1);
    statusLabel->setText(tr("Reviewing move %1 of %2").arg(std::clamp(done, 1, moves)).arg(moves));
    bar->setRange(0, total);
    bar->setValue(done);
}

void ReviewPane::finished() {
    QStringList lines;
    for (std::uint32_t side : {White, Black}) {
        const ReviewSummary summary = analysis.lastReview().summary(side);
        lines << tr("%1: %2 inaccuracies, %3 mistakes, %4 blunders, average centipawn loss %5")
                     .arg(game.playerName(side))
                     .arg(summary.inaccuracies)
                     .arg(summary.mistakes)
                     .arg(summary.blunders)
                     .arg(summary.averageLoss);
    }
    summaryLabel->setText(lines.join(QLatin1Char('\n')));
    // Must come before ended(), which sends its text as a message if the label is still hidden.
    summaryLabel->show();
    ended(tr("Review done"));
}

// The review has ended; the pane stays with what it says until Close.
void ReviewPane::ended(const QString& text) {
    statusLabel->setText(text);
    bar->hide();
    buttons->setStandardButtons(QDialogButtonBox::Close);
    if (summaryLabel->isHidden()) emit message(text);
}
