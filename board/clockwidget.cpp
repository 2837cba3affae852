/*
 * Shows a time as text and repaints only when that text or the low mark changes. The time comes
 * from a reader function supplied by the owner, and follow() is the hub: it reads, formats,
 * compares with what is shown, then sets a one-shot timer for the next change of text. The setters
 * end in refresh(), which drops the pending wake-up and runs follow() at once. format() and
 * untilNextText() must agree on rounding, or the timer would wake at the wrong moments.
 */
#include "clockwidget.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr qint64 NsPerMs = 1'000'000;
constexpr qint64 Tenth = 100 * NsPerMs;
constexpr qint64 Second = 1000 * NsPerMs;
// Tenths are shown from this much time left down.
constexpr qint64 TenthsBelow = 10 * Second;
// The clock's digits are this much larger than the widget's font.
constexpr qreal FontScale = 2.0;

// Rounds up for a positive b. Division truncates toward zero, which already rounds a negative a
// up, so only a positive remainder adds one.
qint64 ceilDiv(qint64 a, qint64 b) {
    return a / b + (a % b > 0 ? 1 : 0);
}

QString clockText(qint64 seconds) {
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

ClockWidget::ClockWidget(QWidget* parent) : QWidget(parent) {
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * FontScale);
    big.setBold(true);
    setFont(big);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ClockWidget::follow);
    text_ = format(0);
}

void ClockWidget::setReader(Reader reader, bool countsUp) {
    reader_ = std::move(reader);
    countsUp_ = countsUp;
    refresh();
}

void ClockWidget::setLowTime(qint64 thresholdNs) {
    lowNs_ = std::max<qint64>(0, thresholdNs);
    refresh();
}

// The colours depend on running_, so a change repaints even when the text stays the same.
void ClockWidget::setRunning(bool running) {
    if (running == running_) return refresh();
    running_ = running;
    update();
    refresh();
}

// The stop matters when follow() returns early: a stopped clock would otherwise still get the old
// wake-up.
void ClockWidget::refresh() {
    timer_.stop();
    follow();
}

void ClockWidget::follow() {
    const qint64 ns = reader_ ? reader_() : 0;
    const QString text = format(ns, countsUp_);
    const bool low = !countsUp_ && reader_ && (ns <= 0 || ns <= lowNs_);
    if (text != text_ || low != low_) {
        // Worked out before low_ is overwritten, so the signal marks the crossing only; starting a
        // clock already marked low emits nothing.
        const bool ranLowNow = low && !low_ && running_;
        text_ = text;
        low_ = low;
        update();
        if (ranLowNow) emit ranLow();
    }
    if (!running_ || !reader_) return;
    const qint64 wait = untilNextText(ns, countsUp_);
    // Rounded up to the timer's milliseconds, so it never comes before the change. A low mark
    // in whole seconds (tenths under ten seconds) is reached as the text changes.
    if (wait >= 0) timer_.start(int(std::min<qint64>(ceilDiv(wait, NsPerMs), 3'600'000)));
}

// Counting down rounds up, so zero appears only once the time is gone: 1 ns left still gives
// 0:00.1. Counting up rounds down to whole seconds passed.
QString ClockWidget::format(qint64 ns, bool countsUp) {
    if (countsUp) return clockText(std::max<qint64>(0, ns) / Second);
    if (ns <= 0) return QStringLiteral("0:00.0");
    const qint64 tenths = ceilDiv(ns, Tenth);
    // Compares the rounded tenths: 9.95 s becomes 100 tenths and shows as 0:10, while 9.9 s shows
    // as 0:09.9.
    if (tenths < TenthsBelow / Tenth)
        return QStringLiteral("0:%1.%2").arg(tenths / 10, 2, 10, QLatin1Char('0')).arg(tenths % 10);
    return clockText(ceilDiv(ns, Second));
}

// The time until format() gives another text, or -1 when a countdown has run out and no timer is
// needed. With 12.3 s left, 0:13 turns to 0:12 after 0.3 s.
qint64 ClockWidget::untilNextText(qint64 ns, bool countsUp) {
    if (countsUp) {
        ns = std::max<qint64>(0, ns);
        return (ns / Second + 1) * Second - ns;
    }
    if (ns <= 0) return -1;
    // Exactly 10 s already steps in tenths, as the next text is 0:09.9.
    const qint64 unit = ns <= TenthsBelow ? Tenth : Second;
    return ns - (ceilDiv(ns, unit) - 1) * unit;
}

QColor ClockWidget::backgroundColour() const {
    if (running_)
        return low_ ? QColor::fromRgba(LowTimeColour) : palette().color(QPalette::Highlight);
    return palette().color(QPalette::Window);
}

QColor ClockWidget::textColour() const {
    if (running_) return low_ ? QColor(Qt::white) : palette().color(QPalette::HighlightedText);
    return low_ ? QColor::fromRgba(LowTimeColour) : palette().color(QPalette::WindowText);
}

QSize ClockWidget::sizeHint() const {
    // The widest text there can be, so the widget keeps its size as the time goes.
    const QFontMetrics metrics(font());
    const QSize text = metrics.size(Qt::TextSingleLine, QStringLiteral("00:00:00"));
    return text + QSize(metrics.height(), metrics.height() / 2);
}

void ClockWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the one-pixel outline inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = fontMetrics().height() / 4.0;
    painter.setPen(running_ ? Qt::NoPen : QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(backgroundColour());
    painter.drawRoundedRect(box, radius, radius);
    painter.setPen(textColour());
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

void ClockWidget::changeEvent(QEvent* event) {
    // sizeHint() is measured from the font, so the layout must ask for it again.
    if (event->type() == QEvent::FontChange) updateGeometry();
    QWidget::changeEvent(event);
}
