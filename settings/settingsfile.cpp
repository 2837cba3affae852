/*
 * Turns the program's settings into XML text and back. Reading walks the children of a Board2D
 * element and fills a SettingsValues copy, bounding or replacing what it cannot use, then makes
 * the single engine path and the engine list agree. Writing puts out the known elements in a fixed
 * order and then the unknown ones kept from the last read, so an element this reader does not know
 * survives a load and save. Small helpers come in pairs, one parsing and one writing the same text
 * form, so a change to one side needs the same change on the other.
 */
#include "settingsfile.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <limits>

namespace {

// Text that is a whole number gives the nearest value in range, however large; any other
// text gives the fallback.
int boundedNumber(const QString& text, int min, int max, int fallback) {
    // Only ASCII digits with an optional sign pass, with blanks allowed around them. So "12.5",
    // "0x10" and empty text give the fallback, and the conversion below can fail only because the
    // number is too large.
    static const QRegularExpression wholeNumber(QStringLiteral("^\\s*([+-]?)\\d+\\s*$"));
    const QRegularExpressionMatch match = wholeNumber.match(text);
    if (!match.hasMatch()) return fallback;
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    // Twenty nines do not fit 64 bits, so they give max, and the same with a minus sign gives min.
    if (!ok) return match.captured(1) == u"-" ? min : max;
    // Clamped while still 64 bits wide: narrowed first, 4294967297 would become 1 and pass as a
    // value in range.
    return int(std::clamp<qlonglong>(value, min, max));
}

// The check comes first because text that names no colour, empty text included, would otherwise
// make an invalid QColor. Names such as "red" are accepted as well as the "#" forms.
QColor colourOr(const QString& text, const QColor& fallback) {
    return QColor::isValidColorName(text) ? QColor(text) : fallback;
}

// Reads "x,y,width,height", so "10,20,300,200" is a 300 by 200 rectangle at 10,20. A wrong count
// of parts, a part that is not an int, or a size of zero or less gives a null rectangle. Negative
// positions are allowed.
QRect geometryFrom(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4) return {};
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return {};
    }
    // Checked before the rectangle is made: its far edges must be numbers too.
    const auto fits = [](int start, int size) {
        // The sum is made in 64 bits so that it cannot overflow itself. A start of 2147483647 fits
        // with size 1, as the far edge is the start, but not with size 2.
        return size > 0 && qint64(start) + size - 1 <= std::numeric_limits<int>::max();
    };
    // Each position is paired with the size along its own axis: x with width, y with height.
    if (!fits(numbers[0], numbers[2]) || !fits(numbers[1], numbers[3])) return {};
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

// An invalid rectangle becomes empty text. Reading that back finds one part instead of four and
// gives a null rectangle again, so "no geometry" survives the round trip.
QString geometryText(const QRect& rect) {
    if (!rect.isValid()) return {};
    return QStringLiteral("%1,%2,%3,%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// A reader turns a carriage return in text into a line feed, so it is written as a character
// reference, which is read back as it was.
void writeText(QXmlStreamWriter& xml, const QString& name, const QString& value) {
    // Text without a carriage return takes the plain route; the writer escapes markup characters
    // by itself.
    if (!value.contains(QLatin1Char('\r'))) {
        xml.writeTextElement(name, value);
        return;
    }
    xml.writeStartElement(name);
    // Splitting at n carriage returns gives n + 1 parts, with one reference written between
    // neighbours. For "a\rb" the element holds a, the reference, then b; a leading or trailing
    // carriage return only makes an empty part at that end.
    const QStringList parts = value.split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) xml.writeEntityReference(QStringLiteral("#13"));
        if (!parts[i].isEmpty()) xml.writeCharacters(parts[i]);
    }
    xml.writeEndElement();
}

// A time control to play with: "?" is for stored games only.
std::optional<TimeControl> playableControl(const QString& text) {
    // Text that does not parse and the Unknown kind both come back as nothing, which leaves the
    // caller to pick the substitute: the game's control falls back to the default, the person's
    // own control becomes unset.
    const std::optional<TimeControl> control = TimeControl::parse(text);
    if (!control || control->kind() == TimeControl::Kind::Unknown) return std::nullopt;
    return control;
}

