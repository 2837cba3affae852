/*
 * Turns the argument list into one result: a normal run with at most a file or a position, or an
 * answer with its text ready. Parsing prints nothing and does not end the program; the caller
 * looks at the action and calls answer for the output and the exit code. The checks run in a fixed
 * order, with parser errors first, then help, version and finally the rules for files and
 * positions.
 */
#include "commandline.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <cstdio>

namespace {

// QApplication takes these from the command line itself (it removes them before the window
// exists); they only need to be recognised here.
const char* const toolkitOptionsWithValue[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry", "geometry",
    "qwindowicon", "qwindowtitle",       "title",         "session", "display",         "style",
    "stylesheet",  "qmljsdebugger"};
// Kept apart from the options above because these take no value: declared with one, "-reverse
// game.pgn" would swallow the file name.
const char* const toolkitFlags[] = {"reverse", "widgetcount", "nograb", "dograb"};

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments) {
    QCommandLineParser parser;
    // "-platform xcb" as the toolkit writes its options, not "-p -l -a …".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        tr("Quorvel, a chess program: play against a person at the same board or against a "
           "UCI chess engine."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  tr("Shows this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     tr("Shows the version and exits."));
    const QCommandLineOption fen(QStringLiteral("fen"),
                                 tr("Starts the game from this position, written in FEN."),
                                 QStringLiteral("FEN"));
    parser.addOptions({help, version, fen});
    // The value name makes the parser take the next argument as the option's value. Without it,
    // "xcb" in "-platform xcb" would count as a file to open.
    for (const char* name : toolkitOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : toolkitFlags) {
        QCommandLineOption option(QString::fromLatin1(name), QString());
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.addPositionalArgument(QStringLiteral("file"),
                                 tr("A game file (PGN) or position file (FEN) to open."),
                                 QStringLiteral("[file]"));

    CommandLine line;
    // Fills the result captured by reference and returns a copy, so each check can report and
    // leave in one statement.
    const auto mistake = [&](const QString& what) {
        // The program's name is the first argument; the fixed name covers an empty list.
        const QString program = arguments.isEmpty() ? QStringLiteral("quorvel") : arguments.front();
        line.action = Action::Mistake;
        line.text = what + QLatin1Char('\n') +
                    tr("Try \"%1 --help\" for the options.").arg(program) + QLatin1Char('\n');
        return line;
    };
    // parse only reports failure, whereas the parser's process would print and exit by itself. As
    // this comes first, an unknown option is a mistake even beside --help.
    if (!parser.parse(arguments)) return mistake(parser.errorText());
    // Tested before the version, so help wins when both are given.
    if (parser.isSet(help)) {
        line.action = Action::Help;
        line.text = parser.helpText();
        return line;
    }
    if (parser.isSet(version)) {
        line.action = Action::Version;
        line.text = QCoreApplication::applicationName() + QLatin1Char(' ') +
                    QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return line;
    }
    const QStringList files = parser.positionalArguments();
    // All values are fetched, not just the last one, so that a repeated --fen can be noticed and
    // refused.
    const QStringList fens = parser.values(fen);
    if (files.size() > 1) return mistake(tr("Give one file at most."));
    if (fens.size() > 1) return mistake(tr("Give one position at most."));
    if (!files.isEmpty() && !fens.isEmpty())
        return mistake(tr("Give either a file or a position, not both."));
    // An empty argument, as a shell passes for "", still counts as a file, so it is refused here
    // instead of looking like no file at all.
    if (!files.isEmpty() && files.front().isEmpty()) return mistake(tr("The file name is empty."));
    if (!fens.isEmpty() && fens.front().trimmed().isEmpty())
        return mistake(tr("The position after --fen is empty."));
    // After the checks above at most one of the two is set; with neither, the action stays Run and
    // both texts are empty.
    if (!files.isEmpty()) line.file = files.front();
    if (!fens.isEmpty()) line.fen = fens.front();
    return line;
}

int CommandLine::answer() const {
    // Converted to the system's local encoding, which is what a terminal expects, and written by
    // byte count.
    const QByteArray bytes = text.toLocal8Bit();
    std::FILE* stream = action == Action::Mistake ? stderr : stdout;
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
    return action == Action::Mistake ? 2 : 0;
}
