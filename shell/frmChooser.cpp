/*
 * Builds the main window, a strip of fixed height above an area of child windows, and turns its
 * menu entries into signals for others to act on. The setters only switch entries on, off or
 * checked as the program's state changes. Child windows come in through addChild(), which ties
 * their titles and states to showChildCaption(), so the window's title follows the active child. A
 * close from the window system must pass the check given to setCloseCheck() before unloading() is
 * sent.
 */
#include "shell/frmChooser.h"

#include "widgets/Theme.h"
#include "widgets/Twips.h"
#include "widgets/WidgetColours.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {

// The menu owns the new action, so callers keep a plain pointer and never delete it.
QAction* AddEntry(QMenu* menu, const QString& name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

// A window area without keys of its own: Ctrl+Tab and Ctrl+Shift+Tab would bring another child
// in front of a running exam, and Ctrl held down would pick the one shown before.
class WindowArea : public QMdiArea
{
public:
    using QMdiArea::QMdiArea;

protected:
    // The area watches every key of the program; the keys go on unseen to where they were sent.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            return QAbstractScrollArea::eventFilter(watched, event);
        }
        // Everything but keys must still reach QMdiArea, which uses this filter to follow its
        // children as they are shown, hidden or change state.
        return QMdiArea::eventFilter(watched, event);
    }
};

} // namespace

