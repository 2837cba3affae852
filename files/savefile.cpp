#include "savefile.h"

#include <QSaveFile>

QString SaveFile::write(const QString& path, QByteArrayView bytes) {
    QSaveFile file(path);
    // Unbuffered, so that a write that fails is seen here: a buffered one would fail only in
    // commit's flush, whose error a QSaveFile has been seen to swallow.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.data() + done, bytes.size() - done);
        if (written <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            file.commit(); // removes the temporary file
            return reason;
        }
        done += qsizetype(written);
    }
    if (!file.commit()) return file.errorString();
    return {};
}

QString SaveFile::cannotSave(const QString& fileName, const QString& reason) {
    QString because = reason.trimmed();
    while (because.endsWith(QLatin1Char('.'))) because.chop(1);
    return tr("Cannot save %1: %2.").arg(fileName, because);
}
