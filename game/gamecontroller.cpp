/*
 * Runs one game between two seats, each held by a person or an engine. beginTurn() asks the seat
 * to move, its answer comes back through moveChosen() to play(), which stores the move, presses
 * the clock and begins the next turn. Whatever changes the game first withdraws the open turn,
 * then resets the view, announces an end if there is one and calls beginTurn() again. The record
 * and the tree are changed through the store, while the view is a separate place in the tree that
 * may differ from the game's end.
 */
#include "gamecontroller.h"

#include "flagfall.h"
#include "pgnclock.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>

#include <utility>

namespace {

QString sideName(std::uint32_t side) {
    return side == White ? GameController::tr("White") : GameController::tr("Black");
}

} // namespace

GameController::GameController(QObject* parent)
    : GameController(SteadyTimeSource::instance(), parent) {}

GameController::GameController(const TimeSource& source, QObject* parent)
    : QObject(parent), gameClock(new ChessClock(source, this)) {
    connect(gameClock, &ChessClock::changed, this, &GameController::clockChanged);
    connect(gameClock, &ChessClock::flagFell, this, &GameController::flagFell);
    names = {tr("Player 1"), tr("Player 2")};
    // Two people are seated and the first turn is begun at once, so the controller holds a game
    // before any start or load call is made.
    seats = {makeSeat(White, std::nullopt), makeSeat(Black, std::nullopt)};
    beginTurn();
}

// Engines still running are killed by their own destructors, with the seats that own them.
GameController::~GameController() {
    // Nothing a seat emits from here on may reach this object, whose members are already gone when
    // ~QObject deletes the child seats.
    for (Player* seat : seats) seat->disconnect(this);
    for (const QPointer<EnginePlayer>& seat : std::as_const(retiring))
        if (seat) seat->disconnect(this);
}

bool GameController::isHuman(std::uint32_t side) const {
    return seats[side]->isHuman();
}

// Null when a person holds the seat, so callers must test the result before they use it.
Engine* GameController::engine(std::uint32_t side) const {
    const auto* seat = qobject_cast<const EnginePlayer*>(seats[side]);
    return seat ? seat->engine() : nullptr;
}

int GameController::humanSeats() const {
    return int(seats[White]->isHuman()) + int(seats[Black]->isHuman());
}

// Busy means that the controller waits for an engine: for its start-up, for its move, or for the
// end of a search that was cancelled. A failed game waits for nothing, whatever the other fields
// say.
bool GameController::isBusy() const {
    if (failedGame) return false;
    if (cancelling) return true;
    for (const Player* seat : seats)
        if (seat->isStarting()) return true;
    return turnSide && !seats[*turnSide]->isHuman();
}

bool GameController::acceptsMoves() const {
    if (failedGame || previewed || isBusy()) return false;
    // Between two people an earlier position takes a move, which starts a variation there.
    if (viewed) return humanSeats() == 2 && !viewed->isFinished();
    if (game.isFinished()) return false;
    const std::uint32_t side = game.sideToMove();
    // The side to move is not enough: the turn must have been begun, as beginTurn() is what sets
    // turnSide.
    return turnSide == side && seats[side]->isHuman();
}

std::span<const Move> GameController::enterableMoves() const {
    if (!acceptsMoves()) return {};
    return viewed ? viewed->legalMoves() : game.legalMoves();
}

bool GameController::hasClock() const {
    return gameClock->control(White).hasClock() || gameClock->control(Black).hasClock();
}

namespace {

bool isClockTag(const std::string& name) {
    return name == "TimeControl" || name == "WhiteTimeControl" || name == "BlackTimeControl";
}

// Empty when neither side has a control, so that a game without clocks gets no clock tags. With a
// control on one side only, both controls are still handed on.
std::vector<PgnTag> clockTagsOf(const ChessClock& clock) {
    const TimeControl& white = clock.control(White);
    const TimeControl& black = clock.control(Black);
    if (white.kind() == TimeControl::Kind::None && black.kind() == TimeControl::Kind::None)
        return {};
    return timeControlTags(white, black);
}

bool sameTags(const std::vector<PgnTag>& a, const std::vector<PgnTag>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const PgnTag& x, const PgnTag& y) {
        return x.name == y.name && x.value == y.value;
    });
}

} // namespace

// Builds the tags from the names and clocks of now, then lays the tags of a loaded game over them.
// A stored tag stays as it was written until the game departs from what it describes: the name,
// the moves or the time controls.
GameTags GameController::tags() const {
    GameTags tags{names[White], names[Black], GameResult::Ongoing, {}, clockTagsOf(*gameClock)};
    if (!loaded) return tags;
    const bool sameMoves = loaded->uciPosition == game.uciPosition();
    // The stored result belongs to the stored moves. One move more or less and the result falls
    // back to Ongoing.
    if (sameMoves) tags.storedResult = loaded->storedResult;
    // The file's clock tags stand as written while the clocks are the ones they gave.
    const bool fileClocks = sameTags(tags.clockTags, loaded->clockTags);
    // The file's own clock tags are then among the extra tags copied below, so the computed ones
    // would name the same controls twice.
    if (fileClocks) tags.clockTags.clear();
    for (PgnTag tag : loaded->extraTags) {
        if (tag.name == "White" || tag.name == "Black") {
            const std::uint32_t side = tag.name == "White" ? White : Black;
            // Compared with the name shown after loading, not with the tag's value. A player given
            // as "?" is shown as "Player 1", and the tag keeps its "?" until the seat gets another
            // name.
            if (names[side] != loaded->names[side]) tag.value = names[side].toStdString();
        } else if (!sameMoves && tag.name == "PlyCount") {
            tag.value = std::to_string(game.plyCount());
        } else if ((!sameMoves && tag.name == "Termination") ||
                   (!fileClocks && isClockTag(tag.name))) {
            // Termination tells how the stored game ended and no longer fits other moves; clock
            // tags no longer fit other controls, and the computed ones stand in clockTags instead.
            continue;
        }
        tags.extraTags.push_back(std::move(tag));
    }
    return tags;
}

