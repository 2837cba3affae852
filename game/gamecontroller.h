#pragma once

#include "annotations.h"
#include "chessclock.h"
#include "engine.h"
#include "engineplayer.h"
#include "gamerecord.h"
#include "gamestore.h"
#include "gametree.h"
#include "pgn.h"
#include "player.h"
#include "timecontrol.h"
#include "uciline.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The names and tags that go with the game, as Save writes them.
struct GameTags {
    QString white;
    QString black;
    // The result a loaded game was stored with, for as long as its moves are unchanged;
    // Ongoing otherwise.
    GameResult storedResult = GameResult::Ongoing;
    // Every tag of a loaded game as read (bytes as the file had them), in the file's order,
    // with White and Black as the names now stand, PlyCount recounted and Termination dropped
    // once the moves change, and the time control tags while the file's clocks still hold.
    // Empty for a game played in Quorvel from its start.
    std::vector<PgnTag> extraTags;
    // The time control tags, for a game played or loaded with a clock.
    std::vector<PgnTag> clockTags;
};

// The one owner of the game: its record, the players' names and tags, the two seats (a person
// or an engine each), whose turn it is, the end of the game, take-back, resignation, "Move now"
// and stopping. Widgets show what its signals report and change the game only through its calls.
//
// The clocks are the controller's too: a ChessClock under the game's time controls runs for
// the side whose turn it is (from the game's first move on), is pressed by each move, stands
// while the game is decided or stopped, and goes back with a take-back. A flag that falls
// ends the game on time (or in a draw when the other side cannot mate); a person may play on
// instead when the option says so.
//
// A turn: the seat of the side to move is asked (an engine searches; a person's seat waits for
// enterMove()), its move is played into the record, the rules decide whether the game has
// ended, and the next turn starts. A change of the game while an engine thinks (take-back,
// resignation, new search limits) gives its search up first; the next turn starts once the
// engine confirms.
class GameController : public QObject {
    Q_OBJECT

public:
    // A game between engines is stopped after this many engine moves in a row, so that two
    // engines that never finish a game do not play on for ever.
    static constexpr int MaxEngineMovesInARow = 1000;

    explicit GameController(QObject* parent = nullptr);
    // The clocks read the time from `source`, which must outlive the controller (tests).
    explicit GameController(const TimeSource& source, QObject* parent = nullptr);
    // Engines still running are killed at once; shutDown() is the polite way.
    ~GameController() override;

    // The waits and limits of every engine started from now on (tests shorten them).
    void setEngineBounds(const EngineBounds& bounds) { engineBounds = bounds; }
    const EngineBounds& bounds() const { return engineBounds; }
    // The limits of every engine search from now on. A search under way is given up and asked
    // again under them.
    void setSearchLimits(const uci::SearchLimits& limits);
    const uci::SearchLimits& searchLimits() const { return limits; }
    // How many engine moves in a row a game without a person takes before it is stopped.
    void setMaxEngineMovesInARow(int moves) { maxEngineMoves = moves; }

    // The time controls of every new game from now on: `control` for every seat, except that
    // against an engine the person plays under `personControl` when one is given (time odds).
    // "-" for none: engines then search by the search limits, as without a clock.
    void setTimeControls(const TimeControl& control,
                         const std::optional<TimeControl>& personControl = std::nullopt);
    // Whether a person whose time has run out plays on (a note in the pane) rather than losing
    // on time. Takes effect at once.
    void setPlayOnAfterFlag(bool playOn) { playOnAfterFlag = playOn; }
    const ChessClock& clock() const { return *gameClock; }
    // Looks at the running clock now, as its flag timer does by itself when the time is due
    // (tests that drive an injected time call it).
    void checkClock() { gameClock->checkFlag(); }
    // Whether either side of the game shown plays with a clock.
    bool hasClock() const;
    // Each side's time left after each half-move of the record, for the PGN's [%clk]: as the
    // clock kept it in play, or as a loaded game's comments gave it; none where nobody knows.
    const std::vector<std::optional<qint64>>& moveClocks() const { return clockAfterMove; }

