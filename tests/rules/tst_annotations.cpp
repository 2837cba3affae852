// Circles and arrows in PGN comments: "[%csl …]" and "[%cal …]" read from a comment and written
// back into it, the rest of the comment kept as it was.

#include "annotations.h"
#include "notation.h"

#include <QtTest>

namespace {

// "Gd4 Re5 | Ge2e4": the circles, then the arrows, as the commands write them.
QString describe(const BoardMarks& marks) {
    // The colour's value is its PGN letter, so a cast to char prints it.
    QStringList circles;
    for (const SquareMark& c : marks.circles)
        circles << QChar(char(c.colour)) + QString::fromStdString(squareName(c.square));
    QStringList arrows;
    for (const ArrowMark& a : marks.arrows)
        arrows << QChar(char(a.colour)) + QString::fromStdString(squareName(a.from)) +
                      QString::fromStdString(squareName(a.to));
    // The separator is there even when a side is empty: no marks give " | ", and circles alone end
    // in " | ".
    return circles.join(' ') + " | " + arrows.join(' ');
}

} // namespace

// Qt Test runs each _data slot first and then calls the slot of the same name once per row.
class AnnotationsTest : public QObject {
    Q_OBJECT

private slots:
    void readAndWrite_data();
    void readAndWrite();
    void editedMarks_data();
    void editedMarks();
};

// Values are streamed in the order of these columns, and the names and types must match the QFETCH
// lines in readAndWrite.
void AnnotationsTest::readAndWrite_data() {
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QString>("text");    // the comment without the commands read
    QTest::addColumn<QString>("written"); // empty: the comment itself

    QTest::newRow("circles") << "[%csl Gd4,Re5]"
                             << "Gd4 Re5 | "
                             << ""
                             << "";
    QTest::newRow("arrows") << "[%cal Ge2e4,Rd8d4]"
                            << " | Ge2e4 Rd8d4"
                            << ""
                            << "";
    QTest::newRow("all colours and corners") << "[%csl Ga1,Rh8,Ba8,Yh1][%cal Ya1h8,Bh1a8]"
                                             << "Ga1 Rh8 Ba8 Yh1 | Ya1h8 Bh1a8"
                                             << ""
                                             << "";
    // Only the commands leave the text; the blank before them stays, so the text ends in one.
    QTest::newRow("text before") << "Good move [%csl Gd4][%cal Ge2e4]"
                                 << "Gd4 | Ge2e4"
                                 << "Good move "
                                 << "";
    // The blank between two commands belongs to neither marks nor text, yet it must come back on
    // writing.
    QTest::newRow("text after, blank between") << "[%csl Gd4] [%cal Ge2e4] The centre"
                                               << "Gd4 | Ge2e4"
                                               << " The centre"
                                               << "";
    // Circles are listed first in marks, but the comment must keep its own order of commands.
    QTest::newRow("arrows first") << "[%cal Ge2e4][%csl Gd4]"
                                  << "Gd4 | Ge2e4"
                                  << ""
                                  << "";
    // Both blanks around the command remain, which leaves two in a row in the text.
    QTest::newRow("inside the text") << "Here [%csl Rf7] is weak"
                                     << "Rf7 | "
                                     << "Here  is weak"
                                     << "";
    QTest::newRow("other commands kept") << "[%clk 0:03:00] [%csl Yh7][%eval 0.35]"
                                         << "Yh7 | "
                                         << "[%clk 0:03:00] [%eval 0.35]"
                                         << "";
    QTest::newRow("no commands") << "White is better."
                                 << " | "
                                 << "White is better."
                                 << "";
    QTest::newRow("empty") << ""
                           << " | "
                           << ""
                           << "";
    // Repeated squares are neither merged nor replaced; both entries stay, in order.
    QTest::newRow("the same square twice") << "[%csl Gd4,Rd4]"
                                           << "Gd4 Rd4 | "
                                           << ""
                                           << "";

    // Entries that cannot be read leave their command in the text, whole.
    const char* const malformed[] = {
        "[%csl Gd9]",   "[%csl Xd4]",   "[%csl gd4]",   "[%csl Gd4,]",      "[%csl ]",
        "[%csl Gd4d5]", "[%cal Ge2e2]", "[%cal Ge2]",   "[%cal Ge2e4,Gz1]", "[%csl Gd4",
        "[%cslGd4]",    "[%CSL Gd4]",   "[%csl [Gd4]]", "[% csl Gd4]",      "[%cal Ge2e4x]",
    };
    // One bad entry spoils its whole command: in "[%cal Ge2e4,Gz1]" the good arrow e2e4 is not
    // read either. The text doubles as the row's name.
    for (const char* text : malformed) QTest::newRow(text) << text << " | " << text << "";
    // Taken out, these would join "[" and "%" into a command the comment never had.
    QTest::newRow("between [ and %") << "[[%csl Gd4]%csl Ya4]"
                                     << " | "
                                     << "[[%csl Gd4]%csl Ya4]"
                                     << "";
    // Joined to the block the second would splice; apart, with its blank kept, it does not.
    QTest::newRow("second of a block between [ and %") << "[[%csl Gd4] [%cal Ge2e4]%csl Ya4]"
                                                       << "Gd4 | Ge2e4"
                                                       << "[ %csl Ya4]"
                                                       << "[[%csl Gd4][%cal Ge2e4] %csl Ya4]";
    // The refusal is per command: the circle is read although the arrow command beside it stays in
    // the text.
    QTest::newRow("a good command beside a bad one") << "[%csl Gd4][%cal Ge2e9]"
                                                     << "Gd4 | "
                                                     << "[%cal Ge2e9]"
                                                     << "";

    // Read leniently, written in the usual form.
    QTest::newRow("blanks around entries") << "[%csl  Gd4 , Re5 ]"
                                           << "Gd4 Re5 | "
                                           << ""
                                           << "[%csl Gd4,Re5]";
    // The circles of both commands are gathered where the first stood. The blanks on either side
    // of "text" survive, so the result ends in a blank.
    QTest::newRow("one kind twice") << "[%csl Gd4] text [%csl Re5]"
                                    << "Gd4 Re5 | "
                                    << " text "
                                    << "[%csl Gd4,Re5] text ";
}