bool GameController::hasUnsavedChanges() const {
    // The flag alone is not enough. A circle drawn on the untouched starting position and then
    // removed sets it, yet leaves nothing to save: no moves, no marks, no text.
    if (!unsaved) return false;
    const MarkedComment& first = gameTree.node(GameTree::Root).after;
    return gameTree.size() > 1 || !game.startsFromStandardPosition() || game.isFinished() ||
           !first.marks.empty() || !first.text.empty();
}

// ---- New games ----

void GameController::startPeople() {
    startGame(std::nullopt, std::nullopt);
}

void GameController::startAgainstEngine(std::uint32_t personSide, const EngineConfig& engine) {
    if (personSide == White)
        startGame(std::nullopt, engine);
    else
        startGame(engine, std::nullopt);
}

void GameController::startEngineMatch(const EngineConfig& white, const EngineConfig& black) {
    startGame(white, black);
}

void GameController::startGame(const std::optional<EngineConfig>& white,
                               const std::optional<EngineConfig>& black) {
    startGame(makeSeat(White, white), makeSeat(Black, black));
}

// Seats may come from outside or from makeSeat(). The latter are children of the controller and
// connected already; connecting them again would deliver each of their signals twice, so the
// parent tells the two apart.
void GameController::startGame(Player* white, Player* black) {
    for (Player* seat : {white, black}) {
        if (seat->parent() != this) {
            seat->setParent(this);
            connectSeat(seat);
        }
    }
    white->setSide(White);
    black->setSide(Black);
    const bool withEngine = !white->isHuman() || !black->isHuman();
    // A game just opened or pasted is played on against the engine; any other starts afresh.
    const bool resume = withEngine && continueLoaded;
    // Used up by this start, whether or not the game is resumed: a second start afterwards begins
    // from scratch unless a load or a fallback sets it again.
    continueLoaded = false;
    if (!resume) {
        // Without a resume the stored game's tags, its moves and the unsaved mark are dropped
        // together; keeping one of them would mix two games.
        loaded.reset();
        store.restart();
        unsaved = false;
    }
    followRecord();
    failedGame = false;
    endAnnounced = false;
    replaceSeats(white, black);
    // Comes after the seats are replaced, because the clocks depend on which side, if any, is held
    // by the only person.
    resetClock(resume);
    emit gameStarted();
    if (withEngine) {
        setName(White, white->name().isEmpty() ? tr("Player 1") : white->name());
        setName(Black, black->name().isEmpty() ? tr("Player 2") : black->name());
    }
    resetRecord();
    announceEnd();

    // Both paths are checked before either engine is launched. The fallback replaces and retires
    // these seats, so the loop and the function must be left right after it.
    for (Player* seat : seats) {
        const auto* engine = qobject_cast<EnginePlayer*>(seat);
        if (engine && !QFileInfo::exists(engine->config().path)) {
            startFailure.clear();
            fallBackToPeople(tr("No engine to play against found! Please check path in settings. "
                                "Starting a two player game."));
            return;
        }
    }
    for (Player* seat : seats)
        if (auto* engine = qobject_cast<EnginePlayer*>(seat)) engine->launch();
    changed();
    // While an engine is still starting this asks for no move; engineStarted() calls it again when
    // the start-up has ended.
    beginTurn();
}

void GameController::loadGame(const GameRecord& record, const QString& white, const QString& black,
                              const std::vector<PgnTag>& extraTags) {
    PgnGame stored;
    stored.record = record;
    loadGame(stored, white, black, extraTags);
}

// Order matters here: the seats are replaced before the record changes under them, and the names
// and clock tags are noted only after they have been set, since tags() later compares against
// them.
void GameController::loadGame(const PgnGame& stored, const QString& white, const QString& black,
                              const std::vector<PgnTag>& extraTags) {
    const GameRecord& record = stored.record;
    LoadedGame kept{record.uciPosition(), record.result(), stored.tags, {}, {}};
    // An extra tag replaces a stored one of the same name and keeps its place in the order; a new
    // name goes to the end.
    for (const PgnTag& tag : extraTags) {
        const auto same = [&tag](const PgnTag& other) { return other.name == tag.name; };
        if (const auto found = std::find_if(kept.extraTags.begin(), kept.extraTags.end(), same);
            found != kept.extraTags.end())
            found->value = tag.value;
        else
            kept.extraTags.push_back(tag);
    }
    // The next start with an engine plays this game on instead of beginning a new one.
    continueLoaded = true;
    failedGame = false;
    endAnnounced = false;
    replaceSeats(makeSeat(White, std::nullopt), makeSeat(Black, std::nullopt));
    store.load(stored);
    // Played on from its last position: only the rules end it.
    store.reopen();
    followRecord();
    loaded = std::move(kept);
    // The time left after the n-th half-move stands in the comment of ply n.
    const std::vector<MarkedComment> notes = comments();
    std::vector<std::optional<qint64>> clocks(std::size_t(game.plyCount()));
    // The comment at index 0 belongs to the starting position, so the entry for the first move,
    // clocks[0], is read from notes[1]. A comment without a clock time leaves its entry empty.
    for (std::size_t i = 0; i < clocks.size(); ++i) clocks[i] = clkFromComment(notes[i + 1].text);
    bool anyTag = false;
    for (const PgnTag& tag : stored.tags)
        anyTag |= tag.name == "TimeControl" || tag.name == "WhiteTimeControl" ||
                  tag.name == "BlackTimeControl";
    // Used only if one of the three clock tags is present. Without them the clocks get no control,
    // though times found in the comments are still kept per move.
    const SideControls controls = timeControlsFromTags(stored);
    if (anyTag)
        loadClock(clocks, controls.white, controls.black);
    else
        loadClock(clocks, std::nullopt, std::nullopt);
    emit gameStarted();
    const auto name = [](const QString& given, const QString& fallback) {
        const QString text = given.trimmed();
        // PGN writes "?" for an unknown player; that and a blank name give way to the default.
        return text.isEmpty() || text == QLatin1String("?") ? fallback : text;
    };
    setName(White, name(white, tr("Player 1")));
    setName(Black, name(black, tr("Player 2")));
    loaded->names = names;
    // Taken from the clocks and not from the file's text, so that tags() compares two lists
    // written by the same function, and a different spelling in the file does not count as a
    // change.
    loaded->clockTags = clockTagsOf(*gameClock);
    unsaved = false;
    resetRecord();
    announceEnd();
    changed();
    beginTurn();
}

