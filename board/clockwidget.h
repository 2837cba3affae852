#pragma once

#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

// One player's clock, large: "4:58", with tenths under ten seconds ("0:07.3") and hours from
// an hour on ("1:29:59"). The running clock is filled with the highlight colour; under its
// low-time mark the clock turns red. The widget reads the time through a reader it is given
// (it knows no game), and while it runs it reads again exactly when the text will change, at
// most ten times a second, repainting only then.
class ClockWidget : public QWidget {
    Q_OBJECT

public:
    // The red of a clock that is low on time or has run out.
    static constexpr QRgb LowTimeColour = 0xffc62828;

    // The time to show, in nanoseconds: what is left, or for a clock that counts up (a side
    // without a clock) the thinking time used.
    using Reader = std::function<qint64()>;

    explicit ClockWidget(QWidget* parent = nullptr);

    void setReader(Reader reader, bool countsUp = false);
    // From this many nanoseconds left down the clock shows that time is short; 0: only once
    // the time has run out.
    void setLowTime(qint64 thresholdNs);
    // Marks the clock as running and follows its time, or stops following it.
    void setRunning(bool running);
    // Reads the time again, after a move, a take-back or a new game.
    void refresh();

    QString text() const { return text_; }
    bool isRunning() const { return running_; }
    bool isLow() const { return low_; }
    QColor backgroundColour() const;
    QColor textColour() const;

    // The text for a time: counting down, a time run out shows as "0:00.0", and a fraction of
    // a unit counts as a whole one, so "0:00.0" appears only when the time is gone; counting
    // up, whole seconds passed.
    static QString format(qint64 ns, bool countsUp = false);
    // How long until format() gives another text for a time that runs (down, or up); -1
    // when it never will.
    static qint64 untilNextText(qint64 ns, bool countsUp = false);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // A running clock came under its low-time mark (once each time it does).
    void ranLow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void follow();

    Reader reader_;
    bool countsUp_ = false;
    qint64 lowNs_ = 0;
    bool running_ = false;
    bool low_ = false;
    QString text_;
    QTimer timer_;
};