    // New games; each ends the seats of the one before. Between two people the names stay as
    // they were; a game with an engine starts as "Player 1" against "Player 2" until each
    // engine has given its name. A game opened or pasted and played on between two people is
    // played on from where it stands when an engine joins; any other game starts afresh.
    void startPeople();
    void startAgainstEngine(std::uint32_t personSide, const EngineConfig& engine);
    void startEngineMatch(const EngineConfig& white, const EngineConfig& black);
    // A seat with no engine is a person's.
    void startGame(const std::optional<EngineConfig>& white,
                   const std::optional<EngineConfig>& black);
    // A game between seats made elsewhere, which the controller takes over. A seat that is no
    // person's and names itself gives the game its name.
    void startGame(Player* white, Player* black);
    // A game from a file or the clipboard, between two people from its last position (its
    // stored result set aside: only what the rules decide ends it). The names are given; empty
    // ones fall back to "Player 1" and "Player 2". Its stored result is kept for Save while its
    // moves are unchanged, its tags (those of the game and `extraTags`) as tags() tells. A game
    // just loaded has no unsaved changes.
    void loadGame(const GameRecord& record, const QString& white, const QString& black,
                  const std::vector<PgnTag>& extraTags = {});
    // The same with the game's comments (by ply: 0 before the first move, n after the n-th),
    // which keep their marks and text with each position, and its clocks: each side's control
    // from its tags (TimeControl, WhiteTimeControl, BlackTimeControl) and the time left after
    // each move, read from the moves' [%clk] comments. The clocks show the last position's times
    // and stand.
    void loadGame(const PgnGame& game, const QString& white, const QString& black,
                  const std::vector<PgnTag>& extraTags = {});

    // The circles and arrows a person draws on the position viewed, kept with it in the game
    // (they go with a take-back and are saved in its move's comment). Drawing a mark again in
    // its colour removes it; in another colour it takes that colour. A move leaves them with
    // the position before it.
    const BoardMarks& marks() const;
    void toggleCircle(Square square, MarkColour colour);
    void toggleArrow(Square from, Square to, MarkColour colour);
    void clearMarks();
    // The comment of each position of the record, by ply as loadGame takes them.
    std::vector<MarkedComment> comments() const;

    // In a game between a person and an engine the person moves this side from now on, and the
    // engine the other. Nothing in any other game.
    void setPersonSide(std::uint32_t side);

    // A person's move from the board: played when the side to move is a person's, the
    // controller takes moves (acceptsMoves) and the move may be played. A pawn reaching the
    // last rank becomes the piece named (Knight, Bishop, Rook, Queen), a queen when Empty.
    bool enterMove(Square from, Square to, PieceCode promotion = Empty);

    // How many half-moves "Take back move" takes now: against an engine back to the person's
    // turn (the engine's reply and the person's move), between people one; 0 when there are
    // not enough, while only engines play, and in a stopped game.
    int takeBackCount() const;
    bool takeBack();
    // The side "Resign" resigns for: against an engine the person, between people the side to
    // move.
    std::uint32_t resigningSide() const;
    bool canResign() const;
    bool resign();
    // "Move now": the engine whose search runs plays the best move it has.
    bool canMoveNow() const;
    void moveNow();
    // "Stop": the engines leave the game, which stays as it stands and goes on between two
    // people. Offered while an engine has a seat in a game that has not failed.
    bool canStop() const;
    void stop();
    // Ends every engine for the program's end: allEnginesEnded() once none runs.
    void shutDown();
    // An engine's process runs, in the game or on its way out.
    bool enginesRunning() const;

    const GameRecord& record() const { return game; }
    const Player* player(std::uint32_t side) const { return seats[side]; }
    bool isHuman(std::uint32_t side) const;
    // Why the last engine that could not be started failed, as it said it; empty when the
    // program was not found at all.
    QString lastStartFailure() const { return startFailure; }
    // The engine of an engine's seat; null for a person's.
    Engine* engine(std::uint32_t side) const;
    QString playerName(std::uint32_t side) const { return names[side]; }
    // A seat failed the game: nothing more is played in it.
    bool isStopped() const { return failedGame; }
    // A move of an engine is awaited, or an engine is still starting.
    bool isBusy() const;
    // The board may take a person's move now.
    bool acceptsMoves() const;
    // The moves a person may enter now: the record's legal moves when acceptsMoves(), else none.
    std::span<const Move> enterableMoves() const;
    // The names and tags Save writes.
    GameTags tags() const;