void GameController::replaceSeats(Player* white, Player* black) {
    // The open turn goes first, without cancelTurn(): a retired engine is disconnected and told to
    // quit, so no turnCancelled() will come and cancelling must not stay set. Callers have to call
    // beginTurn() themselves once their other state is in order.
    turnSide.reset();
    cancelling = false;
    engineMovesInARow = 0;
    // The old engines go before the new ones start.
    for (Player*& old : seats) {
        // A seat handed in again is kept and not retired, so the same player can go on into the
        // next game.
        if (old != white && old != black) retire(old);
        old = nullptr;
    }
    seats = {white, black};
}

// Ends the engines' part without ending the game: record, names and view stay, and both seats are
// given to people.
void GameController::becomePeople() {
    // The clocks stand from here on: the game goes on without them.
    gameClock->stop();
    clockLive = false;
    replaceSeats(makeSeat(White, std::nullopt), makeSeat(Black, std::nullopt));
    changed();
    beginTurn();
}

Player* GameController::makeSeat(std::uint32_t side, const std::optional<EngineConfig>& engine) {
    Player* seat = nullptr;
    if (engine)
        seat = new EnginePlayer(side, *engine, engineBounds, this);
    else
        seat = new HumanPlayer(side, this);
    connectSeat(seat);
    return seat;
}

void GameController::connectSeat(Player* seat) {
    if (auto* engine = qobject_cast<EnginePlayer*>(seat)) {
        connect(engine, &EnginePlayer::started, this,
                [this, engine](bool ok) { engineStarted(engine, ok); });
        // The engine is told the clocks as they stand when its "go" is sent, after the wait
        // for its "readyok".
        engine->setClockReader([clock = QPointer<ChessClock>(gameClock)] {
            // The clock is a child of the controller like the seats and may be deleted before an
            // engine that still holds this reader; the answer is then an empty GoClock.
            return clock ? clock->goClock() : uci::GoClock();
        });
    }
    connect(seat, &Player::moveChosen, this,
            [this, seat](const Move& move) { moveChosen(seat, move); });
    connect(seat, &Player::turnCancelled, this, [this, seat] { turnCancelled(seat); });
    connect(seat, &Player::failed, this,
            [this, seat](const QString& reason) { seatFailed(seat, reason); });
    // The side is asked when the signal arrives and not fixed here, because setPersonSide() can
    // move a connected seat to the other side.
    connect(seat, &Player::nameChanged, this,
            [this, seat](const QString& name) { setName(seat->side(), name); });
    connect(seat, &Player::message, this, &GameController::message);
    connect(seat, &Player::searchInfo, this,
            [this, seat](const uci::SearchInfo& info) { emit searchInfo(seat->side(), info); });
    connect(seat, &Player::thinkingChanged, this, &GameController::changed);
}

// An engine is told to quit and goes once its process has gone; a search it was making is
// stopped and its answer never read.
void GameController::retire(Player* seat) {
    if (!seat) return;
    // Cuts every connection first, so a late move, failure or message of the old seat cannot touch
    // the new game. Only retired() is connected again below.
    seat->disconnect(this);
    auto* engine = qobject_cast<EnginePlayer*>(seat);
    if (!engine) {
        // Deferred, since a seat can be replaced while one of its own signals is still being
        // handled.
        seat->deleteLater();
        return;
    }
    retiring << engine;
    // Connected before retire() is called, so the end is heard however soon it comes. The list is
    // cleared of this engine first, as enginesRunning() would otherwise ask it again, and the last
    // one to go during a shutdown reports that all have ended.
    connect(engine, &EnginePlayer::retired, this, [this, engine] {
        retiring.removeAll(engine);
        retiring.removeAll(nullptr);
        if (shuttingDown && !enginesRunning()) emit allEnginesEnded();
    });
    engine->retire();
}

// The game so far is kept, with what was read of a game opened or pasted.
void GameController::fallBackToPeople(const QString& text) {
    const std::optional<LoadedGame> keptLoaded = loaded;
    failedGame = false;
    endAnnounced = false;
    replaceSeats(makeSeat(White, std::nullopt), makeSeat(Black, std::nullopt));
    loaded = keptLoaded;
    // A loaded game keeps its chance: the next start with an engine resumes it, just as directly
    // after loading.
    continueLoaded = loaded.has_value();
    // With two people seated the person's own control no longer applies, so both sides get the
    // common one. Whether the game was resumed is carried over from the start that failed.
    if (clockLive) resetClock(playedOn);
    emit gameStarted();
    resetRecord();
    announceEnd();
    changed();
    beginTurn();
    // Last, as the box it opens waits for the person.
    emit startFailed(text);
}

void GameController::setName(std::uint32_t side, const QString& name) {
    names[side] = name;
    emit playerNameChanged(side, name);
}

void GameController::engineStarted(EnginePlayer* seat, bool ok) {
    if (!ok) {
        // Read before the fallback, which retires the seat.
        startFailure = seat->failure();
        fallBackToPeople(seat->engine()->quitDuringStartUp()
                             ? tr("The engine quit unexpectedly. Starting a two player game.")
                             : tr("Engine did not respond to initialization command. Starting a "
                                  "two player game."));
        return;
    }
    // The end of the start-up is delivered queued, so the process may have gone between its report
    // and this call.
    if (!seat->engine()->isRunning()) {
        qDebug() << "Engine not running.";
        becomePeople();
        return;
    }
    changed();
    beginTurn();
}

// ---- Clocks ----

void GameController::setTimeControls(const TimeControl& control,
                                     const std::optional<TimeControl>& personControl) {
    // Only stored. Running clocks are left alone, and resetClock() uses the values the next time
    // it is called.
    timeControl = control;
    personTimeControl = personControl;
}