// The text of a known element, or nothing when it is longer than a sane value of its kind.
// The reader has the whole text by then: the bound keeps a huge value from going further
// (into a file dialog, a process start, a label).
std::optional<QString> boundedText(QXmlStreamReader& xml, qsizetype maxBytes) {
    // A child element inside a value that should be plain text raises a reader error here, which
    // ends the whole read and makes readSettingsXml report it as incomplete. The size test below
    // converts to UTF-8 only when the length alone cannot decide: with a limit of 100, up to 33
    // units pass at once, 101 fail at once, and only 34 to 100 are converted.
    QString text = xml.readElementText();
    // UTF-8 takes at least one byte a character and at most three a UTF-16 unit.
    if (text.size() > maxBytes || (text.size() * 3 > maxBytes && text.toUtf8().size() > maxBytes))
        return std::nullopt;
    return text;
}

// The element the reader stands on, whole, as XML; the reader is left on its end tag.
// Blank text between elements is left to the writer's own layout.
QString captureElement(QXmlStreamReader& xml) {
    // The reader must already stand on the start tag, since the loop handles the current token
    // before it moves on. For an element a holding an empty b, depth goes 1, 2, 1, 0, and the end
    // tag of a is written before the loop breaks. A reader error also ends the loop, leaving the
    // text partial, so the caller checks hasError before keeping it.
    QString text;
    QXmlStreamWriter out(&text);
    int depth = 0;
    do {
        if (xml.isStartElement()) ++depth;
        if (xml.isEndElement()) --depth;
        if (!(xml.isCharacters() && xml.isWhitespace())) out.writeCurrentToken(xml);
        if (depth == 0) break;
        xml.readNext();
    } while (!xml.atEnd() && !xml.hasError());
    return text;
}

// Writes an element kept by captureElement back in its place among the others.
void writeCaptured(QXmlStreamWriter& xml, const QString& element) {
    QXmlStreamReader in(element);
    while (!in.atEnd()) {
        in.readNext();
        if (in.hasError()) break;
        // The small reader reports a document start and end of its own. Copied over, they would
        // put a second XML declaration inside the settings and close the outer document early.
        if (in.isStartDocument() || in.isEndDocument()) continue;
        if (in.isCharacters() && in.isWhitespace()) continue;
        xml.writeCurrentToken(in);
    }
}

// <engines default="N"><engine><name/><path/><option name="…">value</option>…</engine>…</engines>
EngineList readEngineList(QXmlStreamReader& xml) {
    // A missing or non-numeric default attribute converts to 0, the first entry. The attribute has
    // to be read before the loop, which moves the reader off the start tag.
    EngineList list;
    const auto cut = [](const QString& text) { return text.left(EngineList::MaxTextLength); };
    list.defaultIndex = xml.attributes().value(QStringLiteral("default")).toInt();
    while (xml.readNextStartElement()) {
        // Foreign elements and entries beyond the limit are skipped whole; otherwise the next call
        // would step into their children instead of on to the next sibling.
        if (xml.name() != u"engine" || list.entries.size() >= EngineList::MaxEntries) {
            xml.skipCurrentElement();
            continue;
        }
        EngineEntry entry;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"name") {
                entry.name = cut(xml.readElementText()).simplified();
            } else if (xml.name() == u"path") {
                // Unlike the name, the path is not simplified: runs of blanks can be a real part
                // of a file path.
                entry.path = cut(xml.readElementText());
            } else if (xml.name() == u"option" && entry.options.size() < EngineList::MaxOptions) {
                // The attribute is taken before the text, because readElementText moves the reader
                // on to the end tag, where the attributes are gone.
                const QString option =
                    cut(xml.attributes().value(QStringLiteral("name")).toString()).simplified();
                const QString value = cut(xml.readElementText());
                // The value has been read even when the name is blank, so the reader has passed
                // the element either way and only the pair is dropped.
                if (!option.isEmpty()) entry.options.append({option, value});
            } else {
                xml.skipCurrentElement();
            }
        }
        // Names are how seats and the New game dialog find an entry, so they stay unique.
        entry.name =
            list.uniqueName(entry.name.isEmpty() ? QFileInfo(entry.path).fileName() : entry.name);
        list.entries.append(entry);
    }
    // Checked only now, as the number of kept entries is not known earlier. With three entries, a
    // default of 3 or -1 becomes 0; an empty list also ends with 0, so the index alone does not
    // prove that an entry exists.
    if (list.defaultIndex < 0 || list.defaultIndex >= list.entries.size()) list.defaultIndex = 0;
    return list;
}

