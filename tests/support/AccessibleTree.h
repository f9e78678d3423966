#pragma once

#include <QAccessible>
#include <QList>
#include <QString>

class QWidget;

// One object as assistive technology meets it walking down from a window.
struct AccessibleNode
{
    QString objectName;
    QAccessible::Role role;
    QString name;
    bool focusable;
};

// Every shown object reachable from window's accessible interface, depth first, in the order
// assistive technology meets them (the window itself first).
QList<AccessibleNode> AccessibleTree(QWidget* window);

// The nodes a user can reach or act on (focusable, or a control, dialog, link or picture
// role) whose name is empty: what a screen reader would read as nothing.
QList<AccessibleNode> UnnamedControls(QWidget* window);

// The nodes with this object name (usually one).
QList<AccessibleNode> NodesNamed(const QList<AccessibleNode>& tree, const QString& objectName);

// A node a window should show assistive technology: its object name, role and name.
struct ExpectedNode
{
    QString objectName;
    QAccessible::Role role;
    QString name;
};

// Fails the test for each expected node that the window's tree lacks, holds more than once, or
// holds with another role or name.
void ExpectNodes(QWidget* window, const QList<ExpectedNode>& expected);