// Sets fresh clocks for a game to be timed. The person's own control counts only when exactly one
// person plays; between two people or two engines both sides get the common one.
void GameController::resetClock(bool resumed) {
    playedOn = resumed;
    TimeControl controls[2] = {timeControl, timeControl};
    if (humanSeats() == 1 && personTimeControl)
        for (std::uint32_t side : {White, Black})
            if (seats[side]->isHuman()) controls[side] = *personTimeControl;
    gameClock->reset(controls[White], controls[Black], game.sideToMove());
    // A game played on from a stored one: each side's session follows from its moves, and the
    // next move is timed.
    if (resumed) {
        // After three half-moves with White first, White has made two moves and Black one. The
        // clock needs these counts to place each side in its control, while the time itself starts
        // from the full initial amount.
        int made[2] = {0, 0};
        for (const PlayedMove& played : game.moves()) ++made[played.side & 1];
        for (std::uint32_t side : {White, Black})
            gameClock->setStanding(side, made[side], controls[side].initialMs());
    }
    clockLive = true;
    timeText.clear();
    lateFlag.reset();
    // One entry for each half-move already in the record, empty because those moves were not timed
    // here. Other code relies on entry i belonging to half-move i + 1.
    clockAfterMove.assign(std::size_t(game.plyCount()), std::nullopt);
}

void GameController::loadClock(const std::vector<std::optional<qint64>>& clocks,
                               const std::optional<TimeControl>& white,
                               const std::optional<TimeControl>& black) {
    // Sets standing clocks for a loaded game: they show times but do not run, since clockLive is
    // false and beginTurn() then leaves them alone. A missing control means no clock for that
    // side.
    gameClock->reset(white.value_or(TimeControl()), black.value_or(TimeControl()),
                     game.sideToMove());
    clockLive = false;
    timeText.clear();
    lateFlag.reset();
    clockAfterMove = clocks;
    // Times beyond the last move are cut off and missing ones become empty. This is what lets the
    // same function show an earlier position after a take-back.
    clockAfterMove.resize(std::size_t(game.plyCount()));
    int made[2] = {0, 0};
    std::optional<qint64> last[2];
    for (std::size_t i = 0; i < game.moves().size(); ++i) {
        const std::uint32_t side = game.moves()[i].side & 1;
        ++made[side];
        // Keeps the latest time known for each side. If half-move 5 has no time but half-move 3
        // has, White shows the one from 3; a side without any shows its initial time.
        if (clockAfterMove[i]) last[side] = clockAfterMove[i];
    }
    for (std::uint32_t side : {White, Black})
        if (gameClock->control(side).hasClock())
            gameClock->setStanding(side, made[side],
                                   last[side].value_or(gameClock->control(side).initialMs()));
}

// The flag of the side to move (or, late, of the side that just moved) has fallen.
// A loaded game's standing clocks show the times kept for the position reached.
void GameController::showKeptClocks() {
    if (clockLive || !hasClock()) return;
    // Controls and times are passed as copies, because loadClock() resets the very clock they come
    // from and assigns clockAfterMove.
    const std::optional<TimeControl> white = gameClock->control(White);
    const std::optional<TimeControl> black = gameClock->control(Black);
    loadClock(std::vector<std::optional<qint64>>(clockAfterMove), white, black);
}

void GameController::flagFell(std::uint32_t side) {
    if (!clockLive || failedGame || game.isFinished()) return;
    // play() is just pressing the clock, with the move stored but not yet announced. The fall is
    // only noted, and play() calls this function again after the announcement.
    if (pressing) {
        lateFlag = side;
        return;
    }
    // For a person the flag may be no more than a note: the game stays open and the turn stands.
    // An engine's flag always goes on to the verdict.
    if (seats[side]->isHuman() && playOnAfterFlag) {
        emit message(flagNote(side));
        return;
    }
    const FlagVerdict verdict = flagFallVerdict(game.position(), side);
    // An engine that overstepped is stopped; its answer is never read.
    giveUpTurn();
    store.timeOut(verdict.result);
    setUnsaved();
    // Kept for announceEnd(), which knows from the record only that time ended the game.
    timeText = verdict.text;
    gameClock->stop();
    resetRecord();
    announceEnd();
    if (humanSeats() == 0) {
        becomePeople();
        return;
    }
    changed();
    beginTurn();
}

// ---- Turns ----

void GameController::beginTurn() {
    // Can be called after any change. It asks for a move only if the game is open, no turn is
    // under way and no cancelled search is still awaited; otherwise it just reports the state, and
    // the event waited for calls it again.
    if (failedGame || turnSide || cancelling || game.isFinished()) {
        changed();
        return;
    }
    // The game begins once every engine has started.
    for (const Player* seat : seats) {
        if (seat->isStarting()) {
            changed();
            return;
        }
    }
    const std::uint32_t side = game.sideToMove();
    Player* seat = seats[side];
    if (!seat->isHuman() && engineMovesInARow >= maxEngineMoves) {
        qDebug() << "Engine moves stopped after" << engineMovesInARow << "in a row.";
        // Copied before becomePeople(), which sets the counter back to 0 through replaceSeats();
        // the message needs the old number.
        const int moves = engineMovesInARow;
        becomePeople();
        emit message(tr("Stopped after %1 engine moves in a row. The game goes on between two "
                        "people.")
                         .arg(moves));
        return;
    }
    // Set before the seat is asked, because moveChosen() drops an answer for which no turn is
    // open.
    turnSide = side;
    uci::SearchLimits turnLimits = limits;
    if (clockLive && hasClock()) {
        gameClock->start();
        // An engine under a clock manages its own time; one without a clock (time odds) keeps
        // the depth and time per move.
        if (gameClock->control(side).hasClock()) turnLimits.clock = gameClock->goClock();
    }
    seat->startTurn(game, turnLimits);
    emit turnStarted(side, seat->isHuman());
    changed();
}