frmChooser::frmChooser(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("frmChooser");
    setProperty("Tag", QStringLiteral("KeepOpen"));
    setWindowTitle(QStringLiteral("Proctora Gold"));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    picHost = new QWidget(central);
    picHost->setObjectName("picHost");
    // With this height fixed, the area below takes up all the change when the window is resized.
    picHost->setFixedHeight(Twips(1110));
    SetBackColour(picHost, ThemeBlue);
    layout->addWidget(picHost);
    mdiArea = new WindowArea(central);
    mdiArea->setObjectName("mdiArea");
    mdiArea->setBackground(WindowWhite);
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &frmChooser::showChildCaption);
    layout->addWidget(mdiArea);
    setCentralWidget(central);

    mnuProctora = menuBar()->addMenu(QStringLiteral("&Proctora Gold"));
    mnuProctora->setObjectName("mnuProctora");
    mnuExams = mnuProctora->addMenu(QStringLiteral("&Exams"));
    mnuExams->setObjectName("mnuExams");
    // The marked letters in this menu all differ (O, E, V, R, H, N, D, U, Q). A new entry needs a
    // free one, as a letter used twice only moves the selection between its entries instead of
    // starting one.
    mnuStartExam =
        AddEntry(mnuExams, QStringLiteral("mnuStartExam"), QStringLiteral("&Open exam..."));
    mnuCloseExam = AddEntry(mnuExams, QStringLiteral("mnuCloseExam"), QStringLiteral("&End exam"));
    mnuCloseExam->setEnabled(false);
    // Made without a menu and owned by the window, because setExamOpen() puts it into the Exams
    // menu and takes it out again; it has to survive each removal.
    mnuOverview = new QAction(QStringLiteral("Exam o&verview..."), this);
    mnuOverview->setObjectName("mnuOverview");
    mnuExams->addSeparator();
    mnuReview =
        AddEntry(mnuExams, QStringLiteral("mnuReview"), QStringLiteral("&Review last exam..."));
    mnuReview->setEnabled(false);
    mnuHistory = AddEntry(mnuExams, QStringLiteral("mnuHistory"), QStringLiteral("&History..."));
    mnuExams->addSeparator();
    mnuNewModule =
        AddEntry(mnuExams, QStringLiteral("mnuNewModule"), QStringLiteral("&New module..."));
    mnuEditModule =
        AddEntry(mnuExams, QStringLiteral("mnuEditModule"), QStringLiteral("E&dit module..."));
    mnuPractiseDue = AddEntry(mnuExams, QStringLiteral("mnuPractiseDue"),
                              QStringLiteral("Practise d&ue questions..."));
    mnuIncludeNew = AddEntry(mnuExams, QStringLiteral("mnuIncludeNew"),
                             QStringLiteral("Include new &questions"));
    mnuIncludeNew->setCheckable(true);
    mnuProctora->addSeparator();
    mnuAnalysis = AddEntry(mnuProctora, QStringLiteral("mnuAnalysis"), QStringLiteral("&Analysis"));
    mnuProctora->addSeparator();
    mnuSponsor0 =
        AddEntry(mnuProctora, QStringLiteral("mnuSponsor0"), QStringLiteral("&Trellisweb"));
    // The doubled ampersand shows as a single one, where one alone would mark the following
    // character as the shortcut letter.
    mnuMCT = AddEntry(mnuProctora, QStringLiteral("mnuMCT"), QStringLiteral("&MCTs && CTECs"));
    mnuWeb = AddEntry(mnuProctora, QStringLiteral("mnuWeb"), QStringLiteral("&Web"));
    mnuProctora->addSeparator();
    mnuExit = AddEntry(mnuProctora, QStringLiteral("mnuExit"), QStringLiteral("E&xit"));

    mnuRes = menuBar()->addMenu(QStringLiteral("&Training Resources"));
    mnuRes->setObjectName("mnuRes");
    mnuDownLoadExam = AddEntry(mnuRes, QStringLiteral("mnuDownLoadExam"),
                               QStringLiteral("Download Proctora &exams"));
    mnuRes->addSeparator();
    mnuSponsor1 = AddEntry(mnuRes, QStringLiteral("mnuSponsor1"), QStringLiteral("&Trellisweb"));
    mnuRes->addSeparator();
    mnuBB = AddEntry(mnuRes, QStringLiteral("mnuBB"), QStringLiteral("&Bulletin Board"));
    mnuTWeb = AddEntry(mnuRes, QStringLiteral("mnuTWeb"), QStringLiteral("Training &Webs"));

    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName("mnuHelp");
    mnuGuide =
        AddEntry(mnuHelp, QStringLiteral("mnuGuide"), QStringLiteral("Proctora Gold &guide"));
    mnuHelp->addSeparator();
    mnuAbout =
        AddEntry(mnuHelp, QStringLiteral("mnuAbout"), QStringLiteral("&About Proctora Gold"));

    // The target is captured by value, since the lambda's parameter is gone when the entry is
    // chosen. Passing the window as context ends the connection with it.
    const auto page = [this](QAction* entry, WebPage target) {
        connect(entry, &QAction::triggered, this,
                [this, target] { emit webPageRequested(target); });
    };
    page(mnuSponsor0, WebPage::SponsorInfo);
    page(mnuSponsor1, WebPage::SponsorInfo);
    page(mnuMCT, WebPage::MctsCtecs);
    page(mnuWeb, WebPage::Home);
    page(mnuDownLoadExam, WebPage::Downloads);
    page(mnuBB, WebPage::BulletinBoard);
    page(mnuTWeb, WebPage::Resources);
    page(mnuGuide, WebPage::Guide);
    connect(mnuStartExam, &QAction::triggered, this, &frmChooser::openExamRequested);
    connect(mnuCloseExam, &QAction::triggered, this, &frmChooser::endExamRequested);
    connect(mnuOverview, &QAction::triggered, this, &frmChooser::overviewRequested);
    connect(mnuReview, &QAction::triggered, this, &frmChooser::reviewLastRequested);
    connect(mnuHistory, &QAction::triggered, this, &frmChooser::historyRequested);
    connect(mnuNewModule, &QAction::triggered, this, &frmChooser::newModuleRequested);
    connect(mnuEditModule, &QAction::triggered, this, &frmChooser::editModuleRequested);
    connect(mnuPractiseDue, &QAction::triggered, this, &frmChooser::practiseDueRequested);
    // Bound to triggered, which a user's choice sends and setChecked() does not. So
    // setIncludeNewQuestions() can set the tick from a stored value without it coming back as a
    // request.
    connect(mnuIncludeNew, &QAction::triggered, this, &frmChooser::includeNewQuestionsToggled);
    connect(mnuAnalysis, &QAction::triggered, this, &frmChooser::analysisRequested);
    connect(mnuExit, &QAction::triggered, this, &frmChooser::exitRequested);
    connect(mnuAbout, &QAction::triggered, this, &frmChooser::aboutRequested);
}

// May be called again with the same value: the entry is inserted only when it is not there yet,
// and removing an absent action does nothing.
void frmChooser::setExamOpen(bool open)
{
    mnuCloseExam->setEnabled(open);
    if (open && !mnuExams->actions().contains(mnuOverview)) {
        const QList<QAction*> entries = mnuExams->actions();
        // The overview goes right behind "End exam". In the menu as built that entry is at 1, so
        // after is 2 and the overview lands before the separator there. Were "End exam" the last
        // entry, the null pointer below would append instead.
        const qsizetype after = entries.indexOf(mnuCloseExam) + 1;
        mnuExams->insertAction(after < entries.size() ? entries[after] : nullptr, mnuOverview);
    } else if (!open) {
        mnuExams->removeAction(mnuOverview);
    }
}

