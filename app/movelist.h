#pragma once

#include "gametree.h"

#include <QTextBrowser>
#include <QTextCharFormat>

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>

class GameController;
class QMenu;

// The game's moves as a reader follows them: SAN numbered in pairs, variations in parentheses,
// comments in their own colour, NAGs as signs, the result at the end, the move viewed
// highlighted and kept in view. A click on a move views it; the context menu edits the tree.
// A view of the controller: it changes the game only through the controller's calls, and is
// written anew only when the tree changes (never for an engine's search lines).
class MoveListView : public QTextBrowser {
    Q_OBJECT

public:
    explicit MoveListView(GameController& game, QWidget* parent = nullptr);

    // The move whose text is at a point of the viewport; NoNode for none.
    NodeId moveAt(const QPoint& point) const;
    // Where a move's text stands in the document; {-1, -1} for a move not shown.
    std::pair<int, int> span(NodeId id) const;
    // The context menu of a move, as a right click opens it (the caller owns it).
    QMenu* menuFor(NodeId id);
    // Shows a move's comment dialog; tests replace it so that nothing blocks.
    std::function<std::optional<QString>(QWidget* parent, const QString& text)> askComment;

    // The keys that move through the game (Left/Right, Home/End, Up/Down), installed on a
    // widget so that they work where the focus is: the list, the board.
    static void addNavigationKeys(QWidget& on, GameController& game);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void treeChanged();
    void rebuild();
    // The move that the game's main line gained at its end, when that is the only change.
    bool append();
    void showViewed();
    void formats();

    GameController& game;
    std::unordered_map<NodeId, std::pair<int, int>> spans;
    // What the text shows: the tree's size, its main line's end, whether a result closes it.
    int shownSize = 0;
    NodeId shownEnd = NoNode;
    bool resultShown = false;
    // The game was replaced or reset since: the text is written anew.
    bool stale = true;
    QTextCharFormat plain, mainMove, sideMove, comment;
};
