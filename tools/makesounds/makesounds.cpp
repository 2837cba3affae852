// quorvel-makesounds: synthesises Quorvel's sounds into small WAV files.
//
// Every sound is made here from first principles, nothing sampled: a piece set down is a short
// knock, an impulse ringing a few damped modes of a wooden body (a low thump, the body's main
// mode and two quicker, higher ones) with a brief filtered click on top; the bright parts are
// weighted by how hard the piece lands. Chimes are decaying sines tuned like a marimba bar
// (a fundamental with a weaker partial four times above it). Everything passes a gentle
// low-pass and a high-pass against a DC offset, is faded in and out, and is normalised to a
// peak well below full scale, so nothing clips.
//
//   move      a soft wooden "tock"
//   capture   a sharper knock and a softer one just after it: the piece lands on the taken one
//   castle    two soft knocks, king then rook
//   check     a knock under a short, clear chime
//   end       a rising four-note chime
//   lowtime   two quiet beeps
//
// Output: 16-bit PCM, mono, 44.1 kHz. Deterministic: the noise comes from a fixed seed.
//
// Usage: quorvel-makesounds <sounds-dir>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr double Pi = std::numbers::pi;

using Samples = std::vector<double>;

// A small fixed-seed generator (xorshift), so every run writes the same bytes.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 1u) {}
    // Uniform in [-1, 1).
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state;
};

Samples silence(double seconds) {
    return Samples(std::size_t(std::lround(seconds * Rate)), 0.0);
}

// A decaying sine: amplitude × e^(−t/decay) × sin(2πft) from `at` seconds, risen to over
// `attack` seconds along a raised cosine, so that even a high partial starts without a click.
void addMode(Samples& out, double at, double frequency, double amplitude, double decay,
             double attack) {
    const auto start = std::size_t(std::lround(at * Rate));
    for (std::size_t i = start; i < out.size(); ++i) {
        const double t = double(i - start) / Rate;
        double envelope = std::exp(-t / decay);
        if (envelope < 1e-5) break;
        if (t < attack) envelope *= 0.5 - 0.5 * std::cos(Pi * t / attack);
        out[i] += amplitude * envelope * std::sin(2.0 * Pi * frequency * t);
    }
}

// A click: noise under a fast exponential, smoothed by a one-pole low-pass at `cutoff`.
void addClick(Samples& out, double at, double amplitude, double decay, double cutoff,
              Noise& noise) {
    const auto start = std::size_t(std::lround(at * Rate));
    const double a = std::exp(-2.0 * Pi * cutoff / Rate);
    double state = 0.0;
    for (std::size_t i = start; i < out.size(); ++i) {
        const double t = double(i - start) / Rate;
        const double envelope = std::exp(-t / decay);
        if (envelope < 1e-5) break;
        state = (1.0 - a) * noise.next() + a * state;
        out[i] += amplitude * envelope * state;
    }
}

// A piece set down on the board. pitch scales every mode (a larger piece or a harder board is
// higher); hardness (0..1) weights the upper modes and the click, which is what makes a knock
// sound sharp rather than soft.
void addKnock(Samples& out, double at, double gain, double pitch, double hardness, Noise& noise) {
    struct Mode {
        double frequency;
        double amplitude;
        double decay;
        double hardnessWeight; // how much of the amplitude depends on hardness
    };
    static constexpr Mode modes[] = {
        {170.0, 0.55, 0.022, 0.0},  // the board's thump
        {560.0, 1.00, 0.016, 0.0},  // the body's main mode
        {1370.0, 0.45, 0.007, 0.8}, // a quicker, higher mode
        {2730.0, 0.25, 0.004, 1.0}, // the brightest, shortest
    };
    for (const Mode& m : modes) {
        const double weight = 1.0 - m.hardnessWeight * (1.0 - hardness);
        addMode(out, at, m.frequency * pitch, gain * m.amplitude * weight, m.decay, 0.0003);
    }
    addClick(out, at, gain * (0.15 + 0.45 * hardness), 0.0012, 2500.0 + 3500.0 * hardness, noise);
}

// A bar tuned like a marimba's: the fundamental and weaker partials four and ten times above
// it that die sooner, struck with a soft mallet (a few milliseconds' rise).
void addChime(Samples& out, double at, double frequency, double gain, double decay) {
    addMode(out, at, frequency, gain, decay, 0.004);
    addMode(out, at, frequency * 4.0, gain * 0.18, decay * 0.25, 0.003);
    addMode(out, at, frequency * 10.0, gain * 0.04, decay * 0.06, 0.002);
}

// A sine with raised-cosine edges: no click at either end.
void addBeep(Samples& out, double at, double frequency, double gain, double length) {
    const auto start = std::size_t(std::lround(at * Rate));
    const auto count = std::size_t(std::lround(length * Rate));
    const double edge = 0.012 * Rate;
    for (std::size_t k = 0; k < count && start + k < out.size(); ++k) {
        const double fromEdge = std::min<double>(double(k), double(count - 1 - k));
        const double envelope = fromEdge >= edge ? 1.0 : 0.5 - 0.5 * std::cos(Pi * fromEdge / edge);
        const double t = double(k) / Rate;
        out[start + k] +=
            gain * envelope *
            (std::sin(2.0 * Pi * frequency * t) + 0.12 * std::sin(2.0 * Pi * 2.0 * frequency * t));
    }
}

