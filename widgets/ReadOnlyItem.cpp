/*
 * Pairs a label that can take the focus with the accessible interface that describes it. The label
 * paints its text through QLabel and adds the focus mark on top; both focus handlers ask for a
 * repaint so that the mark follows the focus. The interface reads the label's text when asked and
 * keeps no copy.
 */
#include "widgets/ReadOnlyItem.h"

#include <QPainter>

namespace {

// Room for the focus rectangle around the text, in pixels.
constexpr int FocusRoom = 2;

} // namespace

ReadOnlyItem::ReadOnlyItem(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Keeps the text clear of the dotted line, which runs along the outermost pixels.
    setMargin(FocusRoom);
    setFocusPolicy(Qt::StrongFocus);
}

void ReadOnlyItem::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    QPainter painter(this);
    painter.setPen(QPen(palette().color(foregroundRole()), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ReadOnlyItem::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    update();
}

void ReadOnlyItem::focusOutEvent(QFocusEvent* event)
{
    QLabel::focusOutEvent(event);
    update();
}

AccessibleReadOnlyItem::AccessibleReadOnlyItem(ReadOnlyItem* item)
    : QAccessibleWidget(item, QAccessible::ListItem)
{
}

QAccessibleInterface* AccessibleReadOnlyItem::create(const QString& className, QObject* object)
{
    // Qt tries the class names from the most derived upwards, so a subclass without an interface
    // of its own ends up here too.
    if (className == QLatin1String(ReadOnlyItem::staticMetaObject.className())) {
        if (auto* item = qobject_cast<ReadOnlyItem*>(object)) {
            return new AccessibleReadOnlyItem(item);
        }
    }
    return nullptr;
}

QString AccessibleReadOnlyItem::text(QAccessible::Text kind) const
{
    const auto* item = static_cast<const ReadOnlyItem*>(widget());
    if (kind == QAccessible::Name && item->accessibleName().isEmpty()) {
        return item->text();
    }
    return QAccessibleWidget::text(kind);
}

QAccessible::State AccessibleReadOnlyItem::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    return state;
}
