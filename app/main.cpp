#include "apppaths.h"
#include "commandline.h"
#include "gamedocument.h"
#include "quorvel.h"
#include "settingsfile.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <memory>

namespace {

// The language chosen in the settings (the General tab); empty for the system's. Read before
// the window exists, as its texts are translated when it is made.
QString chosenLanguage() {
    QFile file(AppPaths::settingsLocation().read);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return readSettingsXml(file.readAll(), SettingsValues()).uiLanguage;
}

void loadTranslation(QTranslator& qt, QTranslator& quorvel, const QString& locale) {
    (void)qt.load(QStringLiteral("qt_") + locale,
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    for (const QString& dir : AppPaths::translationDirs())
        if (quorvel.load(QStringLiteral("quorvel_") + locale, dir)) break;
}

} // namespace

int main(int argc, char* argv[]) {
    // The name gives the user's settings folder (~/.config/Quorvel).
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));

    const QString locale = QLocale::system().name();
    QTranslator qtTranslator;
    QTranslator quorvelTranslator;
    CommandLine command;
    {
        // Help, the version and a mistake are answered without a window system, so a console
        // without a display gets them too.
        QCoreApplication console(argc, argv);
        loadTranslation(qtTranslator, quorvelTranslator, locale);
        console.installTranslator(&qtTranslator);
        console.installTranslator(&quorvelTranslator);
        command = CommandLine::parse(console.arguments());
        if (command.action != CommandLine::Action::Run) return command.answer();
    }

    QApplication app(argc, argv);
    // English has no translation: loading it empties the translators.
    if (const QString language = chosenLanguage();
        !language.isEmpty() && !locale.startsWith(language))
        loadTranslation(qtTranslator, quorvelTranslator, language);
    app.installTranslator(&qtTranslator);
    app.installTranslator(&quorvelTranslator);
    QGuiApplication::setDesktopFileName(QStringLiteral(QUORVEL_APP_ID));
    QIcon icon(QStringLiteral(":/icon/64.png"));
    icon.addFile(QStringLiteral(":/icon/256.png"));
    QApplication::setWindowIcon(icon);

    auto window = std::make_unique<Quorvel>();
    // Closing a window that was hidden to wait for its engine does not end the event loop by
    // itself, so the window says when it is done.
    QObject::connect(window.get(), &Quorvel::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window->show();
    // Once the window is up, so that a refusal shows over it.
    QTimer::singleShot(0, window.get(), [&window, &command] {
        if (!command.file.isEmpty()) window->document()->openFile(command.file);
        if (!command.fen.isEmpty()) window->document()->startFromFen(command.fen);
    });
    const int result = app.exec();
    window.reset();
    return result;
}
