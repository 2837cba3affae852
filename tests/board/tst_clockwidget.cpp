// The clock widget: its text for a time, its colours, and that it repaints only when its text
// changes.

#include "clockwidget.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr qint64 Ms = 1'000'000;

// The texts the widget had each time it painted.
class PaintLog : public QObject {
public:
    explicit PaintLog(ClockWidget* clock) : clock(clock) { clock->installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) texts << clock->text();
        return false;
    }

private:
    ClockWidget* clock;
};

QColor pixel(ClockWidget& clock, QPoint at) {
    return clock.grab().toImage().pixelColor(at * clock.devicePixelRatioF());
}

} // namespace

class ClockWidgetTest : public QObject {
    Q_OBJECT

private slots:
    void format_data();
    void format();
    void colours_data();
    void colours();
    void repaintsOnlyForNewText();
    void ranLowOncePerCrossing();
    void followsRealTime();
    void sizeStays();
};

void ClockWidgetTest::format_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<bool>("countsUp");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("untilNextMs"); // -1: never
    const struct {
        const char* name;
        qint64 ms;
        bool countsUp;
        const char* text;
        qint64 untilNextMs;
    } rows[] = {
        {"five minutes", 300'000, false, "5:00", 1000},
        {"a fraction gone", 299'500, false, "5:00", 500},
        {"a second gone", 299'000, false, "4:59", 1000},
        {"an hour", 3'600'000, false, "1:00:00", 1000},
        {"a fraction under an hour", 3'599'500, false, "1:00:00", 500},
        {"under an hour", 3'599'000, false, "59:59", 1000},
        {"ten hours", 36'000'000, false, "10:00:00", 1000},
        {"eleven seconds", 10'500, false, "0:11", 500},
        {"ten seconds: tenths next", 10'000, false, "0:10", 100},
        {"just under ten seconds", 9'950, false, "0:10", 50},
        {"tenths", 9'900, false, "0:09.9", 100},
        {"tenths rounded up", 7'301, false, "0:07.4", 1},
        {"last tenth", 50, false, "0:00.1", 50},
        {"run out", 0, false, "0:00.0", -1},
        {"beyond", -5'000, false, "0:00.0", -1},
        {"counting up from zero", 0, true, "0:00", 1000},
        {"counting up, whole seconds", 59'900, true, "0:59", 100},
        {"counting up past an hour", 3'661'000, true, "1:01:01", 1000},
    };
    for (const auto& row : rows)
        QTest::newRow(row.name) << row.ms << row.countsUp << QString(row.text) << row.untilNextMs;
}

void ClockWidgetTest::format() {
    QFETCH(qint64, ms);
    QFETCH(bool, countsUp);
    QFETCH(qint64, untilNextMs);
    QTEST(ClockWidget::format(ms * Ms, countsUp), "text");
    const qint64 until = ClockWidget::untilNextText(ms * Ms, countsUp);
    QCOMPARE(until, untilNextMs < 0 ? -1 : untilNextMs * Ms);
    // The text does change then, and not a nanosecond before.
    if (until > 0) {
        const qint64 then = countsUp ? ms * Ms + until : ms * Ms - until;
        const qint64 before = countsUp ? then - 1 : then + 1;
        QVERIFY(ClockWidget::format(then, countsUp) != ClockWidget::format(ms * Ms, countsUp));
        QCOMPARE(ClockWidget::format(before, countsUp), ClockWidget::format(ms * Ms, countsUp));
    }
}

// Stopped or running, with time or low on it, as the widget reports its colours and paints
// them.
void ClockWidgetTest::colours_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("countsUp");
    QTest::addColumn<bool>("low");
    QTest::newRow("stopped") << qint64(60'000) << false << false << false;
    QTest::newRow("running") << qint64(60'000) << true << false << false;
    QTest::newRow("at the low mark") << qint64(20'000) << true << false << true;
    QTest::newRow("low, stopped") << qint64(5'000) << false << false << true;
    QTest::newRow("run out") << qint64(0) << false << false << true;
    QTest::newRow("counting up is never low") << qint64(1'000) << true << true << false;
}

void ClockWidgetTest::colours() {
    QFETCH(qint64, ms);
    QFETCH(bool, running);
    QFETCH(bool, countsUp);
    QFETCH(bool, low);
    ClockWidget clock;
    clock.setReader([ms] { return ms * Ms; }, countsUp);
    clock.setLowTime(20'000 * Ms);
    clock.setRunning(running);
    QCOMPARE(clock.isLow(), low);
    const QPalette palette = clock.palette();
    const QColor red = QColor::fromRgba(ClockWidget::LowTimeColour);
    const QColor background = running ? (low ? red : palette.color(QPalette::Highlight))
                                      : palette.color(QPalette::Window);
    const QColor text = running
                            ? (low ? QColor(Qt::white) : palette.color(QPalette::HighlightedText))
                            : (low ? red : palette.color(QPalette::WindowText));
    QCOMPARE(clock.backgroundColour(), background);
    QCOMPARE(clock.textColour(), text);
    clock.resize(clock.sizeHint());
    QCOMPARE(pixel(clock, QPoint(clock.width() / 8, clock.height() / 2)), background);
    // The text is drawn in its colour: some pixel of the middle row has it.
    const QImage image = clock.grab().toImage();
    bool found = false;
    for (int x = 0; x < image.width() && !found; ++x)
        found = image.pixelColor(x, image.height() / 2) == text;
    QVERIFY(found);
}

// Only a running clock that crosses its mark tells it, once; a stopped one or a clock already
// low does not, and after a take-back above the mark it can tell again.
void ClockWidgetTest::ranLowOncePerCrossing() {
    qint64 ms = 25'000;
    ClockWidget clock;
    QSignalSpy ranLow(&clock, &ClockWidget::ranLow);
    clock.setReader([&ms] { return ms * Ms; });
    clock.setLowTime(20'000 * Ms);
    ms = 19'000;
    clock.refresh();
    QCOMPARE(ranLow.size(), 0); // not running
    ms = 25'000;
    clock.setRunning(true);
    ms = 19'500;
    clock.refresh();
    QCOMPARE(ranLow.size(), 1);
    ms = 10'000;
    clock.refresh();
    QCOMPARE(ranLow.size(), 1);
    ms = 30'000;
    clock.refresh();
    ms = 5'000;
    clock.refresh();
    QCOMPARE(ranLow.size(), 2);
}

// Reads that give the same text paint nothing; a new text or a crossed low mark paints once.
void ClockWidgetTest::repaintsOnlyForNewText() {
    qint64 left = 12'000 * Ms;
    ClockWidget clock;
    clock.setReader([&left] { return left; });
    clock.setLowTime(11'000 * Ms);
    clock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clock));
    PaintLog log(&clock);
    for (int i = 0; i < 5; ++i) {
        left -= 100 * Ms;
        clock.refresh();
        QCoreApplication::processEvents();
    }
    QCOMPARE(clock.text(), QString("0:12"));
    QCOMPARE(log.texts, QStringList());
    left = 11'000 * Ms;
    clock.refresh();
    QTRY_COMPARE(log.texts, QStringList{"0:11"});
    QVERIFY(clock.isLow());
    clock.refresh();
    QCoreApplication::processEvents();
    QCOMPARE(log.texts.size(), 1);
}

// Running against real time, the widget reads at each change of text: every tenth is shown,
// each painted once, and the clock stands at 0:00.0 once the time is gone.
void ClockWidgetTest::followsRealTime() {
    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 start = 450 * Ms;
    ClockWidget clock;
    clock.setReader([&] { return start - elapsed.nsecsElapsed(); });
    clock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&clock));
    PaintLog log(&clock);
    clock.setRunning(true);
    QTRY_COMPARE(clock.text(), QString("0:00.0"));
    QVERIFY(clock.isLow());
    // Paints may merge, but none repeats a text, and the last shows the end.
    QTRY_COMPARE(log.texts.value(log.texts.size() - 1), QString("0:00.0"));
    for (qsizetype i = 1; i < log.texts.size(); ++i)
        QVERIFY2(log.texts[i] != log.texts[i - 1], qPrintable(log.texts.join(' ')));
    QVERIFY2(log.texts.size() <= 7, qPrintable(log.texts.join(' ')));
    clock.setRunning(false);
    QCOMPARE(clock.text(), QString("0:00.0"));
}

// The widget asks for room for the widest text, so a running clock never resizes its row.
void ClockWidgetTest::sizeStays() {
    ClockWidget clock;
    const QFontMetrics metrics(clock.font());
    for (const char* text : {"0:00.0", "59:59", "10:00:00"})
        QVERIFY(clock.sizeHint().width() > metrics.horizontalAdvance(text));
    QVERIFY(clock.font().bold());
    QVERIFY(clock.font().pointSizeF() > QWidget().font().pointSizeF() * 1.5);
}

QTEST_MAIN(ClockWidgetTest)
#include "tst_clockwidget.moc"
