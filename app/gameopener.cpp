/*
 * Turns a file or pasted text into one loaded game, a refusal with its reason, or an empty result
 * when the user cancels. Both entries lead to open, which looks at the start of the text: a FEN
 * becomes a game at once, while PGN is indexed and either read directly, when it holds a single
 * game, or offered in a list that fills while indexing goes on. The game picked is then copied out
 * and parsed by readGame. Text that no longer matches the opened file ends in a refusal at
 * whichever step notices it.
 */
#include "gameopener.h"

#include "gamefiles.h"
#include "gameindex.h"
#include "gamelistdialog.h"
#include "gametext.h"

#include <QFileInfo>

#include <algorithm>
#include <string>

namespace {

using Result = GameOpener::Result;

// How the list of games ends besides OK and Cancel.
enum ListEnd { NoGame = QDialog::Accepted + 1, Changed };

Result refused(const QString& headline, const QString& detail) {
    Result result;
    result.kind = Result::Kind::Refused;
    result.headline = headline;
    result.detail = detail;
    return result;
}

Result loaded(PgnGame game, const QString& origin) {
    Result result;
    result.kind = Result::Kind::Loaded;
    result.game = std::move(game);
    result.origin = origin;
    return result;
}

} // namespace

// Once the file is mapped fileOpened is set whatever follows, so a caller can tell a file that
// could not be opened from one whose content was refused or whose list was cancelled.
Result GameOpener::openFile(const QString& path, QWidget* parent) {
    const QString name = QFileInfo(path).fileName();
    const QString headline = tr("Cannot open %1.").arg(name);
    QString error;
    const std::shared_ptr<GameText> text = GameText::map(path, &error);
    if (!text) return refused(headline, error);
    Result result = open(text, name, headline, parent);
    result.fileOpened = true;
    return result;
}

// The size is checked before anything is parsed. An empty file name marks the text as pasted, here
// and in readGame. The limit is shown in units of 1 << 20 bytes, so 67108864 reads as 64 MB.
Result GameOpener::openText(const QByteArray& text, QWidget* parent, qint64 maxBytes) {
    const QString headline = tr("Cannot paste.");
    if (text.size() > maxBytes)
        return refused(headline, tr("The clipboard holds more than %1 MB of text.")
                                     .arg(double(maxBytes) / (1 << 20), 0, 'g', 3));
    return open(GameText::fromBytes(text), QString(), headline, parent);
}

