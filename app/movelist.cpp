/*
 * Writes the game tree as rich text and turns input on that text into controller calls. A
 * treeChanged signal leads to append() when a single plain move was added at the main line's end,
 * or else to rebuild(). Both record in spans where a move's text stands, and showViewed() reads
 * that to highlight the node viewed. A move's text is an anchor whose href is its node id, which
 * is how clicks and the context menu find their way back to the tree. A recordReset only sets
 * stale, so that the next treeChanged cannot append to the text of the game before.
 */
#include "movelist.h"

#include "gamecontroller.h"

#include <QActionGroup>
#include <QColor>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// The comment as the list shows it: its text without the commands ("[%clk 0:04:58]").
QString shownComment(const std::string& text) {
    // Matches "[%" up to the next "]"; simplified() then closes the gap, so "good [%clk 0:04:58]
    // move" gives "good move". A comment of commands alone comes out empty, which callers take as
    // no comment.
    static const QRegularExpression command(QStringLiteral("\\[%[^\\]]*\\]"));
    return QString::fromStdString(text).remove(command).simplified();
}

// The main line starts a paragraph every ten moves: a paragraph is laid out whole whenever it
// changes, and one of a whole long game takes tens of milliseconds.
constexpr int MovesAParagraph = 10;

// True for White's moves 1, 11, 21 and so on (21 % 10 is 1). A game set up at move 5 has its first
// break at 11.
bool startsParagraph(const GameNode& node) {
    return node.played.side == White && node.played.moveNumber % MovesAParagraph == 1;
}

// The signs the menu offers. The two tests below take in wider ranges, so a sign of the same kind
// that is not offered, such as 7 or 12, is still replaced when another is chosen.
constexpr std::array<std::uint8_t, 6> MoveNags = {1, 2, 3, 4, 5, 6};
constexpr std::array<std::uint8_t, 8> PositionNags = {10, 13, 14, 15, 16, 17, 18, 19};

bool isMoveNag(std::uint8_t nag) {
    return nag >= 1 && nag <= 9;
}
bool isPositionNag(std::uint8_t nag) {
    return nag >= 10 && nag <= 19;
}

// The colour a move's sign gives it, as a review marks mistakes: none for other signs.
std::optional<QColor> signColour(const std::vector<std::uint8_t>& nags) {
    // The first sign with a colour decides: {14, 2} takes the colour of 2, as the break leaves
    // only the switch and the loop goes on.
    for (const std::uint8_t nag : nags) {
        switch (nag) {
        case 4: return QColor(0xc6, 0x28, 0x28); // ?? blunder
        case 2: return QColor(0xe6, 0x51, 0x00); // ? mistake
        case 6: return QColor(0xa6, 0x7c, 0x00); // ?! inaccuracy
        case 1:
        case 3: return QColor(0x2e, 0x7d, 0x32); // ! and !!
        default: break;
        }
    }
    return std::nullopt;
}

// Left/Right, Home/End and Up/Down on the widget walk the game.
class NavigationKeys : public QObject {
public:
    // The widget is the parent and deletes the filter with itself; the controller is only referred
    // to and has to outlive it.
    NavigationKeys(QObject* on, GameController& game) : QObject(on), game(game) {}

protected:
    // Returning true keeps the key from the widget, which would otherwise scroll or move its own
    // cursor; false lets it through.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift+Left or Ctrl+Home stay with the widget. The keypad flag is let through because
        // arrows of the numeric pad carry it.
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        switch (key->key()) {
        case Qt::Key_Left:
            game.stepBack();
            return true;
        case Qt::Key_Right:
            game.stepForward();
            return true;
        case Qt::Key_Home:
            game.lineStart();
            return true;
        case Qt::Key_End:
            game.lineEnd();
            return true;
        case Qt::Key_Up:
            game.previousVariation();
            return true;
        case Qt::Key_Down:
            game.nextVariation();
            return true;
        default:
            return false;
        }
    }

private:
    GameController& game;
};

} // namespace

MoveListView::MoveListView(GameController& game, QWidget* parent) : QTextBrowser(parent), game(game) {
    setObjectName(QStringLiteral("moveList"));
    // The hrefs are node ids, not documents: with links open, a click would make the browser try
    // to load "17" in place of the move list. anchorClicked is still emitted.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    // Cancel gives nullopt, OK on an emptied field gives an empty string; the menu's edit action
    // depends on the difference.
    askComment = [](QWidget* parent, const QString& text) -> std::optional<QString> {
        bool ok = false;
        const QString written = QInputDialog::getMultiLineText(
            parent, tr("Comment"), tr("Comment after the move:"), text, &ok);
        if (!ok) return std::nullopt;
        return written;
    };
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        bool ok = false;
        const NodeId id = url.toString().toInt(&ok);
        if (ok) this->game.goTo(id);
    });
    connect(&game, &GameController::recordReset, this, [this] { stale = true; });
    connect(&game, &GameController::treeChanged, this, &MoveListView::treeChanged);
    // Has to come before the first treeChanged() below, whose rebuild() writes with these formats.
    formats();
    connect(&game, &GameController::viewChanged, this, &MoveListView::showViewed);
    addNavigationKeys(*this, game);
    treeChanged();
}

