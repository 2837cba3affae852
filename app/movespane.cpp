/*
 * Stacks the opening's name, a note about an earlier position and the move list in one column, and
 * keeps the first two in step with the controller. The name is looked up again when the view or
 * the tree changes; the note follows the view and the game's state. The list listens to the
 * controller by itself.
 */
#include "movespane.h"

#include "gamecontroller.h"
#include "movelist.h"
#include "openings.h"

#include <QLabel>
#include <QVBoxLayout>

MovesPane::MovesPane(GameController& controller, QWidget* parent)
    : QWidget(parent), game(controller), opening(new QLabel), earlierMark(new QLabel),
      list(new MoveListView(controller)) {
    setObjectName(QStringLiteral("movesPane"));
    opening->setObjectName(QStringLiteral("openingName"));
    opening->setTextInteractionFlags(Qt::TextSelectableByMouse);
    opening->setWordWrap(true);
    QFont bold = opening->font();
    bold.setBold(true);
    opening->setFont(bold);
    earlierMark->setObjectName(QStringLiteral("earlierMark"));
    earlierMark->setText(tr("Earlier position: press End to return to the game"));
    earlierMark->setWordWrap(true);
    earlierMark->setStyleSheet(
        QStringLiteral("QLabel { background: #fff3b0; color: #5a4500; padding: 3px; }"));
    earlierMark->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The three widgets were made without a parent; adding them to the pane's layout makes the
    // pane their owner.
    layout->addWidget(opening);
    layout->addWidget(earlierMark);
    layout->addWidget(list);

    const auto showEarlierMark = [this] { earlierMark->setVisible(game.viewsEarlierPosition()); };
    connect(&game, &GameController::viewChanged, this, showEarlierMark);
    connect(&game, &GameController::stateChanged, this, showEarlierMark);
    connect(&game, &GameController::viewChanged, this, &MovesPane::showOpening);
    connect(&game, &GameController::treeChanged, this, &MovesPane::showOpening);
    // Fills the label for the game as it stands, before any signal has come.
    showOpening();
}

QString MovesPane::openingText() const {
    return opening->text();
}

// By the node viewed, not the position shown: a previewed engine line leaves the name.
void MovesPane::showOpening() {
    // Null where no name is found: the text is then empty and the label hidden, which leaves its
    // room to the list.
    const OpeningName* name = OpeningNames::builtIn().nameOf(game.tree(), game.viewedNode());
    const QString text = name ? QString::fromStdString(name->eco) + QLatin1Char(' ') +
                                    QString::fromStdString(name->name)
                              : QString();
    opening->setText(text);
    opening->setVisible(!text.isEmpty());
}