// The counterpart of readEngineList: the element and attribute names here must match the ones it
// looks for.
void writeEngineList(QXmlStreamWriter& xml, const EngineList& list) {
    xml.writeStartElement(QStringLiteral("engines"));
    xml.writeAttribute(QStringLiteral("default"), QString::number(list.defaultIndex));
    for (const EngineEntry& entry : list.entries) {
        xml.writeStartElement(QStringLiteral("engine"));
        writeText(xml, QStringLiteral("name"), entry.name);
        writeText(xml, QStringLiteral("path"), entry.path);
        for (const EngineOptionValue& option : entry.options) {
            xml.writeStartElement(QStringLiteral("option"));
            xml.writeAttribute(QStringLiteral("name"), option.name);
            // The same splitting as in writeText, which cannot serve here: it opens and closes the
            // element itself and leaves no moment to add the name attribute.
            if (option.value.contains(QLatin1Char('\r'))) {
                const QStringList parts = option.value.split(QLatin1Char('\r'));
                for (qsizetype i = 0; i < parts.size(); ++i) {
                    if (i > 0) xml.writeEntityReference(QStringLiteral("#13"));
                    if (!parts[i].isEmpty()) xml.writeCharacters(parts[i]);
                }
            } else {
                xml.writeCharacters(option.value);
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

} // namespace

// Makes enginePath and the list's default entry name the same engine. A path that is set wins over
// the default index: with entries /b and /a, default 0 and the path /a, the default becomes 1. A
// path not in the list is added under its file name and made the default. An empty path takes the
// default entry's path.
void joinEnginePath(SettingsValues& values) {
    EngineList& list = values.engines;
    if (!values.enginePath.isEmpty()) {
        const auto held =
            std::find_if(list.entries.begin(), list.entries.end(),
                         [&](const EngineEntry& e) { return e.path == values.enginePath; });
        // The else branch may dereference defaultEntry because a match was found, so the list has
        // entries. Comparing paths before moving the default matters when two entries share one
        // path: the search finds the first, but a default already on the second stays there.
        if (held == list.entries.end()) {
            list.setDefault(list.add(QFileInfo(values.enginePath).fileName(), values.enginePath));
        } else if (list.defaultEntry()->path != values.enginePath) {
            list.setDefault(int(held - list.entries.begin()));
        }
    }
    if (const EngineEntry* chosen = list.defaultEntry()) values.enginePath = chosen->path;
}

namespace {

// Readers compare this text exactly: flags that are off by default test for "1", those on by
// default test for anything but "0". Both tests understand the two forms written here.
QString flag(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// The values passed in are the starting point, and an element absent from the text leaves its
// value as it was. Unusable numbers and colours go to the program's defaults instead, while an
// overlong path or unreadable font keeps the passed value. If an element with a single value
// occurs twice, the later one is applied over the earlier.
SettingsValues readSettingsXml(const QByteArray& text, SettingsValues values, bool* fullyRead) {
    using V = SettingsValues;
    const V defaults;
    bool complete = true;
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        xml.readNextStartElement();
        if (!xml.isStartElement()) continue;
        // Any other element marks the read as incomplete, but the loop then goes on into its
        // children, so a Board2D group nested deeper is still found and read.
        if (xml.name() != u"Board2D") {
            complete = false;
            continue;
        }
        // The passed values may carry elements from an earlier read; without clearing, they would
        // be kept twice and written twice.
        values.unknownElements.clear();
        qsizetype unknownSize = 0;
        // Every branch must leave the reader on the end tag of its own element. Stopping short of
        // it would make the next call meet that end tag, return false and end the loop before the
        // remaining settings.
        while (xml.readNextStartElement()) {
            const auto name = xml.name();
            if (name == u"wSqColor") {
                values.wSqColor = colourOr(xml.readElementText(), defaults.wSqColor);
            } else if (name == u"bSqColor") {
                values.bSqColor = colourOr(xml.readElementText(), defaults.bSqColor);
            } else if (name == u"font") {
                // Parsed into a copy, so the current font changes only when the text is within its
                // limit and fromString accepts it.
                QFont parsed = values.font;
                if (auto text = boundedText(xml, V::MaxTextBytes); text && parsed.fromString(*text))
                    values.font = parsed;
            } else if (name == u"piecePath") {
                if (auto text = boundedText(xml, V::MaxPathBytes)) values.piecePath = *text;
            } else if (name == u"wSqPath") {
                if (auto text = boundedText(xml, V::MaxPathBytes)) values.wSqPath = *text;
            } else if (name == u"bSqPath") {
                if (auto text = boundedText(xml, V::MaxPathBytes)) values.bSqPath = *text;
            } else if (name == u"sWSqColor") {
                values.sWSqColor = xml.readElementText() == u"1";
            } else if (name == u"sBSqColor") {
                values.sBSqColor = xml.readElementText() == u"1";
            } else if (name == u"enginePath") {
                if (auto text = boundedText(xml, V::MaxPathBytes)) values.enginePath = *text;
            } else if (name == u"depth") {
                values.depth =
                    boundedNumber(xml.readElementText(), V::MinDepth, V::MaxDepth, defaults.depth);
            } else if (name == u"time") {
                values.time =
                    boundedNumber(xml.readElementText(), V::MinTime, V::MaxTime, defaults.time);
            } else if (name == u"language") {
                if (auto text = boundedText(xml, V::MaxTextBytes)) values.language = *text;
            } else if (name == u"playerSide") {
                values.humanPlaysWhite = xml.readElementText() != u"black";
            } else if (name == u"limitStrength") {
                values.strength.limited = xml.readElementText() == u"1";
            } else if (name == u"elo") {
                values.strength.elo = boundedNumber(xml.readElementText(), V::MinElo, V::MaxElo,
                                                    defaults.strength.elo);
            } else if (name == u"skillLevel") {
                values.strength.skillLevel =
                    boundedNumber(xml.readElementText(), V::MinSkillLevel, V::MaxSkillLevel,
                                  defaults.strength.skillLevel);
            } else if (name == u"windowGeometry") {
                values.windowGeometry = geometryFrom(xml.readElementText());
            } else if (name == u"alwaysQueen") {
                // On unless the file says "0", as it is by default.
                values.alwaysQueen = xml.readElementText() != u"0";
            } else if (name == u"timeControl") {
                values.timeControl =
                    playableControl(xml.readElementText()).value_or(defaults.timeControl);
            } else if (name == u"personTimeControl") {
                // Empty, or not a control to play with: the same as the game's.
                values.personTimeControl = playableControl(xml.readElementText());
            } else if (name == u"playOnAfterFlag") {
                values.playOnAfterFlag = xml.readElementText() == u"1";
            } else if (name == u"animation") {
                values.animation = xml.readElementText() != u"0";
            } else if (name == u"sound") {
                values.sound = xml.readElementText() != u"0";
            } else if (name == u"soundVolume") {
                values.soundVolume = boundedNumber(xml.readElementText(), V::MinVolume,
                                                   V::MaxVolume, defaults.soundVolume);
            } else if (name == u"engines") {
                values.engines = readEngineList(xml);
            } else if (name == u"uiLanguage") {
                const QString language = xml.readElementText().trimmed();
                // The comparison is exact after trimming: "de" is kept, while "DE" or "fr" gives
                // an empty string.
                values.uiLanguage = language == u"en" || language == u"de" ? language : QString();
            } else if (name == u"analysisLines") {
                values.analysisLines =
                    boundedNumber(xml.readElementText(), V::MinAnalysisLines, V::MaxAnalysisLines,
                                  defaults.analysisLines);
            } else if (name == u"showBestMoveArrow") {
                values.showBestMoveArrow = xml.readElementText() != u"0";
            } else if (name == u"showEvalBar") {
                values.showEvalBar = xml.readElementText() != u"0";
            } else if (name == u"analysisPanes") {
                // Base64 of the splitter's own state; anything else gives the default sizes.
                const auto state =
                    QByteArray::fromBase64Encoding(xml.readElementText().trimmed().toLatin1(),
                                                   QByteArray::AbortOnBase64DecodingErrors);
                // The abort option makes one illegal character fail the whole decode instead of
                // being skipped, so damaged text cannot yield a shifted state. The limit applies
                // to the decoded bytes.
                values.analysisPanes = state && state.decoded.size() <= V::MaxPaneStateBytes
                                           ? state.decoded
                                           : QByteArray();
            } else if (name == u"reviewMoveTimeMs") {
                values.reviewMoveTimeMs =
                    boundedNumber(xml.readElementText(), V::MinReviewMoveTimeMs,
                                  V::MaxReviewMoveTimeMs, defaults.reviewMoveTimeMs);
            } else if (name == u"windowLayout") {
                // Base64 of the window's own state; anything else gives the default layout.
                const auto state =
                    QByteArray::fromBase64Encoding(xml.readElementText().trimmed().toLatin1(),
                                                   QByteArray::AbortOnBase64DecodingErrors);
                values.windowLayout = state && state.decoded.size() <= V::MaxLayoutBytes
                                          ? state.decoded
                                          : QByteArray();
            } else {
                // A newer version's element: kept whole for writing back, and the reading goes
                // on after it.
                const QString element = captureElement(xml);
                // Dropped elements count too, so once the total passes the limit, every later
                // unknown element is dropped as well. Each drop marks the read as incomplete,
                // which tells the caller that writing these values back would lose something.
                unknownSize += element.size();
                if (unknownSize <= V::MaxUnknownBytes && !xml.hasError())
                    values.unknownElements << element;
                else
                    complete = false;
            }
        }
    }
    // Done after the loop because enginePath and engines may come in either order in the text, and
    // joining needs both.
    joinEnginePath(values);
    // The reader reports the end of the file after the group as a premature end; a file cut
    // short holds no more than was read either.
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        complete = false;
    // The pointer may be null for callers that do not need the answer. A known value that was
    // replaced or ignored does not make the read incomplete.
    if (fullyRead) *fullyRead = complete;
    return values;
}

QByteArray writeSettingsXml(const SettingsValues& values) {
    QByteArray text;
    QXmlStreamWriter xml(&text);
    // The line breaks and indents this adds are blank text between elements. The reading loops
    // pass over it and captureElement leaves it out, so repeated saves do not pile up blanks.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Board2D"));
    writeText(xml, QStringLiteral("wSqColor"), values.wSqColor.name());
    writeText(xml, QStringLiteral("bSqColor"), values.bSqColor.name());
    writeText(xml, QStringLiteral("font"), values.font.toString());
    writeText(xml, QStringLiteral("piecePath"), values.piecePath);
    writeText(xml, QStringLiteral("wSqPath"), values.wSqPath);
    writeText(xml, QStringLiteral("bSqPath"), values.bSqPath);
    writeText(xml, QStringLiteral("sWSqColor"), flag(values.sWSqColor));
    writeText(xml, QStringLiteral("sBSqColor"), flag(values.sBSqColor));
    // Here the list decides and enginePath is only the substitute for a list without a default
    // entry, the reverse of joinEnginePath. The path and the default index written therefore
    // agree, and the next read does not move the default.
    const EngineEntry* chosen = values.engines.defaultEntry();
    writeText(xml, QStringLiteral("enginePath"), chosen ? chosen->path : values.enginePath);
    writeText(xml, QStringLiteral("depth"), QString::number(values.depth));
    writeText(xml, QStringLiteral("time"), QString::number(values.time));
    writeText(xml, QStringLiteral("language"), values.language);
    // Later additions follow the original twelve, which older readers stop after.
    writeText(xml, QStringLiteral("playerSide"),
              values.humanPlaysWhite ? QStringLiteral("white") : QStringLiteral("black"));
    writeText(xml, QStringLiteral("limitStrength"), flag(values.strength.limited));
    writeText(xml, QStringLiteral("elo"), QString::number(values.strength.elo));
    writeText(xml, QStringLiteral("skillLevel"), QString::number(values.strength.skillLevel));
    writeText(xml, QStringLiteral("windowGeometry"), geometryText(values.windowGeometry));
    writeText(xml, QStringLiteral("alwaysQueen"), flag(values.alwaysQueen));
    writeText(xml, QStringLiteral("timeControl"), values.timeControl.text());
    // An unset control still gets an element, an empty one, so that reading it clears any control
    // in the values the read starts from.
    writeText(xml, QStringLiteral("personTimeControl"),
              values.personTimeControl ? values.personTimeControl->text() : QString());
    writeText(xml, QStringLiteral("playOnAfterFlag"), flag(values.playOnAfterFlag));
    writeText(xml, QStringLiteral("animation"), flag(values.animation));
    writeText(xml, QStringLiteral("sound"), flag(values.sound));
    writeText(xml, QStringLiteral("soundVolume"), QString::number(values.soundVolume));
    writeEngineList(xml, values.engines);
    writeText(xml, QStringLiteral("uiLanguage"), values.uiLanguage);
    writeText(xml, QStringLiteral("analysisLines"), QString::number(values.analysisLines));
    writeText(xml, QStringLiteral("showBestMoveArrow"), flag(values.showBestMoveArrow));
    writeText(xml, QStringLiteral("showEvalBar"), flag(values.showEvalBar));
    // Cut before encoding, because the reader counts decoded bytes; Base64 turns 3 bytes into 4
    // characters, so a limit on the text would not match.
    writeText(xml, QStringLiteral("analysisPanes"),
              QString::fromLatin1(values.analysisPanes.left(SettingsValues::MaxPaneStateBytes).toBase64()));
    writeText(xml, QStringLiteral("reviewMoveTimeMs"), QString::number(values.reviewMoveTimeMs));
    writeText(xml, QStringLiteral("windowLayout"),
              QString::fromLatin1(
                  values.windowLayout.left(SettingsValues::MaxLayoutBytes).toBase64()));
    // Written inside the group, after the known elements and in the order they were read, which
    // keeps the position of the known ones fixed.
    for (const QString& element : values.unknownElements) writeCaptured(xml, element);
    xml.writeEndElement();
    xml.writeEndDocument();
    return text;
}