Result GameOpener::open(const std::shared_ptr<GameText>& text, const QString& fileName,
                        const QString& headline, QWidget* parent) {
    const bool pasted = fileName.isEmpty();
    const QString source = pasted ? tr("The clipboard") : fileName;
    const Result neither =
        refused(headline, tr("%1 holds neither a game (PGN) nor a position (FEN).").arg(source));
    const Result changed = refused(
        headline, tr("The file %1 has changed since it was opened. Open it again.").arg(fileName));

    GameFiles::Start start;
    const std::string_view view = text->view();
    // The look at the text runs inside read, and its outcome is used only when read reports
    // success.
    if (!text->read([&] { start = GameFiles::lookAtStart(view); })) return changed;
    switch (start.kind) {
    case GameFiles::Content::Kind::Neither:
        return neither;
    case GameFiles::Content::Kind::Fen: {
        std::string fen;
        if (!text->copy(start.fenAt, start.fenSize, fen)) return changed;
        PgnGame game;
        std::string reason;
        if (!game.record.restart(fen, &reason))
            return refused(
                headline,
                tr("The position (FEN) is refused: %1.").arg(GameFiles::reasonText(reason)));
        return loaded(std::move(game), pasted ? tr("Pasted from the clipboard.")
                                              : tr("Loaded from %1.").arg(fileName));
    }
    case GameFiles::Content::Kind::Pgn:
        break;
    }

    GameIndex index(text);
    // The first game tells whether the text is PGN at all (prose, a program are not).
    bool firstSeen = false;
    bool noGame = false;
    // Judges the first game once, as soon as the index has one. A tagged game passes; an untagged
    // one is copied, up to FirstGameBytes, and tried, so that prose is turned away without waiting
    // for the whole text. A failed copy is noted in the index as a failure.
    const auto lookAtFirst = [&] {
        if (firstSeen || index.count() == 0) return;
        firstSeen = true;
        const PgnGameInfo& first = index.game(0);
        if (GameFiles::isTagged(first)) return;
        std::string game;
        if (!text->copy(std::size_t(first.offset()),
                        std::min<std::size_t>(first.length(), GameFiles::FirstGameBytes), game)) {
            index.noteFailure();
            return;
        }
        noGame = GameFiles::failsAtOnce(game);
    };
    index.start();
    // Indexing that ends within start needs no waiting list. Failure is tested after lookAtFirst,
    // which can cause one itself, and before the count, which means little then. Several games go
    // on to the list.
    if (index.isComplete() || index.hasFailed()) {
        lookAtFirst();
        if (index.hasFailed()) return changed;
        if (index.count() == 0 || noGame) return neither;
        if (index.count() == 1) return readGame(index, 0, false, fileName, headline);
    }

    // Declared after the index it uses, so it is destroyed first, and its connections go with it.
    GameListDialog list(source, &index, parent);
    QObject::connect(&index, &GameIndex::gamesAdded, &list, [&] {
        lookAtFirst();
        if (noGame && list.isVisible()) list.done(NoGame);
    });
    // A large text of one game: that game, as from a small one.
    QObject::connect(&index, &GameIndex::finished, &list, [&] {
        // Only a list on show is ended from here; one already answered keeps its answer.
        if (!list.isVisible()) return;
        if (index.count() == 0)
            list.done(NoGame);
        else if (index.count() == 1 && list.chosenGame() == 0)
            list.accept();
    });
    QObject::connect(&index, &GameIndex::failed, &list, [&] {
        if (list.isVisible()) list.done(Changed);
    });
    // exec runs its own event loop, in which the index's signals arrive and the handlers above can
    // end the list.
    const int answer = list.exec();
    const int chosen = list.chosenGame();
    // The rest of the file is not needed once a game is picked.
    index.stop();
    switch (answer) {
    case NoGame:
        return neither;
    case Changed:
        return changed;
    case QDialog::Accepted:
        // While reading is unfinished, a count of 1 doesn't prove there is only one game, so the
        // origin names the game's number then too. OK with no game chosen falls through to the
        // empty result.
        if (chosen >= 0)
            return readGame(index, chosen, !index.isComplete() || index.count() > 1, fileName,
                            headline);
        break;
    default:
        break;
    }
    return {};
}

// Games count from 0 in the index and from 1 in what the user sees and in readPgnGame: number 4 is
// shown as game 5. The flag several decides whether that number appears in the origin.
Result GameOpener::readGame(const GameIndex& index, int number, bool several,
                            const QString& fileName, const QString& headline) {
    const bool pasted = fileName.isEmpty();
    std::string text;
    // Copied out of the file, and only if the file is as it was: a game of a file rewritten
    // since could be any bytes.
    if (!index.gameText(number, text))
        return refused(
            headline,
            tr("The file %1 has changed since it was opened. Open it again.").arg(fileName));
    const PgnRead read = readPgnGame(text, number + 1);
    if (!read) return refused(headline, GameFiles::pgnErrorText(read.error));
    const QString numberText = QString::number(number + 1);
    QString origin = pasted ? several ? tr("Game %1 pasted from the clipboard.").arg(numberText)
                                      : tr("Pasted from the clipboard.")
                     : several ? tr("Game %1 loaded from %2.").arg(numberText, fileName)
                               : tr("Loaded from %1.").arg(fileName);
    // What a stricter reader would refuse is read, and said under the origin in the pane.
    for (const PgnWarning& warning : read.warnings)
        origin += QLatin1Char('\n') + GameFiles::pgnWarningText(warning, read.game);
    return loaded(read.game, origin);
}