    // ---- The game as a tree, and the position viewed ----
    // Every move made or read, with its variations, comments and NAGs. The record is the line
    // from the start to currentNode(), a leaf; the board shows viewedNode(), which the person
    // moves along the tree without changing the game.
    const GameTree& tree() const { return gameTree; }
    NodeId currentNode() const { return store.cursor(); }
    // The record's moves in the tree, first move first.
    const std::vector<NodeId>& currentLine() const { return recordLine; }
    NodeId viewedNode() const { return view; }
    // The result the list shows after the moves: the record's, else a loaded game's kept one.
    GameResult shownResult() const;
    // An engine plays and an earlier position is viewed: the board takes no move until End.
    bool viewsEarlierPosition() const;
    const Position& viewedPosition() const;
    // The move that led to the position viewed; null at the start.
    const PlayedMove* viewedMove() const;
    Square viewedCheck() const;
    void goTo(NodeId id);
    // Along the line viewed: towards the game's last position while on its line, else along
    // each position's first move.
    void stepForward();
    void stepBack();
    void lineStart();
    void lineEnd();
    // To the next or previous variation of the move viewed.
    void nextVariation();
    void previousVariation();
    // Edits of the tree; only a move off the game's line can be removed while an engine plays.
    bool canRemove(NodeId id) const;
    bool promoteVariation(NodeId id);
    bool makeMainLine(NodeId id);
    bool removeFrom(NodeId id);
    // The comment after a move (at the start: before the first move), its marks kept.
    void setComment(NodeId id, const QString& text);
    void setNags(NodeId id, std::vector<std::uint8_t> nags);
    // Moves from `parent` on, as a variation where they are new; the game and the position
    // viewed stay. The last node added or followed; NoNode when nothing could be added.
    NodeId addVariation(NodeId parent, const std::vector<Move>& moves);

    // ---- A preview: where a line of moves leads from the position viewed ----
    // The position after the moves (UCI text, each legal where it stands) is shown in place of
    // the one viewed, which stays the node viewed: viewedPosition(), viewedMove() and
    // viewedCheck() tell the preview's, no move can be entered and no mark drawn. False,
    // changing nothing, when a move cannot be played. Another position viewed, a move or any
    // change of the record ends it.
    bool preview(const QList<uci::UciMove>& moves);
    void endPreview();
    bool isPreviewing() const { return previewed.has_value(); }

    // Moves played or taken back, a resignation, marks drawn or a comment since the game was
    // started, opened or saved; never for an empty game (no moves, the standard start, nothing
    // drawn), which loses nothing when set aside.
    bool hasUnsavedChanges() const;
    // The game as it stands is in a file now.
    void markSaved() { unsaved = false; }

    // The announcement of how a finished game ended; empty while it goes on.
    static QString endText(const GameRecord& record);

signals:
    // A new game: the views start afresh (the pane and the information table are emptied).
    void gameStarted();
    // One move was added to the record.
    void moveMade(const PlayedMove& move);
    // The record changed otherwise: a new or loaded game, a take-back, a resignation.
    void recordReset();
    // The side's seat has the turn now.
    void turnStarted(std::uint32_t side, bool human);
    void gameEnded(GameResult result, GameEnd end);
    // The seat failed the game, which is stopped.
    void playerFailed(std::uint32_t side, const QString& reason);
    void playerNameChanged(std::uint32_t side, const QString& name);
    // A line of the search of the engine whose turn it is.
    void searchInfo(std::uint32_t side, const uci::SearchInfo& info);
    // The clocks were set for a new game, started, stopped, pressed or taken back.
    void clockChanged();
    // A line for the text pane: each move as "White: e2e4", the end of the game once, the
    // engines' start-up lines, faults and stops.
    void message(const QString& text);
    // No engine could be started; the game goes on between two people. The text is for a box.
    void startFailed(const QString& text);
    void busyChanged(bool busy);
    // The current position's marks changed.
    void marksChanged();
    // The tree's moves, comments, NAGs or order changed, or the result shown after them.
    void treeChanged();
    // Another position is viewed, or the one viewed may be entered on or not.
    void viewChanged();
    // What the Game menu offers may have changed.
    void stateChanged();
    // After shutDown(): the last engine has gone.
    void allEnginesEnded();

private:
    // A game opened or pasted: what the file said of it, kept while the game in play grows out
    // of it, so that saving it again loses neither its event nor its result.
    struct LoadedGame {
        std::string uciPosition;       // the record as loaded
        GameResult storedResult;       // the file's result, for as long as nothing changed
        std::vector<PgnTag> extraTags; // every tag as read
        std::array<QString, 2> names;  // the names shown at load, for the file's own tags
        std::vector<PgnTag> clockTags; // the file's clocks as tags, to see whether they hold
    };

