/*
 * Turns a window's accessible interfaces into a flat list that tests can search and compare. One
 * recursive walk builds the list, and the other functions filter it or check it against expected
 * nodes. The nodes are copies, so they show the window as it was when the walk ran.
 */
#include "tests/support/AccessibleTree.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

void Walk(QAccessibleInterface* node, QList<AccessibleNode>& into)
{
    // Returning here drops the whole subtree: children of a hidden object are not visited even if
    // they are not marked invisible themselves. A null interface simply yields an empty list.
    if (!node || !node->isValid() || node->state().invisible) {
        return;
    }
    // Some interfaces have no QObject behind them; they stay in the list with an empty object
    // name.
    into += AccessibleNode{node->object() ? node->object()->objectName() : QString(), node->role(),
                           node->text(QAccessible::Name), node->state().focusable != 0};
    for (int i = 0; i < node->childCount(); ++i) {
        Walk(node->child(i), into);
    }
}

bool IsControlRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::Link:
    case QAccessible::Graphic:
    case QAccessible::Dialog:
    case QAccessible::Grouping:
        return true;
    default:
        return false;
    }
}

} // namespace

QList<AccessibleNode> AccessibleTree(QWidget* window)
{
    QList<AccessibleNode> tree;
    Walk(QAccessible::queryAccessibleInterface(window), tree);
    return tree;
}

QList<AccessibleNode> UnnamedControls(QWidget* window)
{
    QList<AccessibleNode> unnamed;
    for (const AccessibleNode& node : AccessibleTree(window)) {
        // Trimming makes a name of spaces count as missing.
        if ((node.focusable || IsControlRole(node.role)) && node.name.trimmed().isEmpty()) {
            unnamed += node;
        }
    }
    return unnamed;
}

QList<AccessibleNode> NodesNamed(const QList<AccessibleNode>& tree, const QString& objectName)
{
    QList<AccessibleNode> found;
    for (const AccessibleNode& node : tree) {
        if (node.objectName == objectName) {
            found += node;
        }
    }
    return found;
}

void ExpectNodes(QWidget* window, const QList<ExpectedNode>& expected)
{
    const QList<AccessibleNode> tree = AccessibleTree(window);
    for (const ExpectedNode& node : expected) {
        const QList<AccessibleNode> found = NodesNamed(tree, node.objectName);
        const std::string what = node.objectName.toStdString();
        // Skips the comparisons, which need a first match, but goes on with the next node, so one
        // run reports all mismatches.
        if (found.size() != 1) {
            ADD_FAILURE() << what << " is in the tree " << found.size() << " times";
            continue;
        }
        EXPECT_EQ(found.at(0).role, node.role) << what;
        EXPECT_EQ(found.at(0).name.toStdString(), node.name.toStdString()) << what;
    }
}
