// Time controls in TimeControl syntax, read, written and described, and the clock in PGN: the
// [%clk] command and the tags that name the controls.

#include "annotations.h"
#include "pgnclock.h"
#include "timecontrol.h"

#include <QTranslator>
#include <QtTest>

#include <optional>

// Tests time controls as text and in code, and the way a game's PGN carries them. Most slots come
// in pairs: a _data slot lists the cases and the slot of the same name runs once for each row. The
// checks lean on round trips: what a control, a clock command or a set of tags writes is read
// again and has to give the same value. Limits are tested from both sides, the largest accepted
// value in accepted_data() and the next one in refused_data(). german() repeats descriptions and
// one refusal with the German translation installed.
class TimeControlTest : public QObject {
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void builtInCode();
    void lowTime();
    void german();
    void clkWritten_data();
    void clkWritten();
    void clkRead_data();
    void clkRead();
    void clkMerged_data();
    void clkMerged();
    void tags();
};

// Each accepted text with the text it is written back as and its description.
void TimeControlTest::accepted_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("kind");
    using K = TimeControl::Kind;
    // Outer blanks, leading zeros and an increment of 0 vanish in the written form. One session
    // without a move count is described in the short form, minutes+increment, with seconds only
    // when needed: 90+1 gives 1:30+1. If the last session has a move count it repeats. An
    // increment shared by all sessions is named once at the end; if they differ, it stands in
    // brackets after its own session. The last two rows sit on the limits: 1000 moves, 86400 s and
    // 3600 s, then eight sessions.
    const struct {
        const char *text, *written, *description;
        K kind;
    } rows[] = {
        {"-", "-", "No time control", K::None},
        {" - ", "-", "No time control", K::None},
        {"?", "?", "Unknown time control", K::Unknown},
        {"300", "300", "5+0", K::Sessions},
        {"300+3", "300+3", "5+3", K::Sessions},
        {"4500+60", "4500+60", "75+60", K::Sessions},
        {"90+1", "90+1", "1:30+1", K::Sessions},
        {"15", "15", "0:15+0", K::Sessions},
        {" 300+0\t", "300", "5+0", K::Sessions},
        {"00300+03", "300+3", "5+3", K::Sessions},
        {"40/9000", "40/9000", "40 moves in 150 min, repeating", K::Sessions},
        {"1/60", "1/60", "1 move in 1 min, repeating", K::Sessions},
        {"40/90", "40/90", "40 moves in 1 min 30 s, repeating", K::Sessions},
        {"40/5400:1800", "40/5400:1800", "40 moves in 90 min, then 30 min", K::Sessions},
        {"40/5400+30:1800+30", "40/5400+30:1800+30",
         "40 moves in 90 min, then 30 min, +30 s per move", K::Sessions},
        {"40/5400+30:1800+10", "40/5400+30:1800+10",
         "40 moves in 90 min (+30 s per move), then 30 min (+10 s per move)", K::Sessions},
        {"40/7200:20/3600", "40/7200:20/3600",
         "40 moves in 120 min, then 20 moves in 60 min, repeating", K::Sessions},
        {"40/7200:20/3600:900+30", "40/7200:20/3600:900+30",
         "40 moves in 120 min, then 20 moves in 60 min, then 15 min (+30 s per move)", K::Sessions},
        {"*180", "*180", "Hourglass, 3 min each", K::Hourglass},
        {"*45", "*45", "Hourglass, 45 s each", K::Hourglass},
        {"1000/86400+3600", "1000/86400+3600",
         "1000 moves in 1440 min, repeating, +3600 s per move", K::Sessions},
        {"1/1:1/1:1/1:1/1:1/1:1/1:1/1:1", "1/1:1/1:1/1:1/1:1/1:1/1:1/1:1",
         "1 move in 1 s, then 1 move in 1 s, then 1 move in 1 s, then 1 move in 1 s, then 1 move "
         "in 1 s, then 1 move in 1 s, then 1 move in 1 s, then 1 s",
         K::Sessions},
    };
    // The text itself serves as the row's name, so a failure shows at once which control it was.
    for (const auto& row : rows)
        QTest::newRow(row.text) << QString(row.text) << QString(row.written)
                                << QString(row.description) << int(row.kind);
}

