/*
 * Table-driven Qt tests for reading an engine's UCI option list and for turning a strength choice
 * into setoption commands. Recorded engine replies and hand-written lines go through the parser,
 * and the results are compared with expected options built by small helpers and flattened to text.
 * The strength tests feed parsed or hand-built option lists to the command and display functions,
 * so they also rely on the parser reading the recordings properly. Rows share no changing state,
 * so each can run alone.
 */
#include "strength.h"
#include "ucioption.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// Qt Test keeps table cells as QVariant-like values looked up by type, so these two structs need a
// metatype before addColumn or QFETCH can use them. The declarations have to stay outside the
// unnamed namespace and ahead of that first use.
Q_DECLARE_METATYPE(UciOption)
Q_DECLARE_METATYPE(EngineStrength)

using Type = UciOption::Type;
using Commands = QList<QByteArray>;

namespace {

// Returns one recorded engine reply as lines. The folder is fixed when the test is built, through
// QUORVEL_SOURCE_DIR.
QStringList fixture(const QString& engine) {
    QFile file(QStringLiteral(QUORVEL_SOURCE_DIR "/tests/settings/fixtures/") + engine + ".uci");
    // QVERIFY cannot be used here, because on failure it returns without a value. qFatal ends the
    // whole run instead, so no test goes on with an empty reply.
    if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(engine));
    // Split at line feeds only: a trailing blank (Stockfish's empty string default) stays.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // A file ending in a line feed splits into one empty string too many: "a\nb\n" gives "a", "b"
    // and "". The split yields at least one element even for an empty file, so last() has
    // something to look at.
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Builds an expected spin option. The default is kept as decimal text, like the defaults of the
// other types, while the bounds stay numbers.
UciOption spin(const char* name, qint64 def, qint64 min, qint64 max) {
    UciOption option;
    option.name = name;
    option.type = Type::Spin;
    option.defaultValue = QString::number(def);
    option.min = min;
    option.max = max;
    return option;
}

// Builds an expected option of a type without bounds. min and max keep the values UciOption starts
// with, which the expected texts below show as 0.
UciOption of(const char* name, Type type, const char* def = "", QStringList vars = {}) {
    UciOption option;
    option.name = name;
    option.type = type;
    option.defaultValue = def;
    option.vars = vars;
    return option;
}

// Flattens an option to one string, so that a failed QCOMPARE prints every compared field. A Hash
// spin with default 16 and range 1 to 64 becomes "Hash|1|16|1|64|". The second field is the number
// of the Type enumerator, so reordering that enum changes the expected texts in the tables.
QString describe(const UciOption& o) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(o.name)
        .arg(int(o.type))
        .arg(o.defaultValue)
        .arg(o.min)
        .arg(o.max)
        .arg(o.vars.join(QLatin1Char('/')));
}

} // namespace

// Qt Test calls the private slots in the order of declaration. A slot ending in _data is not a
// test itself: it fills the table for the slot of the same name, which then runs once per row.
class UciOptionTest : public QObject {
    Q_OBJECT

private slots:
    void debianEngines_data();
    void debianEngines();
    void notableOptions_data();
    void notableOptions();
    void lines_data();
    void lines();
    void idName_data();
    void idName();
    // Has no _data partner, so it runs once.
    void replyStopsAtUciok();
    void strength_data();
    void strength();
};

