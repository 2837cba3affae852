#include "gamedocument.h"

#include "asker.h"
#include "gamechooser.h"
#include "gamecontroller.h"
#include "gamefiles.h"
#include "savefile.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

// The texts that the main window used to say itself keep its context ("Quorvel"), and so their
// German.

namespace {

// An input the person gave, cut in the middle to a length a message can show.
QString shortened(const QString& text) {
    if (text.size() <= GameDocument::ShownInputChars) return text;
    const qsizetype kept = GameDocument::ShownInputChars - 1;
    return text.left(kept - kept / 2) + QChar(0x2026) + text.right(kept / 2);
}

} // namespace

GameDocument::GameDocument(GameController& controller, Asker& asker, GameChooser& chooser,
                           QObject* parent)
    : QObject(parent), controller(controller), ask(&asker), choose(&chooser) {}

QString GameDocument::startFolder() const {
    return gameFolder.isEmpty() ? QDir::homePath() : gameFolder;
}

bool GameDocument::open() {
    const QString path =
        choose->openPath(QCoreApplication::translate("Quorvel", "Open game"), startFolder(),
                         GameFiles::fileFilter());
    return !path.isEmpty() && openFile(path);
}

bool GameDocument::openFile(const QString& path) {
    const GameOpener::Result result = GameOpener::openFile(path, *choose);
    if (result.fileOpened) gameFolder = QFileInfo(path).absolutePath();
    return take(result);
}

bool GameDocument::paste(const QString& text) {
    return take(GameOpener::openText(text.toUtf8(), *choose, maxPasteBytes));
}

bool GameDocument::startFromFen(const QString& fen) {
    const QString headline =
        QCoreApplication::translate("Quorvel", "Cannot start from the position given.");
    const QByteArray bytes = fen.toUtf8();
    const GameFiles::Content content =
        GameFiles::classify(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (content.kind != GameFiles::Content::Kind::Fen) {
        ask->warn(headline,
                  QCoreApplication::translate("Quorvel", "\"%1\" is not a position in FEN.")
                      .arg(shortened(fen)));
        return false;
    }
    PgnGame game;
    std::string reason;
    if (!game.record.restart(content.fen, &reason)) {
        ask->warn(headline,
                  QCoreApplication::translate("Quorvel", "The position (FEN) is refused: %1.")
                      .arg(GameFiles::reasonText(reason)));
        return false;
    }
    if (!maySetGameAside()) return false;
    showLoaded(game, QCoreApplication::translate(
                         "Quorvel", "Started from the position given on the command line."));
    return true;
}

bool GameDocument::take(const GameOpener::Result& result) {
    switch (result.kind) {
    case GameOpener::Result::Kind::Loaded:
        if (!maySetGameAside()) return false;
        showLoaded(result.game, result.origin);
        return true;
    case GameOpener::Result::Kind::Refused:
        ask->warn(result.headline, result.detail);
        return false;
    case GameOpener::Result::Kind::Cancelled:
        break;
    }
    return false;
}

// The game goes on between two people from its last position; the file's result and event
// stay with it until it changes.
void GameDocument::showLoaded(const PgnGame& game, const QString& origin) {
    controller.loadGame(game, GameFiles::decode(game.tag("White")),
                        GameFiles::decode(game.tag("Black")));
    // A puzzle or a study is to be solved from its first position.
    if (GameFiles::opensAtStart(game)) controller.lineStart();
    emit message(origin);
    if (const QString moves = GameFiles::moveList(game.record, game.record.result());
        !moves.isEmpty())
        emit message(moves);
}

std::string GameDocument::pgn() const {
    const GameTags tags = controller.tags();
    GameFiles::SaveInfo info;
    info.white = tags.white;
    info.black = tags.black;
    // A game opened with tags keeps its date, or its want of one; any other was played here.
    info.date = tags.extraTags.empty() ? QDate::currentDate() : QDate();
    info.storedResult = tags.storedResult;
    info.extraTags = tags.extraTags;
    info.clockTags = tags.clockTags;
    info.comments = controller.comments();
    info.clocks = controller.moveClocks();
    info.tree = controller.tree();
    info.line = controller.currentLine();
    return GameFiles::pgnText(controller.record(), info);
}

bool GameDocument::save() {
    const QString suggested = QDir(startFolder()).filePath(QStringLiteral("game.pgn"));
    QString path = choose->savePath(QCoreApplication::translate("Quorvel", "Save game"),
                                    suggested, GameFiles::fileFilter());
    if (path.isEmpty()) return false;
    if (QFileInfo(path).suffix().isEmpty()) path += QLatin1String(".pgn");
    const QString name = QFileInfo(path).fileName();
    // Written whole or not at all: a failed save leaves an older file as it was.
    if (const QString reason = SaveFile::write(path, pgn()); !reason.isEmpty()) {
        ask->warn(SaveFile::cannotSave(name, reason));
        return false;
    }
    controller.markSaved();
    gameFolder = QFileInfo(path).absolutePath();
    emit message(QCoreApplication::translate("Quorvel", "Game saved to %1.").arg(name));
    return true;
}

bool GameDocument::maySetGameAside() {
    if (!controller.hasUnsavedChanges()) return true;
    switch (ask->askSave(QCoreApplication::translate("Quorvel", "Save the current game?"))) {
    case Asker::Answer::Save:
        return save();
    case Asker::Answer::Discard:
        return true;
    case Asker::Answer::Cancel:
        break;
    }
    return false;
}