void MoveListView::addNavigationKeys(QWidget& on, GameController& game) {
    on.installEventFilter(new NavigationKeys(&on, game));
}

// Only a move's SAN and signs are anchored. Elsewhere, as on a move number or a comment, the href
// is empty, toInt() fails and the result is NoNode.
NodeId MoveListView::moveAt(const QPoint& point) const {
    bool ok = false;
    const NodeId id = anchorAt(point).toInt(&ok);
    return ok && game.tree().contains(id) ? id : NoNode;
}

// The root has no text of its own, so it gives {-1, -1} too.
std::pair<int, int> MoveListView::span(NodeId id) const {
    const auto found = spans.find(id);
    return found == spans.end() ? std::pair(-1, -1) : found->second;
}

void MoveListView::formats() {
    plain.setForeground(palette().text());
    mainMove = plain;
    mainMove.setFontWeight(QFont::Bold);
    sideMove = plain;
    sideMove.setForeground(palette().placeholderText());
    comment = plain;
    comment.setForeground(QColor(0x1f, 0x7a, 0x4d));
}

// A move made at the end of the game is only added: writing a long game anew takes tens of
// milliseconds.
void MoveListView::treeChanged() {
    // The text is written first, then the fields that describe it are taken for the next append()
    // to compare with. showViewed() comes last because it needs the new spans.
    if (!append()) rebuild();
    stale = false;
    const GameTree& tree = game.tree();
    shownSize = tree.size();
    shownEnd = tree.lineEnd(GameTree::Root);
    resultShown = game.shownResult() != GameResult::Ongoing;
    showViewed();
}

// Returns false before touching the document, so that rebuild() can take over from any refusal.
bool MoveListView::append() {
    const GameTree& tree = game.tree();
    const NodeId end = tree.lineEnd(GameTree::Root);
    // With 41 nodes shown, 42 now and the new end a child of the old one, the added node must be
    // that end. A new variation also makes 42 but leaves the end in place, and fails the parent
    // test. A result already written would stand before the new move, so it forces a rebuild.
    if (stale || resultShown || tree.size() != shownSize + 1 || !tree.contains(shownEnd) ||
        tree.node(end).parent != shownEnd || game.shownResult() != GameResult::Ongoing)
        return false;
    // Only the number and the SAN are written here; a move that arrives with comments or signs is
    // left to rebuild().
    const GameNode& node = tree.node(end);
    if (!node.before.empty() || !node.nags.empty() || !shownComment(node.after.text).isEmpty())
        return false;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // Position 0 is an empty document: neither a blank nor a paragraph break goes before the first
    // move.
    if (cursor.position() > 0) {
        if (startsParagraph(node))
            cursor.insertBlock();
        else
            cursor.insertText(QStringLiteral(" "), plain);
    }
    if (node.played.side == White)
        cursor.insertText(QString::number(node.played.moveNumber) + QLatin1String(". "), mainMove);
    else if (shownEnd == GameTree::Root ||
             !shownComment(tree.node(shownEnd).after.text).isEmpty())
        cursor.insertText(QString::number(node.played.moveNumber) + QLatin1String("... "),
                          mainMove);
    QTextCharFormat anchor = mainMove;
    anchor.setAnchor(true);
    anchor.setAnchorHref(QString::number(end));
    // Taken after the blank and the number, so the span covers the SAN alone. Text is added only
    // at the end, so the spans of earlier moves stay right.
    const int start = cursor.position();
    cursor.insertText(QString::fromStdString(node.played.san), anchor);
    spans[end] = {start, cursor.position()};
    return true;
}

