#include "widgets/frmStatus.h"

#include "widgets/Assets.h"
#include "widgets/MenuControlsLock.h"
#include "widgets/Theme.h"
#include "widgets/Twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWindow>

frmStatus::frmStatus(MenuControlsLock& menuLock, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      menuLock_(menuLock)
{
    setObjectName(QStringLiteral("frmStatus"));
    setWindowTitle(QStringLiteral("Please Wait"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Twips(3285), Twips(750));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ThemeBlue);
    setPalette(colours);
    setAutoFillBackground(true);

    imgRotate = new QLabel(this);
    imgRotate->setObjectName(QStringLiteral("imgRotate0"));
    imgRotate->setPixmap(QPixmap(QString::fromLatin1(Assets::StatusIcon)));
    imgRotate->setScaledContents(true);
    imgRotate->setGeometry(TwipsRect(100, 135, 480, 480));

    Label1 = new QLabel(QStringLiteral("Generating and Saving Analysis..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setFont(VerdanaFont(9.75, true));
    QPalette text = Label1->palette();
    text.setColor(QPalette::WindowText, WhiteText);
    Label1->setPalette(text);
    Label1->setGeometry(TwipsRect(780, 135, 2295, 480));

    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    menuLock_.acquire();
}

frmStatus::~frmStatus()
{
    unload();
}

void frmStatus::showPainted()
{
    show();
    // Nothing drawn reaches the screen before the window is exposed. User input waits: a click
    // now would start another command in the middle of this one.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(ExposeWaitMs);
    const QWindow* window = windowHandle();
    while (window && !window->isExposed() && deadline.isActive()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
    }
    // Painted now, whether or not the paint that the expose brings has come yet.
    repaint();
}

void frmStatus::closeEvent(QCloseEvent* event)
{
    // Only the caller closes it, when the work is done: closed by the user, the work it stands
    // for would seem finished while the menu is still off.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    unload();
    event->accept();
}

void frmStatus::reject()
{
    // Escape does not dismiss it either.
}

void frmStatus::unload()
{
    if (unloaded_) {
        return;
    }
    unloaded_ = true;
    menuLock_.release();
}