// Every option line of each engine is read, named as the text between "name" and "type" says,
// and the engine offers the strength control it really has.
void UciOptionTest::debianEngines_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("name");
    // The kind is stored as an int, which spares its enum a metatype declaration. The test casts
    // the parsed kind in the same way.
    QTest::addColumn<int>("offer");
    // Cells are checked against the exact column type, so the rows must wrap their numbers in
    // qint64(). A bare 1350 would be an int and stop the test.
    QTest::addColumn<qint64>("min");
    QTest::addColumn<qint64>("max");
    QTest::newRow("Stockfish") << "stockfish"
                               << "Stockfish 15.1" << int(StrengthOffer::Elo) << qint64(1350)
                               << qint64(2850);
    // Without a strength control the offer is expected to have the range 0 to 0.
    QTest::newRow("Ethereal") << "ethereal-chess"
                              << "Ethereal 12.00" << int(StrengthOffer::None) << qint64(0)
                              << qint64(0);
    QTest::newRow("Toga II") << "toga2"
                             << "Toga II 3.0" << int(StrengthOffer::None) << qint64(0) << qint64(0);
    QTest::newRow("Glaurung") << "glaurung"
                              << "Glaurung 2.2" << int(StrengthOffer::None) << qint64(0)
                              << qint64(0);
    QTest::newRow("Fairy-Stockfish")
        << "fairy-stockfish"
        << "Fairy-Stockfish 11.1 LB 64" << int(StrengthOffer::Elo) << qint64(1350) << qint64(2850);
}

void UciOptionTest::debianEngines() {
    QFETCH(QString, engine);
    const QStringList lines = fixture(engine);
    const UciReply reply = parseUciReply(lines);
    QTEST(reply.name, "name");

    // Takes the names from the raw text without the parser, as an independent check. The lazy
    // group stops at the first " type ", so "option name Skill Level type spin" gives "Skill
    // Level".
    static const QRegularExpression namePart(QStringLiteral("^option name (.+?) type "));
    QStringList expectedNames;
    for (const QString& line : lines)
        if (const auto match = namePart.match(line); match.hasMatch())
            expectedNames << match.captured(1);
    QStringList names;
    for (const UciOption& option : reply.options) names << option.name;
    // Comparing whole lists catches a dropped, added, renamed or reordered option at once. A
    // recording that lists a name twice would fail here, because the parser folds repeats into one
    // entry.
    QCOMPARE(names, expectedNames);

    const StrengthOffer offer = strengthOffer(reply.options);
    QTEST(int(offer.kind), "offer");
    QTEST(offer.min, "min");
    QTEST(offer.max, "max");
}

// Each kind of option as the real engines print it.
void UciOptionTest::notableOptions_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<UciOption>("option");
    QTest::newRow("spin with a huge max") << "stockfish" << spin("Hash", 16, 1, 33554432);
    QTest::newRow("name with a blank") << "stockfish" << spin("Skill Level", 20, 0, 20);
    QTest::newRow("strength check") << "stockfish" << of("UCI_LimitStrength", Type::Check, "false");
    QTest::newRow("Elo range") << "stockfish" << spin("UCI_Elo", 1350, 1350, 2850);
    QTest::newRow("button") << "stockfish" << of("Clear Hash", Type::Button);
    // The recorded line ends in the blank after "default", and the expected default is empty.
    QTest::newRow("string with nothing after default")
        << "stockfish" << of("Debug Log File", Type::String);
    // The placeholder <empty> must be read as an empty string, not kept as text.
    QTest::newRow("string <empty>") << "stockfish" << of("SyzygyPath", Type::String);
    QTest::newRow("string default")
        << "stockfish" << of("EvalFile", Type::String, "nn-ad9b42354671.nnue");
    QTest::newRow("negative min") << "ethereal-chess" << spin("ContemptDrawPenalty", 12, -300, 300);
    QTest::newRow("string path") << "toga2"
                                 << of("Bitbases Path", Type::String, "/usr/share/egbb/");
    // Words after "var" belong to one choice until the next "var", so "Fail High" is a single
    // entry.
    QTest::newRow("combo value with a blank")
        << "toga2"
        << of("NullMove Pruning", Type::Combo, "Always", {"Always", "Fail High", "Never"});
    QTest::newRow("name with brackets")
        << "glaurung" << spin("Check Extension (non-PV nodes)", 1, 0, 2);
    QTest::newRow("check default true") << "glaurung" << of("OwnBook", Type::Check, "true");
    QTest::newRow("negative skill levels") << "fairy-stockfish" << spin("Skill Level", 20, -20, 20);
    QTest::newRow("combo") << "fairy-stockfish"
                           << of("Protocol", Type::Combo, "uci", {"uci", "usi", "ucci", "xboard"});
}