// Written in the export format's order: a move, its variations in parentheses, then the
// move's continuation; kept on a stack of its own so that deep nesting cannot exhaust the
// call stack.
void MoveListView::rebuild() {
    const GameTree& tree = game.tree();
    spans.clear();
    const int scrolled = verticalScrollBar()->value();
    document()->clear();
    QTextCursor cursor(document());
    cursor.beginEditBlock();

    // The blank is put before a word, not after it: "(" clears the flag and ")" is inserted
    // without asking it, which gives "(1. d4 d5)" with no blanks inside the parentheses.
    bool gap = false; // a blank goes before the next word
    const auto write = [&](const QString& text, const QTextCharFormat& format) {
        if (gap) cursor.insertText(QStringLiteral(" "), plain);
        cursor.insertText(text, format);
        gap = true;
    };
    const auto writeComment = [&](const std::string& text) {
        if (const QString shown = shownComment(text); !shown.isEmpty()) write(shown, comment);
    };

    // A Line task writes what follows its node, a Move task the node itself. Depth 0 is the main
    // line; greater depths are variations, with their own format and no paragraph breaks.
    struct Task {
        enum Kind { Line, Move, Open, Close } kind;
        NodeId node;
        bool number; // Line, Move: the move is numbered even when Black plays it
        int depth;
    };
    writeComment(tree.node(GameTree::Root).after.text);
    // The number is asked for so that a game set up with Black to move at 12 opens with "12...".
    std::vector<Task> todo{{Task::Line, GameTree::Root, true, 0}};
    while (!todo.empty()) {
        // A copy, since the pushes below may move the vector's storage.
        const Task task = todo.back();
        todo.pop_back();
        const QTextCharFormat& format = task.depth == 0 ? mainMove : sideMove;
        switch (task.kind) {
        case Task::Line: {
            const std::vector<NodeId>& next = tree.node(task.node).children;
            if (next.empty()) break;
            const NodeId main = next.front();
            // Black's reply repeats the number when something stands between it and White's move:
            // "1. e4 (1. d4) 1... e5".
            const bool interrupted =
                next.size() > 1 || !shownComment(tree.node(main).after.text).isEmpty();
            // The last task pushed runs first, so the pushes go against the reading order: the
            // rest of the line, the variations from last to first, then the main move. Children
            // e4, d4, c4 read as e4, (d4 and its line), (c4 and its line), then what follows e4.
            todo.push_back({Task::Line, main, interrupted, task.depth});
            // Stops short of the front child, which is the main move; with a single child the loop
            // does not run.
            for (auto v = next.rbegin(); v + 1 != next.rend(); ++v) {
                todo.push_back({Task::Close, *v, false, task.depth + 1});
                todo.push_back({Task::Line, *v, false, task.depth + 1});
                todo.push_back({Task::Move, *v, true, task.depth + 1});
                todo.push_back({Task::Open, *v, false, task.depth + 1});
            }
            todo.push_back({Task::Move, main, task.number, task.depth});
            break;
        }
        case Task::Open:
            write(QStringLiteral("("), format);
            gap = false;
            break;
        case Task::Close:
            cursor.insertText(QStringLiteral(")"), format);
            gap = true;
            break;
        case Task::Move: {
            const GameNode& node = tree.node(task.node);
            if (task.depth == 0 && startsParagraph(node) && cursor.position() > 0) {
                // The paragraph break takes the place of the blank, hence the flag is cleared.
                cursor.insertBlock();
                gap = false;
            }
            if (!node.before.empty()) writeComment(node.before);
            if (node.played.side == White)
                write(QString::number(node.played.moveNumber) + QLatin1Char('.'), format);
            else if (task.number || !node.before.empty())
                write(QString::number(node.played.moveNumber) + QLatin1String("..."), format);
            QString text = QString::fromStdString(node.played.san);
            // Nags {2, 16} on Nf3 give "Nf3?" and then, after a blank, the sign for 16; {16, 2}
            // sets both apart. The signs belong to the anchor, so they can be clicked and are
            // highlighted with the move.
            for (std::size_t i = 0; i < node.nags.size(); ++i) {
                const QString sign = QString::fromStdString(nagSymbol(node.nags[i]));
                // The move's own sign stands against it; the others apart.
                text += i == 0 && isMoveNag(node.nags[i]) ? sign : QLatin1Char(' ') + sign;
            }
            QTextCharFormat anchor = format;
            anchor.setAnchor(true);
            anchor.setAnchorHref(QString::number(task.node));
            if (const std::optional<QColor> colour = signColour(node.nags))
                anchor.setForeground(*colour);
            // Done here and not through write(), because start must be read after the blank, or
            // the highlight would begin on it.
            if (gap) cursor.insertText(QStringLiteral(" "), plain);
            const int start = cursor.position();
            cursor.insertText(text, anchor);
            spans[task.node] = {start, cursor.position()};
            gap = true;
            writeComment(node.after.text);
            break;
        }
        }
    }
    if (const GameResult result = game.shownResult(); result != GameResult::Ongoing)
        write(QString::fromLatin1(resultText(result)), mainMove);
    cursor.endEditBlock();
    // setValue() keeps to the bar's range, so a text that became shorter cannot leave the view
    // past its end.
    verticalScrollBar()->setValue(scrolled);
}

