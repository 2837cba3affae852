// The settings file reader. Whatever it makes of the bytes, writing those values and
// reading them back must give the same values (a colour as it is stored: #rrggbb), the
// numbers within their ranges, the written file fully read, and writing them again the same
// bytes.

#include "fuzzcheck.h"

#include "settingsfile.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string text(const QString& s) {
    return s.toStdString();
}

// Puts nearly all the settings on one line for the failure messages of the checks below. The two
// byte arrays go out as Base64, since they may hold bytes that do not print. A setting added to
// SettingsValues belongs here, in sameStored and in unlikely, or the round trip does not cover it.
std::string show(const SettingsValues& v) {
    // The flags print as 0 or 1. A personTimeControl that is not set prints as "(same)", so it can
    // be told from one whose text is empty.
    return "wSqColor " + text(v.wSqColor.name()) + ", bSqColor " + text(v.bSqColor.name()) +
           ", font '" + text(v.font.toString()) + "', piecePath '" + text(v.piecePath) +
           "', wSqPath '" + text(v.wSqPath) + "', bSqPath '" + text(v.bSqPath) + "', sWSqColor " +
           std::to_string(v.sWSqColor) + ", sBSqColor " + std::to_string(v.sBSqColor) +
           ", enginePath '" + text(v.enginePath) + "', depth " + std::to_string(v.depth) +
           ", time " + std::to_string(v.time) + ", language '" + text(v.language) +
           "', humanPlaysWhite " + std::to_string(v.humanPlaysWhite) + ", limited " +
           std::to_string(v.strength.limited) + ", elo " + std::to_string(v.strength.elo) +
           ", skillLevel " + std::to_string(v.strength.skillLevel) + ", windowGeometry " +
           std::to_string(v.windowGeometry.x()) + "," + std::to_string(v.windowGeometry.y()) + "," +
           std::to_string(v.windowGeometry.width()) + "," +
           std::to_string(v.windowGeometry.height()) + ", alwaysQueen " +
           std::to_string(v.alwaysQueen) + ", timeControl '" + text(v.timeControl.text()) +
           "', personTimeControl '" +
           (v.personTimeControl ? text(v.personTimeControl->text()) : std::string("(same)")) +
           "', playOnAfterFlag " + std::to_string(v.playOnAfterFlag) + ", animation " +
           std::to_string(v.animation) + ", sound " + std::to_string(v.sound) + ", soundVolume " +
           std::to_string(v.soundVolume) + ", analysisLines " + std::to_string(v.analysisLines) +
           ", showBestMoveArrow " + std::to_string(v.showBestMoveArrow) + ", showEvalBar " +
           std::to_string(v.showEvalBar) + ", analysisPanes " +
           v.analysisPanes.toBase64().toStdString() + ", reviewMoveTimeMs " +
           std::to_string(v.reviewMoveTimeMs) + ", windowLayout " +
           v.windowLayout.toBase64().toStdString();
}

// Equality as the file can keep it, not as the objects hold it. QColor::name() drops the alpha, so
// #80ff0000 and #ff0000 both give "#ff0000" and count as equal, and fonts are compared by their
// text form. Of unknownElements only the number is compared; their content is left to the byte
// comparison of the two written files.
bool sameStored(const SettingsValues& a, const SettingsValues& b) {
    return a.wSqColor.name() == b.wSqColor.name() && a.bSqColor.name() == b.bSqColor.name() &&
           a.font.toString() == b.font.toString() && a.piecePath == b.piecePath &&
           a.wSqPath == b.wSqPath && a.bSqPath == b.bSqPath && a.sWSqColor == b.sWSqColor &&
           a.sBSqColor == b.sBSqColor && a.enginePath == b.enginePath && a.depth == b.depth &&
           a.time == b.time && a.language == b.language && a.humanPlaysWhite == b.humanPlaysWhite &&
           a.strength == b.strength && a.windowGeometry == b.windowGeometry &&
           a.alwaysQueen == b.alwaysQueen && a.timeControl == b.timeControl &&
           a.personTimeControl == b.personTimeControl && a.playOnAfterFlag == b.playOnAfterFlag &&
           a.animation == b.animation && a.sound == b.sound && a.soundVolume == b.soundVolume &&
           a.analysisLines == b.analysisLines && a.showBestMoveArrow == b.showBestMoveArrow &&
           a.showEvalBar == b.showEvalBar && a.analysisPanes == b.analysisPanes &&
           a.reviewMoveTimeMs == b.reviewMoveTimeMs && a.windowLayout == b.windowLayout &&
           a.unknownElements.size() == b.unknownElements.size();
}