void frmChooser::setReviewAvailable(bool available)
{
    mnuReview->setEnabled(available);
}

void frmChooser::setModuleEditingAvailable(bool available)
{
    mnuNewModule->setEnabled(available);
    mnuEditModule->setEnabled(available);
}

// An empty function means no check, and closeEvent() then lets every close through. What the
// function captures must stay valid as long as this window can be closed.
void frmChooser::setCloseCheck(std::function<bool()> mayClose)
{
    mayClose_ = std::move(mayClose);
}

void frmChooser::setIncludeNewQuestions(bool include)
{
    mnuIncludeNew->setChecked(include);
}

frmChooser::~frmChooser()
{
    // The children go once this class is gone already: what they signal must not reach it.
    mdiArea->disconnect(this);
    // Frame and inner window are both disconnected because addChild() connects to both: the title
    // comes from the inner one, the state from the frame. A frame may have lost its inner window
    // already, hence the test.
    for (const QMdiSubWindow* child : mdiArea->subWindowList()) {
        child->disconnect(this);
        if (child->widget()) {
            child->widget()->disconnect(this);
        }
    }
}

// The area takes ownership of the frame and the frame that of the window, so closing the frame
// destroys both and pointers to either must cope with that. The frame comes back hidden; the
// caller shows it when ready, as ProgramWindows::showChild() does.
QMdiSubWindow* frmChooser::addChild(QWidget* window)
{
    // No system menu, whose Close answers Ctrl+W and Ctrl+F4, and no buttons, in the frame or
    // at the ends of the menu bar: the children are always maximised, and only the program's
    // commands close them.
    QMdiSubWindow* child = mdiArea->addSubWindow(window, Qt::SubWindow | Qt::CustomizeWindowHint);
    child->setSystemMenu(nullptr);
    child->setAttribute(Qt::WA_DeleteOnClose);
    // Never a Tab stop itself: the keyboard wraps from the child's last control to its first.
    child->setFocusPolicy(Qt::NoFocus);
    child->hide();
    connect(window, &QWidget::windowTitleChanged, this, &frmChooser::showChildCaption);
    connect(child, &QMdiSubWindow::windowStateChanged, this, &frmChooser::showChildCaption);
    return child;
}

// Works the title out afresh from the area's active child, so any signal can call it without
// saying what changed. A maximised child titled "Options" gives "Proctora Gold - [Options]"; with
// no child, or one that is untitled or not maximised, the plain name stays.
void frmChooser::showChildCaption()
{
    QString title = QStringLiteral("Proctora Gold");
    // The constructor sets a title before it creates the area, and that change already arrives
    // here through changeEvent(), so the area can still be null.
    const QMdiSubWindow* child = mdiArea ? mdiArea->activeSubWindow() : nullptr;
    if (child && child->isMaximized() && child->widget() &&
        !child->widget()->windowTitle().isEmpty()) {
        title += QStringLiteral(" - [%1]").arg(child->widget()->windowTitle());
    }
    if (windowTitle() != title) {
        // setWindowTitle() delivers its change event before it returns. The flag tells
        // changeEvent() that this change is the window's own and needs no correcting.
        showingCaption_ = true;
        setWindowTitle(title);
        showingCaption_ = false;
    }
}

void frmChooser::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The window area sets the title its own way, and only at some changes: this one holds.
    if (event->type() == QEvent::WindowTitleChange && !showingCaption_) {
        // This also overrules a title set on the window by any other code: to alter the caption,
        // change showChildCaption() or the child's title.
        showChildCaption();
    }
}

void frmChooser::closeEvent(QCloseEvent* event)
{
    // Only a close from the window system asks; the program's own Exit has asked already.
    if (event->spontaneous() && mayClose_ && !mayClose_()) {
        // A refusal leaves the window open and unloading() unsent, so listeners hear of a close
        // only once it is certain.
        event->ignore();
        return;
    }
    // Sent before the event is accepted, while the window and its children still exist for
    // directly connected listeners to use.
    emit unloading();
    event->accept();
}
