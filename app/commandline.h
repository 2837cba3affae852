#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// What the command line asks for: a game file to open or a position to start from, or an
// answer printed without a window (help, version, a mistake).
//
//   quorvel [FILE]          the game file (PGN) or position file (FEN) opens at start
//   quorvel --fen "FEN"     the game starts from that position
//   quorvel --help | -h     usage on standard output, exit code 0
//   quorvel --version | -v  name and version on standard output, exit code 0
//
// An unknown option, a missing value or more than one file or position is a mistake: a
// message on standard error and exit code 2. The toolkit's own options (-platform, -style,
// -reverse …) are let through for QApplication.
class CommandLine {
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    enum class Action { Run, Help, Version, Mistake };

    // Reads the arguments, the program's name first. The texts come from the translation
    // installed when this is called, and the usage line names the application's first argument.
    static CommandLine parse(const QStringList& arguments);

    // Prints the answer of Help, Version or Mistake and gives the exit code (0, 0, 2).
    int answer() const;

    Action action = Action::Run;
    QString file;
    QString fen;
    // The text Help, Version or Mistake prints.
    QString text;
};
