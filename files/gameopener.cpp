#include "gameopener.h"

#include "gamechooser.h"
#include "gamefiles.h"
#include "gameindex.h"
#include "gametext.h"

#include <QFileInfo>

#include <algorithm>
#include <string>

namespace {

using Result = GameOpener::Result;

// Why a list of games ended before the person picked one.
enum class ListEnd { Open, NoGame, OneGame, Changed };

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

Result GameOpener::openFile(const QString& path, GameChooser& chooser) {
    const QString name = QFileInfo(path).fileName();
    const QString headline = tr("Cannot open %1.").arg(name);
    QString error;
    const std::shared_ptr<GameText> text = GameText::map(path, &error);
    if (!text) return refused(headline, error);
    Result result = open(text, name, headline, chooser);
    result.fileOpened = true;
    return result;
}

Result GameOpener::openText(const QByteArray& text, GameChooser& chooser, qint64 maxBytes) {
    const QString headline = tr("Cannot paste.");
    if (text.size() > maxBytes)
        return refused(headline, tr("The clipboard holds more than %1 MB of text.")
                                     .arg(double(maxBytes) / (1 << 20), 0, 'g', 3));
    return open(GameText::fromBytes(text), QString(), headline, chooser);
}

Result GameOpener::open(const std::shared_ptr<GameText>& text, const QString& fileName,
                        const QString& headline, GameChooser& chooser) {
    const bool pasted = fileName.isEmpty();
    const QString source = pasted ? tr("The clipboard") : fileName;
    const Result neither =
        refused(headline, tr("%1 holds neither a game (PGN) nor a position (FEN).").arg(source));
    const Result changed = refused(
        headline, tr("The file %1 has changed since it was opened. Open it again.").arg(fileName));

    GameFiles::Start start;
    const std::string_view view = text->view();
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
    if (index.isComplete() || index.hasFailed()) {
        lookAtFirst();
        if (index.hasFailed()) return changed;
        if (index.count() == 0 || noGame) return neither;
        if (index.count() == 1) return readGame(index, 0, false, fileName, headline);
    }

    // The list ends without the person when the first game shows that the text is no PGN, when
    // a text read on the index's thread turns out to hold one game (which opens as from a small
    // text) or none, and when the file changes under the index.
    bool listing = false;
    ListEnd end = ListEnd::Open;
    const auto endList = [&](ListEnd why) {
        if (!listing || end != ListEnd::Open) return;
        end = why;
        chooser.closeGameList();
    };
    QObject::connect(&index, &GameIndex::gamesAdded, [&] {
        lookAtFirst();
        if (noGame) endList(ListEnd::NoGame);
    });
    QObject::connect(&index, &GameIndex::finished, [&] {
        if (index.count() == 0)
            endList(ListEnd::NoGame);
        else if (index.count() == 1)
            endList(ListEnd::OneGame);
    });
    QObject::connect(&index, &GameIndex::failed, [&] { endList(ListEnd::Changed); });
    listing = true;
    const int chosen = chooser.chooseGame(source, index);
    listing = false;
    // The rest of the file is not needed once a game is picked.
    index.stop();
    switch (end) {
    case ListEnd::NoGame:
        return neither;
    case ListEnd::Changed:
        return changed;
    case ListEnd::OneGame:
        return readGame(index, 0, false, fileName, headline);
    case ListEnd::Open:
        break;
    }
    if (chosen >= 0 && chosen < index.count())
        return readGame(index, chosen, !index.isComplete() || index.count() > 1, fileName,
                        headline);
    return {};
}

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
