/*
 * Makes an item view that gains the focus announce its current cell to assistive technology. A
 * filter object on the view sees the focus arrive, waits for the event loop, then finds the cell
 * through the view's accessible table and reports it as a focused child. The view is the object's
 * parent, so it also deletes it.
 */
#include "widgets/CurrentCellFocus.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QEvent>
#include <QTimer>

namespace {

class CurrentCellFocus : public QObject
{
public:
    explicit CurrentCellFocus(QAbstractItemView* view) : QObject(view), view_(view)
    {
        view->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // After Qt has told of the view itself taking the focus.
        if (event->type() == QEvent::FocusIn && QAccessible::isActive()) {
            // With this as context, the call is dropped if the view and its filter are gone by
            // then.
            QTimer::singleShot(0, this, [this] { tellCurrentCell(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void tellCurrentCell() const
    {
        const QModelIndex current = view_->currentIndex();
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view_);
        if (!current.isValid() || !table || !table->tableInterface()) {
            return;
        }
        QAccessibleInterface* cell =
            table->tableInterface()->cellAt(current.row(), current.column());
        // The event names the cell by its child index; without a cell, -1 keeps it from being
        // sent.
        const int child = cell ? table->indexOfChild(cell) : -1;
        if (child >= 0) {
            QAccessibleEvent focused(view_, QAccessible::Focus);
            focused.setChild(child);
            QAccessible::updateAccessibility(&focused);
        }
    }

    QAbstractItemView* view_;
};

} // namespace

void TellCurrentCellOnFocus(QAbstractItemView* view)
{
    new CurrentCellFocus(view);
}