void TimeControlTest::accepted() {
    QFETCH(QString, text);
    QFETCH(QString, written);
    // A filled string shows that parse() leaves the reason alone when it succeeds; an empty one
    // could not tell.
    QString reason = "untouched";
    const std::optional<TimeControl> control = TimeControl::parse(text, &reason);
    QVERIFY2(control, qPrintable(reason));
    QCOMPARE(reason, QString("untouched"));
    QCOMPARE(control->text(), written);
    // QTEST compares with the column of that name in the current row, so the value needs no
    // QFETCH.
    QTEST(control->description(), "description");
    QTEST(int(control->kind()), "kind");
    QVERIFY(control->isValid());
    // The written text reads back as the same control.
    QCOMPARE(TimeControl::parse(written), control);
}

// Each refused text with a part of its reason.
void TimeControlTest::refused_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    // Only a part of each message is compared, enough to tell which rule refused the text.
    const QString syntax = "is not a time control. Examples: 300+3";
    const QString negative = "cannot be negative";
    // A colon separates sessions, so 5:00 is not read as minutes: the 5 is a session without a
    // move count before another one, and that is allowed only at the end. Digits of other scripts
    // are refused. A number far too long for an integer does not wrap round but is reported as
    // over 24 hours. An increment cannot stand in for a missing time, as 0+3 shows. Three rows lie
    // one past a limit: 1001 moves, 86401 s and 3601 s.
    const struct {
        const char *name, *text;
        QString reason;
    } rows[] = {
        {"empty", "", "is empty"},
        {"blanks", "  \t ", "is empty"},
        {"words", "five minutes", syntax},
        {"no increment after plus", "300+", syntax},
        {"increment alone", "+3", syntax},
        {"colon at the end", "300:", syntax},
        {"blanks inside", "300 + 3", syntax},
        {"fraction", "300+1.5", syntax},
        {"minutes notation", "5:00", "Only the last session"},
        {"wide digits", "\uff13\uff10\uff10", syntax},
        {"dash and more", "-300", negative},
        {"negative increment", "300+-3", negative},
        {"negative time in a session", "40/-5400", negative},
        {"negative moves", "-40/5400", negative},
        {"question mark and more", "?300", syntax},
        {"no moves", "0/300", "at least one move"},
        {"no time", "0", "at least one second"},
        {"only an increment", "0+3", "at least one second"},
        {"no time in a session", "40/0", "at least one second"},
        {"too many moves", "1001/5400", "at most 1000 moves"},
        {"a day and a second", "86401", "at most 24 hours"},
        {"digits without end", "99999999999999999999999999", "at most 24 hours"},
        {"increment past an hour", "300+3601", "at most 3600 seconds"},
        {"sudden death before a session", "300:40/100", "Only the last session"},
        {"hourglass then a session", "*180:300", "hourglass cannot be combined"},
        {"session then hourglass", "300:*180", "hourglass cannot be combined"},
        {"hourglass with increment", "*180+2", syntax},
        {"nine sessions", "1/1:1/1:1/1:1/1:1/1:1/1:1/1:1/1:1", "at most 8 sessions"},
    };
    for (const auto& row : rows) QTest::newRow(row.name) << QString(row.text) << row.reason;
    // Without its 201 blanks this would be the valid text 300. It is refused because the length is
    // judged before the blanks are removed.
    QTest::newRow("too long") << QString(201, QLatin1Char(' ')) + "300"
                              << "too long: at most 200 characters";
}

void TimeControlTest::refused() {
    QFETCH(QString, text);
    QFETCH(QString, reason);
    QString why;
    QVERIFY(!TimeControl::parse(text, &why));
    QVERIFY2(why.contains(reason), qPrintable(why));
}