    // Puts new seats in place of the old ones, which are retired.
    void replaceSeats(Player* white, Player* black);
    Player* makeSeat(std::uint32_t side, const std::optional<EngineConfig>& engine);
    void connectSeat(Player* seat);
    void retire(Player* seat);
    // Both seats become people's, the game as it stands; the engines are retired.
    void becomePeople();
    // The game so far goes on between two people after an engine could not be started.
    void fallBackToPeople(const QString& text);
    void setName(std::uint32_t side, const QString& name);
    int humanSeats() const;

    void engineStarted(EnginePlayer* seat, bool ok);
    void moveChosen(Player* seat, const Move& move);
    void turnCancelled(Player* seat);
    void seatFailed(Player* seat, const QString& reason);

    // The clocks for the seats in place: the controls of the game, nothing running yet. A game
    // played on from a stored one has its next move timed.
    void resetClock(bool resumed);
    // The clocks of a game opened or pasted, as its tags and last [%clk] comments tell; they
    // stand while it is played on between people.
    void loadClock(const std::vector<std::optional<qint64>>& clocks,
                   const std::optional<TimeControl>& white, const std::optional<TimeControl>& black);
    void flagFell(std::uint32_t side);
    // A loaded game's standing clocks set to the times kept for the record as it stands.
    void showKeptClocks();

    // Starts the turn of the side to move, when the game goes on and no turn runs.
    void beginTurn();
    // Gives the turn under way up before the game changes under it.
    void giveUpTurn();
    void play(const Move& move, bool byPerson);
    void announceEnd();
    void changed();
    // The record changed as a whole: the views follow, the game's last position viewed.
    void resetRecord();
    // The game's last position viewed, as the game now stands.
    void followRecord();
    bool onRecordLine(NodeId id) const;
    void setView(NodeId id);
    // The record whose last position the board shows: the preview's, the viewed node's or the
    // game's.
    const GameRecord& shownRecord() const;
    // The game goes on from `id`, off its line: the record becomes the line to it (a move will
    // be played there).
    void branchAt(NodeId id);
    // The game loses its moves from the game line's node `id` on, as a take-back does.
    void cutRecord(NodeId id);
    // The game changed since it was started, opened or saved.
    void setUnsaved() { unsaved = true; }

    // The one store of the game: its moves and variations, how far it has come and how it
    // ended. Every change goes through it; the names below only read it.
    GameStore store;
    const GameRecord& game = store.record();
    const GameTree& gameTree = store.tree();
    const std::vector<NodeId>& recordLine = store.line();
    ChessClock* gameClock;
    TimeControl timeControl;
    std::optional<TimeControl> personTimeControl;
    bool playOnAfterFlag = false;
    // The clock follows the game in play; not for a loaded game played on between people, nor
    // after Stop.
    bool clockLive = false;
    // The game in play was played on from a stored one.
    bool playedOn = false;
    std::vector<std::optional<qint64>> clockAfterMove;
    // The pane's line for the game's end on time, as the flag's verdict gave it.
    QString timeText;
    // A move is being pressed on the clock: a flag it reports is handled once the move is told.
    bool pressing = false;
    std::optional<std::uint32_t> lateFlag;
    NodeId view = GameTree::Root;
    // The record of the position viewed, while it is not the game's last one.
    std::optional<GameRecord> viewed;
    // The position shown in place of the one viewed, while a line is previewed.
    std::optional<GameRecord> previewed;
    bool unsaved = false;
    std::array<Player*, 2> seats{};
    std::array<QString, 2> names;
    QList<QPointer<EnginePlayer>> retiring;
    EngineBounds engineBounds;
    uci::SearchLimits limits;
    int maxEngineMoves = MaxEngineMovesInARow;
    int engineMovesInARow = 0;
    // The side whose seat has the turn now.
    std::optional<std::uint32_t> turnSide;
    // A search given up, not yet confirmed by its engine.
    bool cancelling = false;
    bool failedGame = false;
    bool endAnnounced = false;
    bool shuttingDown = false;
    bool lastBusy = false;
    QString startFailure;
    std::optional<LoadedGame> loaded;
    // The game in play was opened or pasted and is played between two people: a new game with
    // an engine plays it on rather than starting afresh.
    bool continueLoaded = false;
};

Q_DECLARE_METATYPE(PlayedMove)
Q_DECLARE_METATYPE(GameResult)
Q_DECLARE_METATYPE(GameEnd)