void UciOptionTest::notableOptions() {
    QFETCH(QString, engine);
    QFETCH(UciOption, option);
    const UciReply reply = parseUciReply(fixture(engine));
    const UciOption* found = findUciOption(reply.options, option.name);
    // findUciOption returns a pointer that may be null. QVERIFY2 leaves the test at that point,
    // before the pointer is followed below.
    QVERIFY2(found, qPrintable(option.name));
    QCOMPARE(describe(*found), describe(option));
}

// Lines of other shapes: what is read, and what is refused without harm.
void UciOptionTest::lines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("read"); // empty: refused

    // Any run of blanks or tabs counts as one separator, inside the name as well, and the trailing
    // blank adds nothing.
    QTest::newRow("blanks and tabs between words")
        << "option  name\tSkill   Level type  spin default 3 min 0 max 20 "
        << "Skill Level|1|3|0|20|";
    // A default outside the range does not spoil the line: 99 is pulled down to the max of 20.
    QTest::newRow("default beyond max is kept in range")
        << "option name X type spin default 99 min 0 max 20"
        << "X|1|20|0|20|";
    QTest::newRow("spin without default starts at min") << "option name X type spin min 5 max 9"
                                                        << "X|1|5|5|9|";
    // Type and check value are matched without regard to case, and the default is stored in lower
    // case.
    QTest::newRow("type word in upper case") << "option name Ponder type CHECK default TRUE"
                                             << "Ponder|0|true|0|0|";
    // After a string's default the rest of the line is the value. "min" and "max" are plain words
    // here, so both bounds stay 0.
    QTest::newRow("string default keeps its words")
        << "option name Book type string default my book min max.bin"
        << "Book|4|my book min max.bin|0|0|";
    QTest::newRow("combo without default takes the first")
        << "option name Style type combo var Solid var Risky"
        << "Style|2|Solid|0|0|Solid/Risky";

    // From here on every row expects a refusal.
    QTest::newRow("not an option") << "info depth 1 score cp 13"
                                   << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("no name") << "option type spin default 1 min 0 max 2"
                             << "";
    QTest::newRow("empty name") << "option name type spin default 1 min 0 max 2"
                                << "";
    // With no "type" word nothing marks the end of the name, so the line cannot be split.
    QTest::newRow("no type") << "option name Hash spin default 1 min 0 max 2"
                             << "";
    QTest::newRow("nothing after type") << "option name Hash type"
                                        << "";
    QTest::newRow("unknown type") << "option name Hash type slider default 1"
                                  << "";
    // A missing default falls back to min, but a missing bound has no fallback.
    QTest::newRow("spin without max") << "option name Hash type spin default 16 min 1"
                                      << "";
    QTest::newRow("spin min above max") << "option name Hash type spin default 1 min 9 max 2"
                                        << "";
    QTest::newRow("spin bound not a number")
        << "option name Hash type spin default 1 min 0 max lots"
        << "";
    // The largest qint64 is 9223372036854775807. The bound here is larger and must be refused, not
    // wrapped or cut.
    QTest::newRow("spin bound beyond 64 bits")
        << "option name Hash type spin default 1 min 0 max 99999999999999999999"
        << "";
    QTest::newRow("spin default not a number")
        << "option name Hash type spin default big min 0 max 9"
        << "";
    // "default" directly followed by "min" has no value. That is refused, unlike a line that
    // leaves the word "default" out altogether.
    QTest::newRow("keyword without a value") << "option name Hash type spin default min 0 max 9"
                                             << "";
    QTest::newRow("stray word") << "option name Hash type spin default 1 min 0 max 9 extra 3"
                                << "";
    QTest::newRow("check neither true nor false") << "option name Ponder type check default maybe"
                                                  << "";
    QTest::newRow("combo without choices") << "option name Style type combo default Solid"
                                           << "";
    // The hex escape ends before the "i", which is not a hex digit, so the name holds the
    // character 1 followed by "il".
    QTest::newRow("control character") << QString("option name Ev\x01il type button") << "";
    QTest::newRow("C1 control character")
        << QString::fromUtf8("option name Path type string default a\u0080b") << "";
    QTest::newRow("next line character")
        << QString::fromUtf8("option name A\u0085B type button") << "";
    // The length of 27 carries the text past the NUL. Without it the string would end after
    // "option name A" and the row would merely test a missing type.
    QTest::newRow("NUL inside") << QString::fromLatin1("option name A\0B type button", 27) << "";
    // The prefix has 37 characters, so the line exceeds MaxLineLength by exactly that much.
    QTest::newRow("overlong") << "option name Long type string default " +
                                     QString(UciOption::MaxLineLength, 'x')
                              << "";
}