// Controls made in code are written and checked by the same rules.
void TimeControlTest::builtInCode() {
    QCOMPARE(TimeControl::fischer(300, 3).text(), QString("300+3"));
    QCOMPARE(TimeControl::fischer(300, 3), *TimeControl::parse(u"300+3"));
    // A session is given as moves, seconds and increment. 0 moves means that the time is for the
    // rest of the game, and it is written without the slash.
    QCOMPARE(TimeControl::sessions({{40, 5400, 30}, {0, 1800, 30}}).text(),
             QString("40/5400+30:1800+30"));
    QCOMPARE(TimeControl::hourglass(60).text(), QString("*60"));
    QCOMPARE(TimeControl().text(), QString("-"));
    QVERIFY(!TimeControl().hasClock());
    QVERIFY(!TimeControl::unknown().hasClock());
    QVERIFY(TimeControl::hourglass(60).hasClock());
    QString why;
    // A wrong value can be built; the error comes only when isValid() is asked. Code that makes
    // controls this way has to call it, while parse() refuses such a text itself.
    QVERIFY(!TimeControl::fischer(-1).isValid(&why));
    QVERIFY(why.contains("negative"));
    QVERIFY(!TimeControl::sessions({}).isValid(&why));
    // The session without a move count comes first, which the parser refuses for 300:40/100 as
    // well.
    QVERIFY(!TimeControl::sessions({{0, 60, 0}, {40, 60, 0}}).isValid(&why));
    QVERIFY(why.contains("Only the last session"));
    // The session after the last one is the last one again.
    const TimeControl two = *TimeControl::parse(u"40/5400:20/3600");
    // Sessions are counted from 0. After session 0 comes 1, and after 1 comes 1 again, which is
    // how the last session repeats.
    QCOMPARE(two.nextSession(0), 1);
    QCOMPARE(two.nextSession(1), 1);
}