// Withdraws the open turn, if there is one. When the seat says its search has yet to end,
// cancelling blocks new turns until turnCancelled() arrives; otherwise the next turn can begin at
// once.
void GameController::giveUpTurn() {
    if (!turnSide) return;
    Player* seat = seats[*turnSide];
    turnSide.reset();
    if (seat->cancelTurn()) cancelling = true;
}

void GameController::moveChosen(Player* seat, const Move& move) {
    const std::uint32_t side = seat->side();
    // Drops answers that no longer count: from a seat since replaced, for a turn withdrawn or not
    // begun, or for a side that is not to move.
    if (seats[side] != seat || turnSide != side || cancelling || game.sideToMove() != side) return;
    play(move, seat->isHuman());
}

void GameController::turnCancelled(Player* seat) {
    // A seat that has been replaced must not release the wait of its successor.
    if (seats[seat->side()] != seat) return;
    cancelling = false;
    changed();
    beginTurn();
}

void GameController::play(const Move& move, bool byPerson) {
    // The turn is over whatever becomes of the move, so each way out of this function either
    // begins another turn or leaves the game ended or failed.
    turnSide.reset();
    // A move that comes after the time ran out, before the flag timer said so, is too late.
    if (clockLive) {
        gameClock->checkFlag();
        // checkFlag() can end the game through flagFell(); the move is then not stored.
        if (game.isFinished() || failedGame) return;
    }
    // Noted before the store moves its cursor. The view goes along with the new move only if it
    // stood at the game's end; a person looking at an earlier position stays there.
    const bool following = view == store.cursor();
    const bool previewEnds = previewed.has_value();
    switch (store.play(move)) {
    case GameStore::Outcome::Played:
        break;
    case GameStore::Outcome::Refused:
        // Checked by the seat against this very record; refused only if the two ever disagree.
        beginTurn();
        return;
    case GameStore::Outcome::Full:
        // Treated like a failed game, so that no seat is asked for a move the store cannot hold.
        failedGame = true;
        emit message(tr("The game holds too many moves to take another."));
        changed();
        return;
    }
    previewed.reset();
    if (following) view = store.cursor();
    setUnsaved();
    // A copy, since listeners to the signals below may change the record while the move is still
    // needed.
    const PlayedMove played = *game.lastMove();
    // Brings the list to one entry for each earlier half-move, so that the push below lands in the
    // right place: after the tenth half-move it is cut or filled to nine, and the new time becomes
    // entry 9.
    clockAfterMove.resize(std::size_t(game.plyCount()) - 1);
    if (clockLive) {
        // moveMade() may report a fallen flag from inside the call; the mark makes flagFell() hold
        // it back until the move is announced.
        pressing = true;
        gameClock->moveMade();
        pressing = false;
    }
    if (clockLive && gameClock->control(played.side).hasClock())
        clockAfterMove.push_back(gameClock->remainingMs(played.side));
    else
        clockAfterMove.push_back(std::nullopt);
    if (played.move.type == Castle) {
        switch (played.move.prevCastling) {
        case WhiteKingSide:
            qDebug("WK_CASTLE");
            break;
        case WhiteQueenSide:
            qDebug("WQ_CASTLE");
            break;
        case BlackKingSide:
            qDebug("BK_CASTLE");
            break;
        case BlackQueenSide:
            qDebug("BQ_CASTLE");
            break;
        default:
            break;
        }
    }
    // A person's move starts the count again, so the limit in beginTurn() only stops engines that
    // play on among themselves.
    engineMovesInARow = byPerson ? 0 : engineMovesInARow + 1;
    emit moveMade(played);
    emit treeChanged();
    if (following || previewEnds) emit viewChanged();
    const QString uci = QString::fromStdString(played.uci);
    emit message(played.side == White ? tr("White: %1").arg(uci) : tr("Black: %1").arg(uci));
    announceEnd();
    if (lateFlag) {
        // The flag is judged now, on the position with the move made. The note is emptied first so
        // that it cannot be taken up again by a later move.
        const std::uint32_t flagged = *lateFlag;
        lateFlag.reset();
        flagFell(flagged);
        if (game.isFinished()) return;
    }
    // Engines have nothing more to do once their game is over: they leave it.
    if (game.isFinished() && humanSeats() == 0) {
        becomePeople();
        return;
    }
    changed();
    beginTurn();
}

void GameController::seatFailed(Player* seat, const QString& reason) {
    const std::uint32_t side = seat->side();
    if (failedGame || seats[side] != seat) return;
    // Set first: it turns away a second failure and keeps beginTurn() and the flag from touching
    // the game while the messages go out.
    failedGame = true;
    turnSide.reset();
    cancelling = false;
    gameClock->stop();
    clockLive = false;
    // Between engines the person must learn which one failed.
    if (humanSeats() == 0)
        emit message(tr("%1 (%2): %3").arg(sideName(side), names[side], reason));
    else
        emit message(reason);
    emit message(tr("The game is stopped. Start a new game from the File menu."));
    // Every engine leaves the failed game, which takes no more moves.
    for (std::uint32_t s : {White, Black}) {
        if (seats[s]->isHuman()) continue;
        retire(seats[s]);
        // A person's seat takes the place at once, so seats never points to an engine that will
        // delete itself. The failed game still accepts no moves.
        seats[s] = makeSeat(s, std::nullopt);
    }
    emit playerFailed(side, reason);
    changed();
}

// ---- Changes to the game ----

bool GameController::enterMove(Square from, Square to, PieceCode promotion) {
    if (!acceptsMoves()) return false;
    const GameRecord& at = viewed ? *viewed : game;
    // With no piece named a promotion becomes a queen. The search runs on the position shown,
    // which may be an earlier one.
    std::optional<Move> move = at.findMove(from, to, promotion == Empty ? Queen : promotion);
    // A promotion piece named for a move that makes none is no move.
    if (move && promotion != Empty && move->type != MoveType(promotion)) move.reset();
    if (!move) return false;
    if (viewed) {
        // The move the tree has there already is only a step forward.
        for (const NodeId child : gameTree.node(view).children) {
            const Move& known = gameTree.node(child).played.move;
            if (known.type == move->type && known.from == move->from && known.to == move->to) {
                goTo(child);
                return true;
            }
        }
        // Makes the viewed position the end of the game, so the move found above is still legal
        // there. It resets viewed, which the reference "at" may refer to; only the copied move is
        // used from here on.
        branchAt(view);
        // Asked again because the branch has begun a new turn. It also makes the cast below sound:
        // the seat to move is known to be a person's.
        if (!acceptsMoves()) return false;
    }
    return static_cast<HumanPlayer*>(seats[game.sideToMove()])->play(*move);
}