// One-pole low-pass and high-pass, then fades at both ends, then the peak set to `peak`.
void finish(Samples& out, double peak, double lowPass = 7000.0) {
    const double a = std::exp(-2.0 * Pi * lowPass / Rate);
    double low = 0.0;
    for (double& s : out) s = low = (1.0 - a) * s + a * low;
    // High-pass at 30 Hz: y[n] = r (y[n-1] + x[n] − x[n-1]).
    const double r = std::exp(-2.0 * Pi * 30.0 / Rate);
    double previousIn = 0.0;
    double previousOut = 0.0;
    for (double& s : out) {
        const double y = r * (previousOut + s - previousIn);
        previousIn = s;
        s = previousOut = y;
    }
    const std::size_t fadeIn = std::min<std::size_t>(out.size(), Rate / 2000); // 0.5 ms
    for (std::size_t i = 0; i < fadeIn; ++i) out[i] *= double(i) / fadeIn;
    // The last 15 %, at most 80 ms: whatever still rings dies away rather than stopping.
    const std::size_t fadeOut = std::min<std::size_t>(out.size() * 15 / 100, Rate * 8 / 100);
    for (std::size_t i = 0; i < fadeOut; ++i) out[out.size() - 1 - i] *= double(i) / fadeOut;

    double highest = 0.0;
    for (double s : out) highest = std::max(highest, std::abs(s));
    if (highest > 0.0)
        for (double& s : out) s *= peak / highest;
}

Samples moveSound(Noise& noise) {
    Samples s = silence(0.16);
    addKnock(s, 0.0, 1.0, 1.0, 0.25, noise);
    finish(s, 0.55);
    return s;
}

Samples captureSound(Noise& noise) {
    Samples s = silence(0.20);
    addKnock(s, 0.0, 1.0, 1.18, 0.9, noise);
    addKnock(s, 0.055, 0.7, 1.0, 0.45, noise);
    finish(s, 0.68, 9000.0);
    return s;
}

Samples castleSound(Noise& noise) {
    Samples s = silence(0.26);
    addKnock(s, 0.0, 0.9, 1.04, 0.3, noise);
    addKnock(s, 0.11, 0.85, 0.94, 0.3, noise);
    finish(s, 0.55);
    return s;
}

Samples checkSound(Noise& noise) {
    Samples s = silence(0.42);
    addKnock(s, 0.0, 0.8, 1.05, 0.5, noise);
    addChime(s, 0.012, 987.77, 0.9, 0.11); // B5
    finish(s, 0.55, 9000.0);
    return s;
}

Samples endSound() {
    Samples s = silence(0.72);
    const double notes[] = {523.25, 659.26, 783.99, 1046.50}; // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) addChime(s, 0.1 * i, notes[i], i == 3 ? 1.0 : 0.8, 0.16);
    finish(s, 0.5, 8000.0);
    return s;
}

Samples lowTimeSound() {
    Samples s = silence(0.30);
    addBeep(s, 0.0, 880.0, 1.0, 0.08);  // A5
    addBeep(s, 0.16, 880.0, 1.0, 0.08); // the same again
    finish(s, 0.35, 6000.0);
    return s;
}

// 16-bit PCM with triangular dither; fails on anything that would clip.
bool toPcm(const Samples& samples, QByteArray& pcm, Noise& noise) {
    pcm.resize(qsizetype(samples.size() * 2));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double value = samples[i] * 32767.0 + 0.5 * (noise.next() + noise.next());
        const long rounded = std::lround(value);
        if (rounded > 32767 || rounded < -32768) return false;
        qToLittleEndian(std::int16_t(rounded), pcm.data() + 2 * i);
    }
    return true;
}

QByteArray wavFile(const QByteArray& pcm) {
    QByteArray file;
    const auto u32 = [&file](std::uint32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        file.append(b, 4);
    };
    const auto u16 = [&file](std::uint16_t v) {
        char b[2];
        qToLittleEndian(v, b);
        file.append(b, 2);
    };
    file.append("RIFF");
    u32(std::uint32_t(36 + pcm.size()));
    file.append("WAVE");
    file.append("fmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(Rate);
    u32(Rate * 2); // bytes per second
    u16(2);        // bytes per frame
    u16(16);       // bits per sample
    file.append("data");
    u32(std::uint32_t(pcm.size()));
    file.append(pcm);
    return file;
}

bool write(const QString& path, const Samples& samples, Noise& noise) {
    QByteArray pcm;
    if (!toPcm(samples, pcm, noise)) {
        std::fprintf(stderr, "quorvel-makesounds: %s would clip\n", qPrintable(path));
        return false;
    }
    const QByteArray bytes = wavFile(pcm);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "quorvel-makesounds: cannot write %s\n", qPrintable(path));
        return false;
    }
    double peak = 0.0;
    for (double s : samples) peak = std::max(peak, std::abs(s));
    std::printf("%-12s %6lld bytes  %4.0f ms  peak %5.1f dBFS\n",
                qPrintable(QFileInfo(path).fileName()), static_cast<long long>(bytes.size()),
                1000.0 * double(samples.size()) / Rate, 20.0 * std::log10(peak));
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvel-makesounds"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Synthesises Quorvel's sounds as 16-bit mono WAV files."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("sounds-dir"),
                                 QStringLiteral("Where the WAV files go (media/sounds)."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }
    const QDir dir(parser.positionalArguments().front());
    if (!QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "quorvel-makesounds: cannot create %s\n", qPrintable(dir.path()));
        return 1;
    }

    Noise noise(20240611u);
    const bool ok =
        write(dir.filePath(QStringLiteral("move.wav")), moveSound(noise), noise) &&
        write(dir.filePath(QStringLiteral("capture.wav")), captureSound(noise), noise) &&
        write(dir.filePath(QStringLiteral("castle.wav")), castleSound(noise), noise) &&
        write(dir.filePath(QStringLiteral("check.wav")), checkSound(noise), noise) &&
        write(dir.filePath(QStringLiteral("end.wav")), endSound(), noise) &&
        write(dir.filePath(QStringLiteral("lowtime.wav")), lowTimeSound(), noise);
    return ok ? 0 : 1;
}
