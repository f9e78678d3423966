#include "shell/ProgramWindows.h"

#include "editor/frmModuleEditor.h"
#include "exam/frmQuestions.h"
#include "exam/frmStartTest.h"
#include "history/frmHistory.h"
#include "results/frmGraph.h"
#include "shell/frmChooser.h"
#include "shell/frmMenu.h"
#include "shell/frmSplash.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace {

// The window a tag is read from: the child inside a window-area frame.
const QWidget* Content(const QWidget* window)
{
    if (const auto* child = qobject_cast<const QMdiSubWindow*>(window)) {
        return child->widget();
    }
    return window;
}

bool IsKeepOpen(const QWidget* window)
{
    const QWidget* content = Content(window);
    return content && content->property("Tag").toString() == QStringLiteral("KeepOpen");
}

} // namespace

ProgramWindows::ProgramWindows()
{
    qApp->installEventFilter(this);
}

ProgramWindows::~ProgramWindows()
{
    qApp->removeEventFilter(this);
    delete splash_;
    delete chooser_;
}

frmChooser* ProgramWindows::mainWindow() const
{
    return chooser_;
}

frmSplash* ProgramWindows::splashWindow() const
{
    return splash_;
}

frmGraph* ProgramWindows::scoreCard() const
{
    return graph_;
}

frmHistory* ProgramWindows::historyWindow() const
{
    return history_;
}

frmModuleEditor* ProgramWindows::moduleEditor() const
{
    return editor_;
}

QMdiSubWindow* ProgramWindows::activeMenuFrame() const
{
    return menu_;
}

QMdiSubWindow* ProgramWindows::optionsFrame() const
{
    return options_;
}

frmMenu* ProgramWindows::activeMenu() const
{
    return menu_ ? qobject_cast<frmMenu*>(menu_->widget()) : nullptr;
}

frmStartTest* ProgramWindows::optionsWindow() const
{
    return options_ ? qobject_cast<frmStartTest*>(options_->widget()) : nullptr;
}

frmQuestions* ProgramWindows::questionPage() const
{
    return questions_ ? qobject_cast<frmQuestions*>(questions_->widget()) : nullptr;
}

bool ProgramWindows::isShowing(const QWidget* window)
{
    // A child is visible only while its frame is.
    return window && window->isVisible();
}

void ProgramWindows::setMainWindow(frmChooser* chooser)
{
    chooser_ = chooser;
}

void ProgramWindows::setSplashWindow(frmSplash* splash)
{
    splash_ = splash;
}

QMdiSubWindow* ProgramWindows::addChild(QWidget* window)
{
    QMdiSubWindow* child = chooser_->addChild(window);
    track(child);
    return child;
}

QMdiSubWindow* ProgramWindows::addActiveMenu(frmMenu* menu)
{
    menu_ = addChild(menu);
    return menu_;
}

QMdiSubWindow* ProgramWindows::addOptionsWindow(frmStartTest* options)
{
    options_ = addChild(options);
    return options_;
}

void ProgramWindows::forgetOptionsWindow()
{
    options_.clear();
}

QMdiSubWindow* ProgramWindows::addQuestionPage(frmQuestions* page)
{
    questions_ = addChild(page);
    return questions_;
}

void ProgramWindows::setScoreCard(frmGraph* card)
{
    graph_ = card;
    track(card);
}

void ProgramWindows::setHistoryWindow(frmHistory* window)
{
    // Not an exam window: it stays open beside the exams, whichever comes and goes.
    history_ = window;
}

void ProgramWindows::setModuleEditor(frmModuleEditor* editor)
{
    // It stays open beside the exams, a module tried in it included, and closes with the program.
    editor->setProperty("Tag", QStringLiteral("KeepOpen"));
    editor_ = editor;
    track(editor);
}

void ProgramWindows::track(QWidget* window)
{
    std::erase_if(windows_, [](const QPointer<QWidget>& loaded) { return loaded.isNull(); });
    windows_.push_back(window);
}

void ProgramWindows::showChild(QMdiSubWindow* child)
{
    child->showMaximized();
    child->raise();
    chooser_->mdiArea->setActiveSubWindow(child);
}

void ProgramWindows::keepActiveMenuMaximised()
{
    // A child that closes or hides while maximised can leave the others minimised; the start
    // page must be what the user sees once the exam windows are gone.
    if (menu_ && !menu_->isMaximized()) {
        menu_->showMaximized();
    }
}

void ProgramWindows::giveBackKeyboard()
{
    keyboardQueued_ = false;
    if (!chooser_ || !chooser_->isVisible() || QApplication::activeModalWidget()) {
        return;
    }
    // Another window of the program that is still up (a review, the score card) keeps it, or
    // takes it as the window manager decides.
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window != chooser_ && window->isVisible() &&
            (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog)) {
            return;
        }
    }
    chooser_->raise();
    chooser_->activateWindow();
    const QMdiSubWindow* child = chooser_->mdiArea->activeSubWindow();
    QWidget* screen = child ? child->widget() : nullptr;
    if (!screen) {
        return;
    }
    // The control the screen last gave the keyboard to, as it was when the window went away.
    QWidget* control = screen->focusWidget();
    (control ? control : screen)->setFocus(Qt::ActiveWindowFocusReason);
}

bool ProgramWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && !keyboardQueued_) {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        // A window of its own (a message, the status window, a review) went; not a menu's popup.
        if (widget && widget->isWindow() && widget != chooser_ &&
            widget->windowType() != Qt::Popup && widget->windowType() != Qt::ToolTip) {
            keyboardQueued_ = true;
            QTimer::singleShot(0, this, &ProgramWindows::giveBackKeyboard);
        }
    }
    return QObject::eventFilter(watched, event);
}

void ProgramWindows::closeExamWindows()
{
    const std::vector<QPointer<QWidget>> loaded = windows_;
    for (const QPointer<QWidget>& window : loaded) {
        if (window && !IsKeepOpen(window)) {
            window->close();
        }
    }
}

void ProgramWindows::closeAll()
{
    if (splash_) {
        splash_->close();
    }
    closeExamWindows();
    if (frmMenu* menu = activeMenu()) {
        menu->allowClose();
    }
    const std::vector<QPointer<QWidget>> loaded = windows_;
    for (const QPointer<QWidget>& window : loaded) {
        if (window) {
            window->close();
        }
    }
}

void ProgramWindows::disconnectAll(QObject* receiver)
{
    for (const QPointer<QWidget>& window : windows_) {
        if (window) {
            window->disconnect(receiver);
            if (const auto* child = qobject_cast<const QMdiSubWindow*>(window.data());
                child && child->widget()) {
                child->widget()->disconnect(receiver);
            }
        }
    }
}