int GameController::takeBackCount() const {
    const int people = humanSeats();
    if (failedGame || people == 0) return 0;
    // Against an engine the person gets back to their own turn. After 1.e4 e5 with White to move
    // two half-moves go; while the engine still thinks about 1.e4 only that one does. If the
    // engine opened and the person has not moved yet, two are wanted but one exists, so the count
    // is 0.
    const int n = people == 1 && seats[game.sideToMove()]->isHuman() ? 2 : 1;
    return game.plyCount() >= n ? n : 0;
}

bool GameController::takeBack() {
    const int n = takeBackCount();
    if (n == 0) return false;
    cutRecord(recordLine[recordLine.size() - std::size_t(n)]);
    resetRecord();
    announceEnd();
    changed();
    beginTurn();
    return true;
}

void GameController::cutRecord(NodeId id) {
    // Counted before the store shortens the line. Half-move p stands at index p - 1: with five
    // half-moves and a take-back of two, index 3 holds half-move 4, and 5 - 4 + 1 gives 2 again.
    const int n = int(recordLine.size()) - gameTree.ply(id) + 1;
    giveUpTurn();
    store.takeBack(n);
    setUnsaved();
    // Both clocks as they were at that position; they run again with its turn.
    if (clockLive) gameClock->takeBack(n);
    clockAfterMove.resize(std::min(clockAfterMove.size(), std::size_t(game.plyCount())));
    showKeptClocks();
    timeText.clear();
    // The game may end a second time after this, and that end has to be announced as well.
    endAnnounced = false;
    followRecord();
}

std::uint32_t GameController::resigningSide() const {
    // Against an engine the person resigns even while the engine is to move; otherwise it is the
    // side to move.
    if (humanSeats() == 1) return seats[White]->isHuman() ? White : Black;
    return game.sideToMove();
}

bool GameController::canResign() const {
    return !failedGame && !game.isFinished() && humanSeats() > 0;
}

bool GameController::resign() {
    if (!canResign()) return false;
    const std::uint32_t side = resigningSide();
    // An engine's search is withdrawn first, so that its answer does not arrive in a finished
    // game.
    giveUpTurn();
    store.resign(side);
    setUnsaved();
    resetRecord();
    announceEnd();
    changed();
    beginTurn();
    return true;
}

bool GameController::canMoveNow() const {
    return turnSide && !cancelling && seats[*turnSide]->isThinking();
}

void GameController::moveNow() {
    if (canMoveNow()) seats[*turnSide]->moveNow();
}

bool GameController::canStop() const {
    return !failedGame && humanSeats() < 2;
}

void GameController::stop() {
    if (!canStop()) return;
    becomePeople();
    emit message(tr("Stopped. The game goes on between two people."));
}

void GameController::setSearchLimits(const uci::SearchLimits& newLimits) {
    limits = newLimits;
    if (!turnSide || seats[*turnSide]->isHuman()) return;
    // A search under way starts over with the new limits. If it has yet to end, beginTurn() below
    // does nothing and turnCancelled() begins the turn later. On a person's turn none of this is
    // needed, as the limits are read when the engine's next turn begins.
    giveUpTurn();
    changed();
    beginTurn();
}

void GameController::setPersonSide(std::uint32_t side) {
    if (failedGame || humanSeats() != 1 || seats[side]->isHuman()) return;
    // Must come before the swap: turnSide names a side, and after the swap the other player would
    // be asked to cancel.
    giveUpTurn();
    std::swap(seats[White], seats[Black]);
    seats[White]->setSide(White);
    seats[Black]->setSide(Black);
    std::swap(names[White], names[Black]);
    emit playerNameChanged(White, names[White]);
    emit playerNameChanged(Black, names[Black]);
    // Time odds follow the person to the other side while no clock has run.
    if (clockLive && !gameClock->isRunning() && gameClock->plies() == 0) resetClock(playedOn);
    changed();
    beginTurn();
}

void GameController::shutDown() {
    // Set before the engines are retired, so that the last retired() already counts as the end of
    // the shutdown. The signal comes only from an engine's end; with none left a caller has to ask
    // enginesRunning() instead of waiting.
    shuttingDown = true;
    replaceSeats(makeSeat(White, std::nullopt), makeSeat(Black, std::nullopt));
    changed();
}

bool GameController::enginesRunning() const {
    // Engines that have left the game count too until their process has gone, and so does one
    // still holding a seat.
    for (const QPointer<EnginePlayer>& seat : retiring)
        if (seat && seat->engine()->isRunning()) return true;
    for (const Player* seat : seats)
        if (const auto* engine = qobject_cast<const EnginePlayer*>(seat);
            engine && engine->engine()->isRunning())
            return true;
    return false;
}

void GameController::changed() {
    const bool busy = isBusy();
    if (busy != lastBusy) {
        // Stored before the signal, so that a listener that leads back here does not get the same
        // change twice.
        lastBusy = busy;
        emit busyChanged(busy);
    }
    emit stateChanged();
}


namespace {

// Removes the mark found in its own colour, recolours it in another, adds it when missing.
template <class Mark, class Same>
void toggle(std::vector<Mark>& marks, const Mark& mark, Same same) {
    const auto found = std::find_if(marks.begin(), marks.end(), same);
    if (found == marks.end())
        marks.push_back(mark);
    else if (found->colour == mark.colour)
        marks.erase(found);
    else
        found->colour = mark.colour;
}

} // namespace

