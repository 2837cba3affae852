#pragma once

// A scratch run directory: a temporary directory that is the working directory for the life of
// the object, with a media/ folder, since Quorvel finds its settings file and images relative
// to where it runs. It is also the user's configuration folder (XDG_CONFIG_HOME, as config/),
// where the settings go when the run directory has no settings file. The previous working
// directory and configuration folder come back, and the directory goes, at the end.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

class ScratchDir {
public:
    // A settings file that sets nothing: every default, without the message of a missing file.
    static constexpr const char* EmptySettings =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Board2D/>\n";

    ScratchDir()
        : previous(QDir::currentPath()), previousConfig(qgetenv("XDG_CONFIG_HOME")),
          hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
        if (dir.isValid() && QDir::setCurrent(dir.path()))
            entered = QDir().mkpath(QStringLiteral("media"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    }
    // With media/settings.xml holding the given text.
    explicit ScratchDir(const QByteArray& settings) : ScratchDir() {
        entered = entered && writeSettings(settings);
    }
    ~ScratchDir() {
        QDir::setCurrent(previous);
        if (hadConfig)
            qputenv("XDG_CONFIG_HOME", previousConfig);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Whether the directory was made, entered and given its media/ (and its settings file).
    bool isValid() const { return entered; }
    QString path() const { return dir.path(); }
    QString filePath(const QString& name) const { return dir.filePath(name); }

    static bool writeSettings(const QByteArray& xml) {
        QFile file(QStringLiteral("media/settings.xml"));
        return file.open(QIODevice::WriteOnly) && file.write(xml) == xml.size();
    }
    // The settings file as it is now; empty when there is none.
    static QByteArray settingsText() {
        QFile file(QStringLiteral("media/settings.xml"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Copies the square and piece images of the source tree's media/ into media/.
    static bool copySourceImages() {
        const QDir source(QStringLiteral(QUORVEL_SOURCE_DIR "/media"));
        const QStringList images = source.entryList({QStringLiteral("*.png")});
        bool copied = !images.isEmpty();
        for (const QString& name : images)
            copied &= QFile::copy(source.filePath(name), QStringLiteral("media/") + name);
        return copied;
    }

private:
    QString previous;
    QByteArray previousConfig;
    bool hadConfig;
    QTemporaryDir dir;
    bool entered = false;
};