void TimeControlTest::lowTime() {
    // The expected values fit a tenth of the first session's time with 20 s as the most: 300 s
    // would give 30 s and is cut to 20, while 60 s gives 6 s and 100 s gives 10 s. Without a clock
    // the value is 0.
    QCOMPARE(TimeControl::parse(u"300+3")->lowTimeMs(), 20'000);
    QCOMPARE(TimeControl::parse(u"40/5400:1800")->lowTimeMs(), 20'000);
    QCOMPARE(TimeControl::parse(u"60")->lowTimeMs(), 6'000);
    QCOMPARE(TimeControl::parse(u"*100")->lowTimeMs(), 10'000);
    QCOMPARE(TimeControl().lowTimeMs(), 0);
    QCOMPARE(TimeControl::parse(u"60")->initialMs(), 60'000);
}

void TimeControlTest::german() {
    QTranslator translator;
    QVERIFY(translator.load(QUORVEL_BUILD_DIR "/quorvel_de.qm"));
    QCoreApplication::installTranslator(&translator);
    // The guard takes the translator out again even when a check below fails and returns early.
    const auto restore = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
    QCOMPARE(TimeControl::parse(u"40/5400+30:1800+30")->description(),
             QString("40 Züge in 90 Min., dann 30 Min., +30 s pro Zug"));
    // One control with 1 move and another session with 20 shows both plural forms, Zug and Züge,
    // in a single text.
    QCOMPARE(TimeControl::parse(u"1/90:20/3600")->description(),
             QString("1 Zug in 1 Min. 30 s, dann 20 Züge in 60 Min., wiederholt"));
    QCOMPARE(TimeControl::parse(u"*45")->description(), QString("Sanduhr, je 45 s"));
    QCOMPARE(TimeControl().description(), QString("Keine Zeitkontrolle"));
    QString why;
    // The reason of a refusal is translated as well, not only the description.
    QVERIFY(!TimeControl::parse(u"0/300", &why));
    QCOMPARE(why, QString("Eine Periode braucht mindestens einen Zug."));
}

void TimeControlTest::clkWritten_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("command");
    QTest::newRow("minutes") << qint64(298'000) << "[%clk 0:04:58]";
    // Rounding is downwards, so the comment does not claim more time than was left.
    QTest::newRow("rounded down") << qint64(298'999) << "[%clk 0:04:58]";
    QTest::newRow("ten seconds") << qint64(10'000) << "[%clk 0:00:10]";
    // Tenths are written below 10 s, and they are cut off too: 9999 ms becomes 9.9, not 10.0.
    QTest::newRow("tenths under ten seconds") << qint64(9'999) << "[%clk 0:00:09.9]";
    // Less than a tenth of a second is left, so the command shows zero although the time has not
    // run out.
    QTest::newRow("a fraction left") << qint64(50) << "[%clk 0:00:00.0]";
    QTest::newRow("an hour") << qint64(3'600'000) << "[%clk 1:00:00]";
    // Hours are not limited to two digits or wrapped into days: 100 hours and 61 s give 100:01:01.
    QTest::newRow("hours") << qint64(100 * 3'600'000 + 61'000) << "[%clk 100:01:01]";
    // A time below zero is written as zero, in the form with tenths.
    QTest::newRow("run out") << qint64(-1500) << "[%clk 0:00:00.0]";
}

void TimeControlTest::clkWritten() {
    QFETCH(qint64, ms);
    QFETCH(QString, command);
    QCOMPARE(QString::fromStdString(clkCommand(ms)), command);
    // What is written reads back as the time written.
    const std::optional<qint64> read = clkFromComment(clkCommand(ms));
    QVERIFY(read);
    // The time read may be smaller than the one written, but by less than one step: a tenth below
    // 10 s, otherwise a second. For 298999 it is 298000, which is above 297999. For -1500 it is 0,
    // which is why the upper bound is raised to 0.
    QVERIFY(*read <= std::max<qint64>(0, ms) && *read > ms - (ms < 10'000 ? 100 : 1000));
}

void TimeControlTest::clkRead_data() {
    QTest::addColumn<QString>("comment");
    QTest::addColumn<qint64>("ms"); // -1: none
    // The first command that can be read wins, so a broken one is passed over and a second good
    // one is ignored. Up to nine digits may follow the point, and what is finer than a millisecond
    // is cut off: 7.123456789 gives 7123. Minutes and seconds end at 59, all three fields are
    // needed, and the name must be followed by a blank. Hours may have one digit or several, but
    // 10000 is refused.
    const struct {
        const char *name, *comment;
        qint64 ms;
    } rows[] = {
        {"alone", "[%clk 0:04:58]", 298'000},
        {"among other commands", "[%eval 0.31] [%clk 1:02:03] a fine move", 3'723'000},
        {"tenths", "[%clk 0:00:07.3]", 7'300},
        {"hundredths", "[%clk 0:00:07.25]", 7'250},
        {"beyond milliseconds", "[%clk 0:00:07.123456789]", 7'123},
        {"single digits and blanks", "[%clk  0:4:5 ]", 245'000},
        {"two digit hours", "[%clk 02:00:00]", 7'200'000},
        {"the first of two", "[%clk 0:00:01][%clk 0:00:02]", 1'000},
        {"a broken one skipped", "[%clk soon] [%clk 0:00:02]", 2'000},
        {"minutes past 59", "[%clk 0:60:00]", -1},
        {"seconds past 59", "[%clk 0:00:60]", -1},
        {"three fields needed", "[%clk 4:58]", -1},
        {"no digits after the point", "[%clk 0:00:07.]", -1},
        {"too many fraction digits", "[%clk 0:00:07.1234567891]", -1},
        {"too many hours", "[%clk 10000:00:00]", -1},
        {"negative", "[%clk -0:00:01]", -1},
        {"not closed", "[%clk 0:00:01", -1},
        {"no blank after the name", "[%clk0:00:01]", -1},
        {"another command", "[%emt 0:00:01]", -1},
        {"nothing", "", -1},
    };
    for (const auto& row : rows) QTest::newRow(row.name) << QString(row.comment) << row.ms;
}

void TimeControlTest::clkRead() {
    QFETCH(QString, comment);
    QFETCH(qint64, ms);
    const std::optional<qint64> read = clkFromComment(comment.toStdString());
    // -1 stands for no clock. It cannot be mistaken for a time, because the rows with a clock
    // expect positive values.
    QCOMPARE(read.value_or(-1), ms);
}

// The clock command merged into a move's comment: earlier ones replaced, circles and arrows
// first, text and other commands kept, the marks still read from the result.
void TimeControlTest::clkMerged_data() {
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("merged");
    // The clock goes directly behind the circles and arrows, without a blank, and a blank
    // separates it from what follows. Without such marks it goes to the front. Marks that stand
    // after the text stay there, and the clock follows them. A clock command that cannot be read
    // is kept like any other text, since only readable ones are replaced.
    const struct {
        const char *name, *comment, *merged;
    } rows[] = {
        {"none", "", "[%clk 0:04:58]"},
        {"text", "A fine move", "[%clk 0:04:58] A fine move"},
        {"an old clock", "[%clk 0:05:00]", "[%clk 0:04:58]"},
        {"an old clock in the text", "Good [%clk 0:05:00] idea", "[%clk 0:04:58] Good idea"},
        {"marks", "[%csl Gd4][%cal Ge2e4] Centre", "[%csl Gd4][%cal Ge2e4][%clk 0:04:58] Centre"},
        {"marks after text", "Centre [%csl Gd4]", "Centre [%csl Gd4][%clk 0:04:58]"},
        {"marks and an old clock", "[%csl Gd4] [%clk 0:05:00] x",
         "[%csl Gd4][%clk 0:04:58] x"},
        {"another command kept", "[%emt 0:00:02]", "[%clk 0:04:58] [%emt 0:00:02]"},
        {"a broken clock kept", "[%clk soon]", "[%clk 0:04:58] [%clk soon]"},
    };
    for (const auto& row : rows) QTest::newRow(row.name) << QString(row.comment) << row.merged;
}

void TimeControlTest::clkMerged() {
    QFETCH(QString, comment);
    QFETCH(QString, merged);
    // 298400 ms is written as 0:04:58, so the clock read back below is 298000.
    const std::string written = withClk(comment.toStdString(), 298'400);
    QCOMPARE(QString::fromStdString(written), merged);
    QCOMPARE(clkFromComment(written).value_or(-1), 298'000);
    // Circles and arrows have to be the same before and after, even where the blanks between the
    // commands changed.
    QCOMPARE(readMarks(written).marks, readMarks(comment.toStdString()).marks);
    // Merging the same time again changes nothing, so repeated saving does not make the comment
    // grow.
    QCOMPARE(withClk(written, 298'400), written);
}

void TimeControlTest::tags() {
    const TimeControl blitz = *TimeControl::parse(u"300+3");
    const TimeControl classical = *TimeControl::parse(u"40/5400+30:1800+30");
    const auto tagText = [](const std::vector<PgnTag>& tags) {
        QStringList texts;
        // Name and value are joined into one string, so a single comparison checks the tags, their
        // order and that there are no others.
        for (const PgnTag& tag : tags) texts << QString::fromStdString(tag.name + "=" + tag.value);
        return texts.join(' ');
    };
    // Equal controls share one tag. Different ones, below, get a tag for each side and no common
    // one.
    QCOMPARE(tagText(timeControlTags(blitz, blitz)), QString("TimeControl=300+3"));
    QCOMPARE(tagText(timeControlTags(TimeControl(), TimeControl())), QString("TimeControl=-"));
    QCOMPARE(tagText(timeControlTags(blitz, classical)),
             QString("WhiteTimeControl=300+3 BlackTimeControl=40/5400+30:1800+30"));

    // Read back from a game's tags: the side's own tag over the common one.
    const auto read = [](const char* pgn) {
        const PgnRead game = readPgnGame(pgn);
        const SideControls controls = timeControlsFromTags(game.game);
        // The controls are shown in their written form, White first, so 300+0 in a tag comes out
        // as 300.
        return controls.white.text() + " " + controls.black.text();
    };
    QCOMPARE(read("[TimeControl \"300+3\"]\n\n1. e4 *\n"), QString("300+3 300+3"));
    // Black's own tag wins over the common one, and White, who has none, falls back to it.
    QCOMPARE(read("[TimeControl \"300+0\"]\n[BlackTimeControl \"60\"]\n\n*\n"), QString("300 60"));
    QCOMPARE(read("[WhiteTimeControl \"*60\"]\n[BlackTimeControl \"-\"]\n\n*\n"), QString("*60 -"));
    // A tag that is no valid control gives an unknown one, and so does a game without any such
    // tag. Neither becomes "-", which would claim that the game had no clock.
    QCOMPARE(read("[TimeControl \"5 minutes\"]\n\n*\n"), QString("? ?"));
    QCOMPARE(read("[Event \"x\"]\n\n*\n"), QString("? ?"));
    // The tags written are read back as the controls they were written from.
    PgnGame game;
    // The tags are set directly on a game here, without PGN text in between, so only the two tag
    // functions are compared with each other.
    for (const PgnTag& tag : timeControlTags(blitz, classical)) game.setTag(tag.name, tag.value);
    const SideControls controls = timeControlsFromTags(game);
    QCOMPARE(controls.white, blitz);
    QCOMPARE(controls.black, classical);
}

QTEST_GUILESS_MAIN(TimeControlTest)
#include "tst_timecontrol.moc"