void MoveListView::showViewed() {
    const auto [start, end] = span(game.viewedNode());
    // No text for the node viewed: the old highlight goes, and at the root the list returns to its
    // top.
    if (start < 0) {
        setExtraSelections({});
        if (game.viewedNode() == GameTree::Root) verticalScrollBar()->setValue(0);
        return;
    }
    // An extra selection is painted over the text, so the move's own format stays as written and
    // nothing has to be restored when the view moves on.
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(document());
    mark.cursor.setPosition(start);
    mark.cursor.setPosition(end, QTextCursor::KeepAnchor);
    mark.format.setBackground(palette().highlight());
    mark.format.setForeground(palette().highlightedText());
    setExtraSelections({mark});
    // The widget's own cursor goes to the end of the move, without a selection, to give
    // ensureCursorVisible() a place to scroll to.
    QTextCursor at(document());
    at.setPosition(end);
    setTextCursor(at);
    ensureCursorVisible();
}

QMenu* MoveListView::menuFor(NodeId id) {
    auto* menu = new QMenu(this);
    const GameTree& tree = game.tree();
    // An unknown id or the root gives an empty menu, not a null pointer.
    if (!tree.contains(id) || id == GameTree::Root) return menu;
    // This reference serves only while the menu is built. The actions capture the id and ask the
    // tree again, as it may have changed by the time one is chosen.
    const GameNode& node = tree.node(id);
    const bool first = tree.node(node.parent).children.front() == id;

    QAction* promote = menu->addAction(tr("Promote variation"), this,
                                       [this, id] { game.promoteVariation(id); });
    promote->setObjectName(QStringLiteral("actionPromoteVariation"));
    promote->setEnabled(!first);
    QAction* mainLine =
        menu->addAction(tr("Make main line"), this, [this, id] { game.makeMainLine(id); });
    mainLine->setObjectName(QStringLiteral("actionMakeMainLine"));
    // Not the same test as for promoting: in "1. e4 (1. d4 d5)" the move d5 is the first child of
    // d4, so it cannot be promoted, yet it is off the main line and can be made part of it.
    mainLine->setEnabled(!tree.isMainLine(id));
    QAction* remove =
        menu->addAction(tr("Delete from here"), this, [this, id] { game.removeFrom(id); });
    remove->setObjectName(QStringLiteral("actionDeleteFromHere"));
    remove->setEnabled(game.canRemove(id));
    menu->addSeparator();

    QAction* edit = menu->addAction(tr("Edit comment…"), this, [this, id] {
        if (!game.tree().contains(id)) return;
        const std::optional<QString> text =
            askComment(this, QString::fromStdString(game.tree().node(id).after.text));
        // The tree may change while the dialog is open, so the id is looked up a second time. An
        // empty text is passed on; only Cancel leaves the comment alone.
        if (text && game.tree().contains(id)) game.setComment(id, *text);
    });
    edit->setObjectName(QStringLiteral("actionEditComment"));

    // One sign for the move and one for the position; choosing the sign set takes it away.
    QMenu* signs = menu->addMenu(tr("Annotation"));
    signs->setObjectName(QStringLiteral("menuAnnotation"));
    const auto addSigns = [&](auto list, bool (*sameKind)(std::uint8_t)) {
        for (const std::uint8_t nag : list) {
            const bool set = std::find(node.nags.begin(), node.nags.end(), nag) != node.nags.end();
            QAction* action = signs->addAction(
                QString::fromStdString(nagSymbol(nag)), this, [this, id, nag, set, sameKind] {
                    std::vector<std::uint8_t> nags = game.tree().node(id).nags;
                    // One sign of each kind remains: on {1, 16}, choosing 2 leaves {16} and then
                    // gives {2, 16}; choosing 1, already set, only removes it and gives {16}.
                    std::erase_if(nags, sameKind);
                    if (!set) {
                        // The move's sign first, as the export format writes it.
                        const auto at = sameKind == isMoveNag ? nags.begin() : nags.end();
                        nags.insert(at, nag);
                    }
                    game.setNags(id, std::move(nags));
                });
            action->setObjectName(QStringLiteral("nag%1").arg(nag));
            action->setCheckable(true);
            action->setChecked(set);
        }
    };
    addSigns(MoveNags, isMoveNag);
    signs->addSeparator();
    addSigns(PositionNags, isPositionNag);
    signs->addSeparator();
    QAction* none = signs->addAction(tr("No annotation"), this,
                                     [this, id] { game.setNags(id, {}); });
    none->setObjectName(QStringLiteral("nagNone"));
    none->setEnabled(!node.nags.empty());
    return menu;
}

void MoveListView::contextMenuEvent(QContextMenuEvent* event) {
    // The scroll area hands the viewport's event on: its point is the viewport's.
    const NodeId id = moveAt(event->pos());
    if (id == NoNode) {
        QTextBrowser::contextMenuEvent(event);
        return;
    }
    QMenu* menu = menuFor(id);
    // popup() returns at once, while the menu is still open, so the menu has to delete itself when
    // it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