// Checks a full round trip for each row: read, write, read again, then write with the marks
// removed.
void AnnotationsTest::readAndWrite() {
    QFETCH(QString, comment);
    QFETCH(QString, marks);
    QFETCH(QString, text);
    QFETCH(QString, written);

    const MarkedComment read = readMarks(comment.toStdString());
    QCOMPARE(describe(read.marks), marks);
    QCOMPARE(QString::fromStdString(read.text), text);
    // An empty fourth column stands for the comment itself, so a row cannot use it to expect an
    // empty result from a comment that has text.
    QCOMPARE(QString::fromStdString(writeMarks(read)), written.isEmpty() ? comment : written);
    // What is written reads back to the same marks and text.
    const MarkedComment again = readMarks(writeMarks(read));
    QVERIFY(again.marks == read.marks);
    QCOMPARE(QString::fromStdString(again.text), text);
    // Cleared, the comment reads no marks: none is left in the text to appear later.
    MarkedComment cleared = read;
    // Only the marks are emptied. The copy keeps whatever else was read, so writeMarks works from
    // the same comment.
    cleared.marks = {};
    QVERIFY(readMarks(writeMarks(cleared)).marks.empty());
}

// Marks drawn, changed or cleared are written where the commands stood, or first when the
// comment had none; cleared, they take one of their blanks with them.
void AnnotationsTest::editedMarks_data() {
    // The marks are one list split at blanks, without the " | " that describe prints; the length
    // of an entry tells a circle from an arrow.
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("marks"); // "": none
    QTest::addColumn<QString>("written");

    QTest::newRow("new marks, no text") << ""
                                        << "Gd4"
                                        << "[%csl Gd4]";
    // One blank is put between new commands and the text that follows.
    QTest::newRow("new marks before the text") << "Good move"
                                               << "Gd4 Ge2e4"
                                               << "[%csl Gd4][%cal Ge2e4] Good move";
    // This text already begins with a blank, so no second one is added.
    QTest::newRow("new marks beside other commands") << " [%clk 0:01:00]"
                                                     << "Re5"
                                                     << "[%csl Re5] [%clk 0:01:00]";
    // A single circle command gives way to a circle and an arrow command in the same place.
    QTest::newRow("changed in place") << "Here [%csl Gd4] now"
                                      << "Rf7 Bb1b8"
                                      << "Here [%csl Rf7][%cal Bb1b8] now";
    // Removing the command alone would leave two blanks between the words; one of them goes with
    // it.
    QTest::newRow("cleared inside the text") << "Here [%csl Gd4] now"
                                             << ""
                                             << "Here now";
    // Here the blank before the command is the only one, and it goes too.
    QTest::newRow("cleared at the end") << "Here [%csl Gd4]"
                                        << ""
                                        << "Here";
    QTest::newRow("cleared at the start") << "[%csl Gd4] now"
                                          << ""
                                          << "now";
    QTest::newRow("cleared, nothing else") << "[%csl Gd4][%cal Ge2e4]"
                                           << ""
                                           << "";
    // Both commands and the blank between them disappear, and the lone bracket stays as text.
    QTest::newRow("cleared after [") << "[[%csl Gd4] [%csl Re5]"
                                     << ""
                                     << "[";
    // The malformed command counts as text, so clearing the marks does not touch it.
    QTest::newRow("cleared, malformed kept") << "[%csl Gd4] [%csl Gd9]"
                                             << ""
                                             << "[%csl Gd9]";
}

// Reads the comment, swaps its marks for those of the row and compares what is written, as an
// editor of marks would.
void AnnotationsTest::editedMarks() {
    QFETCH(QString, comment);
    QFETCH(QString, marks);
    QFETCH(QString, written);

    MarkedComment edited = readMarks(comment.toStdString());
    edited.marks = {};
    // Skipping empty parts makes an empty column yield no entries, which is how a row asks for
    // cleared marks.
    for (const QString& entry : marks.split(' ', Qt::SkipEmptyParts)) {
        const std::string e = entry.toStdString();
        const auto colour = MarkColour(e[0]);
        // "Gd4" has three characters: a colour and one square. "Ge2e4" has five, with e2 at offset
        // 1 and e4 at offset 3.
        if (e.size() == 3)
            edited.marks.circles.push_back({squareFromText(e.substr(1)), colour});
        else
            edited.marks.arrows.push_back(
                {squareFromText(e.substr(1, 2)), squareFromText(e.substr(3)), colour});
    }
    QCOMPARE(QString::fromStdString(writeMarks(edited)), written);
    // The commands alone must be empty exactly when there are no marks.
    QCOMPARE(QString::fromStdString(markCommands(edited.marks)).isEmpty(), marks.isEmpty());
}

// The main function made here creates no application object, so these tests must not need an event
// loop or widgets.
QTEST_APPLESS_MAIN(AnnotationsTest)
#include "tst_annotations.moc"
