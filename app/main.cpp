#include "quorvel.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);

    const QString locale = QLocale::system().name();
    QTranslator qtTranslator;
    (void)qtTranslator.load(QStringLiteral("qt_") + locale,
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    app.installTranslator(&qtTranslator);

    // Looked up in the working directory, which is the run directory.
    QTranslator quorvelTranslator;
    (void)quorvelTranslator.load(QStringLiteral("quorvel_") + locale);
    app.installTranslator(&quorvelTranslator);

    auto window = std::make_unique<Quorvel>();
    // Closing a window that was hidden to wait for its engine does not end the event loop by
    // itself, so the window says when it is done.
    QObject::connect(window.get(), &Quorvel::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window->show();
    const int result = app.exec();
    window.reset();
    return result;
}
