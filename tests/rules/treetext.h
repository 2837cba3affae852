#pragma once

#include "gametree.h"
#include "testutil.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// A tree as text: each line's moves, a variation in parentheses after the move it replaces.
inline QString shape(const GameTree& tree, NodeId from = GameTree::Root) {
    QStringList words;
    for (NodeId at = from; !tree.node(at).children.empty();) {
        const std::vector<NodeId>& children = tree.node(at).children;
        words << qstr(tree.node(children[0]).played.san);
        for (std::size_t i = 1; i < children.size(); ++i) {
            const QString rest = shape(tree, children[i]);
            words << "(" + qstr(tree.node(children[i]).played.san) +
                         (rest.isEmpty() ? "" : " " + rest) + ")";
        }
        at = children[0];
    }
    return words.join(' ');
}

// The node reached from the root by SAN words separated by "/"; each must exist.
inline NodeId at(const GameTree& tree, const QString& sans) {
    NodeId id = GameTree::Root;
    for (const QString& san : sans.split('/', Qt::SkipEmptyParts)) {
        NodeId found = NoNode;
        for (NodeId child : tree.node(id).children)
            if (qstr(tree.node(child).played.san) == san) found = child;
        if (found == NoNode) qFatal("no move %s in the tree", qPrintable(sans));
        id = found;
    }
    return id;
}
