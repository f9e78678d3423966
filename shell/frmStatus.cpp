/*
 * Shows a small wait window and, while at least one exists, keeps the menu controls switched off
 * through a hook. The hook and the count of loaded windows are shared by all instances; the
 * constructor raises the count and unload() lowers it once per window.
 */
#include "shell/frmStatus.h"

#include "shell/Assets.h"
#include "shell/Theme.h"
#include "shell/Twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {

std::function<void(bool)>& MenuControlsHook()
{
    // Returned by reference, so the setter and the caller work on the same stored function.
    static std::function<void(bool)> hook;
    return hook;
}

// Status windows can overlap (a report built while another closes); the menu comes back with
// the last one.
int& LoadedStatusWindows()
{
    static int loaded = 0;
    return loaded;
}

void SetMenuControlsEnabled(bool enabled)
{
    // Calling an empty std::function throws, so an unset hook is skipped.
    if (MenuControlsHook())
        MenuControlsHook()(enabled);
}

} // namespace

frmStatus::frmStatus(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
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

    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Compares the count before it is raised. With two windows it goes 0, 1, 2 and back, and the
    // hook runs only on leaving and on reaching 0.
    if (LoadedStatusWindows()++ == 0)
        SetMenuControlsEnabled(false);
}

frmStatus::~frmStatus()
{
    // Covers a window deleted without being closed; after a normal close this does nothing.
    unload();
}

void frmStatus::setMenuControlsHook(std::function<void(bool enabled)> hook)
{
    // The new hook is not called at once, even if a status window is already open.
    MenuControlsHook() = std::move(hook);
}

void frmStatus::closeEvent(QCloseEvent* event)
{
    // No control box: only the caller closes it, when the work is done.
    if (event->spontaneous()) {
        // Spontaneous events come from the window system; a close() made in code is not one and
        // goes through.
        event->ignore();
        return;
    }
    // Gives the menu back at the close itself, without waiting for the deletion that follows.
    unload();
    event->accept();
}

// QDialog turns Escape into reject(), so the empty body blocks it. Calling reject() from code has
// no effect either; use close().
void frmStatus::reject()
{
    // Escape does not dismiss it either.
}

void frmStatus::unload()
{
    // Close and destructor both arrive here, and a second decrement would bring the menu back
    // under another open window.
    if (unloaded_)
        return;
    unloaded_ = true;
    if (--LoadedStatusWindows() == 0)
        SetMenuControlsEnabled(true);
}