// Values that no element of a written file leaves in place.
SettingsValues unlikely() {
    // A field left out below would keep its default, and an element missing from the written file
    // would then go unnoticed whenever the input gave the default too.
    SettingsValues v;
    v.wSqColor = QColor(1, 2, 3);
    v.bSqColor = QColor(4, 5, 6);
    v.font = QFont(QStringLiteral("Unlikely"), 77);
    v.piecePath = v.wSqPath = v.bSqPath = v.enginePath = v.language = QStringLiteral("unset");
    // A flag has only two values, so a missing element shows up only for inputs that gave the
    // opposite of what is set here.
    v.sWSqColor = v.sBSqColor = true;
    // If depth were not written, the second read would keep -12345 and differ from the first
    // read's depth, which has passed its range check.
    v.depth = v.time = -12345;
    v.humanPlaysWhite = false;
    v.strength = {true, -777, -777};
    v.windowGeometry = QRect(-9, -9, 3, 3);
    v.alwaysQueen = false;
    v.timeControl = TimeControl::hourglass(7);
    // Set, not left empty: when the first read has no personTimeControl, the comparison holds only
    // if reading the written file clears this one.
    v.personTimeControl = TimeControl::fischer(11, 13);
    v.playOnAfterFlag = true;
    v.animation = v.sound = false;
    v.soundVolume = -12345;
    v.analysisLines = -12345;
    v.showBestMoveArrow = v.showEvalBar = false;
    // Not empty, so an empty array has to survive the round trip as well and replace this text.
    v.analysisPanes = "unset";
    v.reviewMoveTimeMs = -12345;
    v.windowLayout = "unset";
    return v;
}

} // namespace

// libFuzzer calls this once, before the first input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Must come before the application object, which picks its platform plugin while it is
    // constructed. "offscreen" needs no display; a platform already named in the environment is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The toolkit warns about every colour it cannot parse; the checks say what matters.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // Static, so one object serves every input. QGuiApplication keeps a reference to the argument
    // count, so it is given the caller's own variable and not a local copy, which would be gone
    // after the return.
    static QGuiApplication app(*argc, *argv); // the fonts need it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The size is passed explicitly, so zero bytes within the input do not cut it short.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const SettingsValues first = readSettingsXml(bytes, SettingsValues{});
    using V = SettingsValues;
    // Bounds are inclusive. The byte arrays have only an upper limit, so empty ones pass, and a
    // personTimeControl that is not set passes before it would be dereferenced. The defaults
    // handed to the reader have to meet these conditions too.
    FUZZ_CHECK(first.depth >= V::MinDepth && first.depth <= V::MaxDepth &&
                   first.time >= V::MinTime && first.time <= V::MaxTime &&
                   first.strength.elo >= V::MinElo && first.strength.elo <= V::MaxElo &&
                   first.strength.skillLevel >= V::MinSkillLevel &&
                   first.strength.skillLevel <= V::MaxSkillLevel &&
                   first.soundVolume >= V::MinVolume && first.soundVolume <= V::MaxVolume &&
                   first.analysisLines >= V::MinAnalysisLines &&
                   first.analysisLines <= V::MaxAnalysisLines &&
                   first.analysisPanes.size() <= V::MaxPaneStateBytes &&
                   first.reviewMoveTimeMs >= V::MinReviewMoveTimeMs &&
                   first.reviewMoveTimeMs <= V::MaxReviewMoveTimeMs &&
                   first.windowLayout.size() <= V::MaxLayoutBytes &&
                   first.wSqColor.isValid() && first.bSqColor.isValid() &&
                   first.timeControl.isValid() &&
                   first.timeControl.kind() != TimeControl::Kind::Unknown &&
                   (!first.personTimeControl ||
                    (first.personTimeControl->isValid() &&
                     first.personTimeControl->kind() != TimeControl::Kind::Unknown)),
               show(first));
    // The limit counts UTF-8 bytes, while the message gives QString characters: three times "é" is
    // 3 characters but 6 bytes.
    for (const QString* path : {&first.piecePath, &first.wSqPath, &first.bSqPath, &first.enginePath})
        FUZZ_CHECK(path->toUtf8().size() <= V::MaxPathBytes, "a path of " +
                                                                 std::to_string(path->size()) +
                                                                 " characters taken");
    FUZZ_CHECK(first.language.toUtf8().size() <= V::MaxTextBytes, "a long language taken");
    const QByteArray written = writeSettingsXml(first);
    // Starts as false, so the check passes only if the reader sets it.
    bool fullyRead = false;
    const SettingsValues second = readSettingsXml(written, unlikely(), &fullyRead);
    // What was written holds nothing unreadable, or the next write would be refused.
    FUZZ_CHECK(fullyRead, "written:\n" + written.toStdString());
    FUZZ_CHECK(sameStored(first, second), "read:      " + show(first) +
                                              "\n  read back: " + show(second) + "\n  written:\n" +
                                              written.toStdString());
    // Written from the second values, not the first, so this also catches differences that
    // sameStored lets through, such as unknown elements equal in number but changed in content or
    // order.
    const QByteArray again = writeSettingsXml(second);
    FUZZ_CHECK(again == written,
               "written:\n" + written.toStdString() + "\n  written again:\n" + again.toStdString());
    return 0;
}