void UciOptionTest::lines() {
    QFETCH(QString, line);
    QFETCH(QString, read);
    const auto option = parseUciOption(line);
    // A refused line becomes an empty string. An option that was read can never look like that,
    // since describe() always writes its separators.
    QCOMPARE(option ? describe(*option) : QString(), read);
}

void UciOptionTest::idName_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name"); // empty: none
    QTest::newRow("whole name") << "id name Toga II 3.0"
                                << "Toga II 3.0";
    QTest::newRow("blanks squeezed") << "id  name   Glaurung  2.2 "
                                     << "Glaurung 2.2";
    QTest::newRow("author") << "id author Tord Romstad"
                            << "";
    QTest::newRow("name missing") << "id name"
                                  << "";
    QTest::newRow("banner") << "Stockfish 15.1 by the Stockfish developers"
                            << "";
    // Again longer than the limit, here by the eight characters of "id name ".
    QTest::newRow("overlong") << "id name " + QString(UciOption::MaxLineLength, 'n') << "";
}

void UciOptionTest::idName() {
    QFETCH(QString, line);
    // A missing result is turned into an empty string, to match the empty cells of the table.
    QTEST(parseUciIdName(line).value_or(QString()), "name");
}

void UciOptionTest::replyStopsAtUciok() {
    // The first "id name" wins, the garbage line is skipped without ending the reply, and "uciok"
    // counts despite the blanks around it. The button after it must not show up.
    const UciReply reply =
        parseUciReply({"Engine 1.0 banner", "id name First 1.0", "id name Second 2.0",
                       "option name Hash type spin default 16 min 1 max 64", "garbage line",
                       "option name hash type spin default 8 min 1 max 128", "  uciok  ",
                       "option name Late type button"});
    QCOMPARE(reply.name, QString("First 1.0"));
    QCOMPARE(reply.options.size(), 1);
    // Announced twice (names are not case-sensitive): the later form counts.
    QCOMPARE(describe(reply.options[0]), QString("hash|1|8|1|128|"));
}

