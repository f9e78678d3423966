/*
 * Presents a LabelButton to Qt's accessibility layer, with the role taken from its kind and the
 * name, keys and description read from the button at each request. A change of caption or keys
 * therefore needs no update here, whereas the role is fixed on construction.
 */
#include "widgets/AccessibleLabelButton.h"

#include "widgets/LabelButton.h"

namespace {

// Links open web pages; every other kind runs a command.
QAccessible::Role RoleOf(LabelButtonKind kind)
{
    return kind == LabelButtonKind::HelpLink || kind == LabelButtonKind::SideBarLink
               ? QAccessible::Link
               : QAccessible::Button;
}

// Names a dynamic property of the widget, which StandsBesideItsCaption sets and state() reads.
const char* const BesideItsCaption = "besideItsCaption";

} // namespace

AccessibleLabelButton::AccessibleLabelButton(LabelButton* button)
    : QAccessibleWidget(button, RoleOf(button->kind()))
{
}

QAccessibleInterface* AccessibleLabelButton::create(const QString& className, QObject* object)
{
    if (className == QLatin1String(LabelButton::staticMetaObject.className())) {
        if (auto* button = qobject_cast<LabelButton*>(object)) {
            return new AccessibleLabelButton(button);
        }
    }
    return nullptr;
}

LabelButton* AccessibleLabelButton::button() const
{
    return static_cast<LabelButton*>(widget());
}

void AccessibleLabelButton::StandsBesideItsCaption(LabelButton* picture)
{
    picture->setProperty(BesideItsCaption, true);
}

QAccessible::State AccessibleLabelButton::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // A property that was never set converts to false, so an unmarked button keeps the state of
    // the base class.
    if (widget()->property(BesideItsCaption).toBool()) {
        state.invisible = true;
    }
    return state;
}

QString AccessibleLabelButton::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name && button()->accessibleName().isEmpty()) {
        return SpokenCaption(button()->caption());
    }
    const QList<QKeySequence> keys = button()->accessKeys();
    // The accelerator is the first key alone, while the description below lists them all; a button
    // without keys gets the base class's answer for both.
    if (kind == QAccessible::Accelerator && !keys.isEmpty()) {
        return keys.first().toString(QKeySequence::NativeText);
    }
    if (kind == QAccessible::Description && button()->accessibleDescription().isEmpty() &&
        !keys.isEmpty()) {
        QStringList spoken;
        for (const QKeySequence& key : keys) {
            spoken += key.toString(QKeySequence::NativeText);
        }
        return spoken.join(QStringLiteral(", "));
    }
    return QAccessibleWidget::text(kind);
}

QStringList AccessibleLabelButton::actionNames() const
{
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void AccessibleLabelButton::doAction(const QString& actionName)
{
    // Emitting the signal pays no heed to whether the widget is enabled, so that is tested here.
    // Names other than the press action go to the base class.
    if (actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
    } else if (button()->isEnabled()) {
        emit button()->clicked();
    }
}