const BoardMarks& GameController::marks() const {
    // The function returns a reference, so the empty set shown during a preview has to outlive the
    // call.
    static const BoardMarks none;
    return previewed ? none : gameTree.node(view).after.marks;
}

void GameController::toggleCircle(Square square, MarkColour colour) {
    if (square < 0 || square > 63 || previewed) return;
    // Works on a copy and hands it back through the store, which keeps the comment's text with the
    // changed marks.
    MarkedComment comment = gameTree.node(view).after;
    toggle(comment.marks.circles, SquareMark{square, colour},
           [square](const SquareMark& mark) { return mark.square == square; });
    store.setComment(view, std::move(comment));
    setUnsaved();
    emit marksChanged();
}

void GameController::toggleArrow(Square from, Square to, MarkColour colour) {
    if (from < 0 || from > 63 || to < 0 || to > 63 || from == to || previewed) return;
    MarkedComment comment = gameTree.node(view).after;
    toggle(comment.marks.arrows, ArrowMark{from, to, colour},
           [from, to](const ArrowMark& mark) { return mark.from == from && mark.to == to; });
    store.setComment(view, std::move(comment));
    setUnsaved();
    emit marksChanged();
}

void GameController::clearMarks() {
    // Nothing to clear is no change, and must not mark the game as unsaved.
    if (previewed || marks().empty()) return;
    MarkedComment comment = gameTree.node(view).after;
    comment.marks = {};
    store.setComment(view, std::move(comment));
    setUnsaved();
    emit marksChanged();
}

// May be called after every change: the clock is stopped each time, but message and signal go out
// once for each end, until endAnnounced is cleared by a take-back, a branch or another game.
void GameController::announceEnd() {
    if (!game.isFinished()) return;
    gameClock->stop();
    if (endAnnounced) return;
    endAnnounced = true;
    emit message(game.end() == GameEnd::Time && !timeText.isEmpty() ? timeText : endText(game));
    emit gameEnded(game.result(), game.end());
}

QString GameController::endText(const GameRecord& record) {
    const bool whiteWins = record.result() == GameResult::WhiteWins;
    switch (record.end()) {
    case GameEnd::None:
        return {};
    case GameEnd::Checkmate:
        return whiteWins ? tr("Mate. White wins!") : tr("Mate. Black wins!");
    case GameEnd::Stalemate:
        return tr("Stalemate. The game is drawn.");
    case GameEnd::ThreefoldRepetition:
        return tr("Draw by threefold repetition.");
    case GameEnd::FiftyMoveRule:
        return tr("Draw by the fifty-move rule.");
    case GameEnd::InsufficientMaterial:
        return tr("Draw by insufficient material.");
    case GameEnd::Resignation:
        return whiteWins ? tr("Black resigns. White wins.") : tr("White resigns. Black wins.");
    case GameEnd::Time:
        if (record.result() == GameResult::WhiteWins)
            return QCoreApplication::translate("FlagFall", "White wins on time.");
        if (record.result() == GameResult::BlackWins)
            return QCoreApplication::translate("FlagFall", "Black wins on time.");
        // A draw on time does not tell whose flag fell, so the side to move is taken as the one
        // that ran out.
        return flagFallVerdict(record.position(), record.sideToMove()).text;
    case GameEnd::Recorded:
        break;
    }
    switch (record.result()) {
    case GameResult::WhiteWins:
        return tr("White wins.");
    case GameResult::BlackWins:
        return tr("Black wins.");
    default:
        return tr("The game is drawn.");
    }
}

// ---- The tree and the position viewed ----

std::vector<MarkedComment> GameController::comments() const {
    return store.comments();
}

GameResult GameController::shownResult() const {
    // An open game that was loaded shows the result its file gave, as long as its moves are still
    // those of the file.
    return game.isFinished() ? game.result() : tags().storedResult;
}

bool GameController::viewsEarlierPosition() const {
    return view != store.cursor() && humanSeats() < 2;
}

const GameRecord& GameController::shownRecord() const {
    // A preview hides everything else. An empty viewed means that the view stands at the game's
    // end, where the live record is shown.
    if (previewed) return *previewed;
    return viewed ? *viewed : game;
}

const Position& GameController::viewedPosition() const {
    return shownRecord().position();
}

const PlayedMove* GameController::viewedMove() const {
    return shownRecord().lastMove();
}

Square GameController::viewedCheck() const {
    return shownRecord().kingInCheck();
}

bool GameController::preview(const QList<uci::UciMove>& moves) {
    // Played out on a copy: if one move does not fit, the function leaves without having changed
    // the view or an earlier preview.
    GameRecord line = viewed ? *viewed : game;
    // A finished game's position still has its moves: the line is looked at, not played.
    line.settle(GameResult::Ongoing);
    for (const uci::UciMove& move : moves)
        if (!line.playUci(move.text().toStdString())) return false;
    previewed = std::move(line);
    emit viewChanged();
    changed();
    return true;
}

void GameController::endPreview() {
    if (!previewed) return;
    previewed.reset();
    emit viewChanged();
    changed();
}

void GameController::resetRecord() {
    view = store.cursor();
    viewed.reset();
    previewed.reset();
    emit recordReset();
    emit treeChanged();
    emit viewChanged();
}

// The view goes with it: the node it was on may be gone.
void GameController::followRecord() {
    // Silent, unlike resetRecord(). Some callers emit gameStarted() in between, and its listeners
    // must not be shown a position of the line just left.
    view = store.cursor();
    viewed.reset();
    previewed.reset();
}

bool GameController::onRecordLine(NodeId id) const {
    return store.onLine(id);
}

void GameController::setView(NodeId id) {
    if (!gameTree.contains(id)) return;
    if (id == view) {
        // The view stays, but choosing the node it is on still closes a preview.
        endPreview();
        return;
    }
    previewed.reset();
    view = id;
    if (id == store.cursor())
        viewed.reset();
    else
        viewed = gameTree.record(id);
    emit viewChanged();
    changed();
}

void GameController::goTo(NodeId id) {
    setView(id);
}

