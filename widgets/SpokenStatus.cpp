#include "widgets/SpokenStatus.h"

#include <QAccessible>
#include <QTimer>

namespace {

// Time for a screen reader to read the control the focus came back to.
constexpr int AfterFocusMs = 500;

} // namespace

SpokenStatus::SpokenStatus(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("spokenStatus"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Shown, so that the reader believes it; one pixel in a corner, with nothing painted.
    setGeometry(0, 0, 1, 1);
    hide();
}

void SpokenStatus::announce(const QString& message)
{
    message_ = message;
    if (isHidden()) {
        show(); // tells assistive technology it is showing
        return;
    }
    if (QAccessible::isActive()) {
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
}

void SpokenStatus::AnnounceAfterFocus(QWidget* window, const QString& message)
{
    auto* status = window->findChild<SpokenStatus*>(QString(), Qt::FindDirectChildrenOnly);
    if (!status) {
        status = new SpokenStatus(window);
    }
    QTimer::singleShot(AfterFocusMs, status, [status, message] { status->announce(message); });
}

AccessibleSpokenStatus::AccessibleSpokenStatus(SpokenStatus* status)
    : QAccessibleWidget(status, QAccessible::Notification)
{
}

QAccessibleInterface* AccessibleSpokenStatus::create(const QString& className, QObject* object)
{
    if (className == QLatin1String(SpokenStatus::staticMetaObject.className())) {
        if (auto* status = qobject_cast<SpokenStatus*>(object)) {
            return new AccessibleSpokenStatus(status);
        }
    }
    return nullptr;
}

QString AccessibleSpokenStatus::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name) {
        return static_cast<SpokenStatus*>(widget())->message();
    }
    return QAccessibleWidget::text(kind);
}