// The commands the engine gets after its Hash option, and the line the pane shows.
void UciOptionTest::strength_data() {
    QTest::addColumn<QList<UciOption>>("options");
    QTest::addColumn<EngineStrength>("strength");
    QTest::addColumn<Commands>("commands");
    QTest::addColumn<QString>("line");

    const QList<UciOption> stockfish = parseUciReply(fixture("stockfish")).options;
    const QList<UciOption> fairy = parseUciReply(fixture("fairy-stockfish")).options;
    const QList<UciOption> ethereal = parseUciReply(fixture("ethereal-chess")).options;
    const QList<UciOption> skillOnly = {spin("Skill Level", 20, 0, 20)};
    // UCI_Elo has no effect on its own here: with no UCI_LimitStrength in the list, the skill
    // level has to be chosen.
    const QList<UciOption> eloWithoutLimit = {spin("UCI_Elo", 1350, 1350, 2850),
                                              spin("Skill Level", 20, 0, 20)};
    const QList<UciOption> otherSpelling = {of("uci_limitstrength", Type::Check, "false"),
                                            spin("uci_elo", 1000, 800, 2400)};
    // UCI_Elo has the right type, but its switch is a spin instead of a check, and the skill level
    // is a string. So neither route may be used.
    const QList<UciOption> wrongTypes = {spin("UCI_LimitStrength", 0, 0, 1),
                                         spin("UCI_Elo", 1350, 1350, 2850),
                                         of("Skill Level", Type::String, "20")};
    // The order is part of the comparison: the limit is switched on first, then the Elo follows.
    // Each command carries its own line feed.
    const Commands elo1500 = {"setoption name UCI_LimitStrength value true\n",
                              "setoption name UCI_Elo value 1500\n"};

    // The three values are whether to limit the strength, the Elo and the skill level. When the
    // first is false, the other two are ignored and the shown line is empty.
    QTest::newRow("full strength sends nothing")
        << stockfish << EngineStrength{false, 1500, 3} << Commands{} << "";
    QTest::newRow("Stockfish at Elo 1500")
        << stockfish << EngineStrength{true, 1500, 3} << elo1500 << "Strength: Elo 1500";
    // A wish outside the engine's range is moved to the nearest bound, and the shown line names
    // the value sent: 900 becomes 1350.
    QTest::newRow("Elo below the engine's range")
        << stockfish << EngineStrength{true, 900, 3}
        << Commands{"setoption name UCI_LimitStrength value true\n",
                    "setoption name UCI_Elo value 1350\n"}
        << "Strength: Elo 1350";
    QTest::newRow("Elo above the engine's range")
        << fairy << EngineStrength{true, 3200, 3}
        << Commands{"setoption name UCI_LimitStrength value true\n",
                    "setoption name UCI_Elo value 2850\n"}
        << "Strength: Elo 2850";
    QTest::newRow("skill level when there is no Elo")
        << skillOnly << EngineStrength{true, 1500, 7}
        << Commands{"setoption name Skill Level value 7\n"} << "Strength: skill level 7";
    QTest::newRow("skill level kept in range")
        << skillOnly << EngineStrength{true, 1500, -20}
        << Commands{"setoption name Skill Level value 0\n"} << "Strength: skill level 0";
    QTest::newRow("Elo needs the limit switch")
        << eloWithoutLimit << EngineStrength{true, 1500, 12}
        << Commands{"setoption name Skill Level value 12\n"} << "Strength: skill level 12";
    // Names are found without regard to case, but the commands repeat them as the engine spelt
    // them.
    QTest::newRow("the engine's own spelling")
        << otherSpelling << EngineStrength{true, 1500, 3}
        << Commands{"setoption name uci_limitstrength value true\n",
                    "setoption name uci_elo value 1500\n"}
        << "Strength: Elo 1500";
    QTest::newRow("options of the wrong type are no offer")
        << wrongTypes << EngineStrength{true, 1500, 3} << Commands{}
        << "Strength: full (the engine offers no strength setting)";
    // A limit was asked for, so the line says that it could not be met instead of staying empty.
    QTest::newRow("engine without a means")
        << ethereal << EngineStrength{true, 1500, 3} << Commands{}
        << "Strength: full (the engine offers no strength setting)";
    QTest::newRow("no options known")
        << QList<UciOption>{} << EngineStrength{true, 1500, 3} << Commands{}
        << "Strength: full (the engine offers no strength setting)";
}

void UciOptionTest::strength() {
    QFETCH(QList<UciOption>, options);
    QFETCH(EngineStrength, strength);
    // QTEST compares with the column's exact type, so strengthCommands has to return the list type
    // that Commands names.
    QTEST(strengthCommands(strength, options), "commands");
    QTEST(strengthLine(strength, options), "line");
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(UciOptionTest)
#include "tst_ucioption.moc"
