// TimeControl text and the [%clk] command. An accepted control is within the bounds, writes a
// text that reads back as the same control and writes again the same, and has a description.
// A clock read from a comment is within its bounds, and written back it reads as the same time
// to the unit written (a tenth under ten seconds, else a second).

#include "fuzzcheck.h"

#include "pgnclock.h"
#include "timecontrol.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    QString reason;
    if (const std::optional<TimeControl> control = TimeControl::parse(text, &reason)) {
        const QString written = control->text();
        FUZZ_CHECK(control->isValid(), "read: " + written.toStdString());
        const std::optional<TimeControl> again = TimeControl::parse(written);
        FUZZ_CHECK(again && *again == *control && again->text() == written,
                   "input '" + text.toStdString() + "' written '" + written.toStdString() + "'");
        FUZZ_CHECK(written.size() <= text.trimmed().size() && !control->description().isEmpty(),
                   "written '" + written.toStdString() + "'");
    } else {
        FUZZ_CHECK(!reason.isEmpty(), "refused without a reason: '" + text.toStdString() + "'");
    }

    if (const std::optional<qint64> ms = clkFromComment(bytes)) {
        constexpr qint64 Max = (qint64(MaxClkHours) * 3600 + 59 * 60 + 59) * 1000 + 999;
        FUZZ_CHECK(*ms >= 0 && *ms <= Max, std::to_string(*ms));
        const std::string command = clkCommand(*ms);
        const std::optional<qint64> back = clkFromComment(command);
        const qint64 unit = *ms < 10'000 ? 100 : 1000;
        FUZZ_CHECK(back && *back == *ms / unit * unit, std::to_string(*ms) + " written " + command +
                                                           " read " +
                                                           std::to_string(back.value_or(-1)));
    }
    return 0;
}