void GameController::stepForward() {
    if (view != store.cursor() && onRecordLine(view)) {
        // Along the game's own line the step follows the game, even where another move comes first
        // in the tree. From half-move 3 it takes index 3, which is half-move 4.
        setView(recordLine[std::size_t(gameTree.ply(view))]);
        return;
    }
    const std::vector<NodeId>& next = gameTree.node(view).children;
    if (!next.empty()) setView(next.front());
}

void GameController::stepBack() {
    if (view != GameTree::Root) setView(gameTree.node(view).parent);
}

void GameController::lineStart() {
    setView(GameTree::Root);
}

void GameController::lineEnd() {
    // With an engine in the game, End always returns to it.
    setView(onRecordLine(view) || humanSeats() < 2 ? store.cursor() : gameTree.lineEnd(view));
}

void GameController::nextVariation() {
    if (view == GameTree::Root) return;
    // Variations are the children of one parent; a step past the last one does nothing and does
    // not wrap round.
    const std::vector<NodeId>& siblings = gameTree.node(gameTree.node(view).parent).children;
    const auto at = std::find(siblings.begin(), siblings.end(), view);
    if (at != siblings.end() && at + 1 != siblings.end()) setView(*(at + 1));
}

void GameController::previousVariation() {
    if (view == GameTree::Root) return;
    const std::vector<NodeId>& siblings = gameTree.node(gameTree.node(view).parent).children;
    const auto at = std::find(siblings.begin(), siblings.end(), view);
    if (at != siblings.end() && at != siblings.begin()) setView(*(at - 1));
}

bool GameController::canRemove(NodeId id) const {
    if (id == GameTree::Root || !gameTree.contains(id) || failedGame) return false;
    // The game's own moves can go only between two people; with an engine playing, just the side
    // lines can be removed.
    return !onRecordLine(id) || humanSeats() == 2;
}

bool GameController::promoteVariation(NodeId id) {
    if (!store.promote(id)) return false;
    setUnsaved();
    emit treeChanged();
    return true;
}

bool GameController::makeMainLine(NodeId id) {
    if (!store.makeMainLine(id)) return false;
    setUnsaved();
    emit treeChanged();
    return true;
}

bool GameController::removeFrom(NodeId id) {
    if (!canRemove(id)) return false;
    const NodeId parent = gameTree.node(id).parent;
    bool viewGone = false;
    // Walks from the view up to the root to see whether the view lies in the part to be removed.
    for (NodeId at = view; at != GameTree::Root && !viewGone; at = gameTree.node(at).parent)
        viewGone = at == id;
    setUnsaved();
    if (onRecordLine(id)) {
        // Noted now, because cutting and resetting put the view at the game's new end. Where the
        // viewed move goes, the view falls back to the move before the cut.
        const NodeId keep = viewGone ? parent : view;
        cutRecord(id);
        resetRecord();
        setView(keep);
        announceEnd();
        changed();
        beginTurn();
        return true;
    }
    // Done while the nodes still exist, so that the view never stands on a removed one.
    if (viewGone) setView(parent);
    store.remove(id);
    emit treeChanged();
    return true;
}

void GameController::setComment(NodeId id, const QString& text) {
    if (!gameTree.contains(id)) return;
    MarkedComment comment = gameTree.node(id).after;
    const std::string written = text.trimmed().toStdString();
    // Compared after trimming: added blanks alone change nothing, and the place of the marks in
    // the text is kept as well.
    if (written == comment.text) return;
    comment.text = written;
    // The marks go first in a text written anew.
    comment.at.reset();
    store.setComment(id, std::move(comment));
    setUnsaved();
    emit treeChanged();
}

void GameController::setNags(NodeId id, std::vector<std::uint8_t> nags) {
    // The root has no move that a sign could belong to, and setting the same signs again is no
    // change.
    if (!gameTree.contains(id) || id == GameTree::Root || gameTree.node(id).nags == nags) return;
    store.setNags(id, std::move(nags));
    setUnsaved();
    emit treeChanged();
}

// A move is to be played on a position off the record's end: the record becomes the line to
// it, a take-back to where the two lines part and the tree's moves from there. Clocks that ran
// go back as with a take-back, and stand when moves of another line are replayed.
void GameController::branchAt(NodeId id) {
    if (!gameTree.contains(id)) return;
    giveUpTurn();
    // Needed after moveTo() has replaced the line. If ten half-moves stood and six are shared, the
    // clock goes back by four and the kept times are cut to six.
    const int before = int(recordLine.size());
    const auto common = std::size_t(store.moveTo(id));
    if (clockLive) gameClock->takeBack(before - int(common));
    clockAfterMove.resize(common);
    if (common < recordLine.size()) {
        if (clockLive) {
            gameClock->stop();
            clockLive = false;
        }
        // The rest of the line was not timed here; its times are read from the comments, one entry
        // for each half-move, empty where there is none.
        for (std::size_t i = common; i < recordLine.size(); ++i)
            clockAfterMove.push_back(clkFromComment(gameTree.node(recordLine[i]).after.text));
    }
    showKeptClocks();
    timeText.clear();
    endAnnounced = false;
    followRecord();
    setUnsaved();
    resetRecord();
    announceEnd();
    changed();
    beginTurn();
}


NodeId GameController::addVariation(NodeId parent, const std::vector<Move>& moves) {
    if (!gameTree.contains(parent) || moves.empty()) return NoNode;
    const int before = gameTree.size();
    NodeId at = parent;
    for (const Move& move : moves) {
        // A move played where the game's line ends would extend the game, not vary it.
        if (at == store.cursor()) break;
        const NodeId next = store.addVariation(at, move);
        // A move the store does not take ends the line early; the moves before it stay, and the
        // last node reached is returned.
        if (next == NoNode) break;
        at = next;
    }
    if (at == parent) return NoNode;
    // Moves that were all in the tree already add no node, so the game is not marked as changed,
    // yet the caller still gets the end of the line.
    if (gameTree.size() != before) {
        setUnsaved();
        emit treeChanged();
    }
    return at;
}
