#include "results/frmGraph.h"

#include "core/ExamState.h"
#include "results/ReportFile.h"
#include "results/frmScoreDetails.h"
#include "widgets/CodePageText.h"
#include "widgets/DesignLabel.h"
#include "widgets/FileDialog.h"
#include "widgets/HoverGroup.h"
#include "widgets/LabelButton.h"
#include "widgets/MenuControlsLock.h"
#include "widgets/MousePointer.h"
#include "widgets/SettingsStore.h"
#include "widgets/ShowMessage.h"
#include "widgets/SpokenStatus.h"
#include "widgets/Theme.h"
#include "widgets/Twips.h"
#include "widgets/WebLinks.h"
#include "widgets/WidgetColours.h"
#include "widgets/frmStatus.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <algorithm>

namespace {

const QColor DarkBlueText{0, 0, 64};

// The design's size and the sentences' left edge, in twips.
constexpr int CardWidth = 7140;
constexpr int CardHeight = 4440;
constexpr int SentenceLeft = 165;
// How far the pass line moves what stands under the two sentences.
constexpr int PassLineHeight = 360;

// Bold Verdana 9.75, plain text, transparent.
QLabel* CardLabel(QWidget* parent, const QString& name, const QColor& colour, int left, int top)
{
    QLabel* label = DesignLabel(parent, name, QString(), VerdanaFont(9.75, true), colour);
    label->move(Twips(left), Twips(top));
    return label;
}

// A wrapped caption that names a button: its "&" underlines the button's letter, "&&" is one
// "&". It keeps its width and grows downwards to fit. It is no buddy of the button: a buddy's
// Alt+letter would only move the focus, and would take the key from the button's own.
QLabel* CaptionFor(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                   int width)
{
    QLabel* label = CardLabel(parent, name, NavyText, left, top);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::RichText);
    label->setText(CaptionHtml(caption));
    label->resize(Twips(width), label->heightForWidth(Twips(width)));
    return label;
}

} // namespace

frmGraph::frmGraph(ExamState& state, FileDialog& dialog, MenuControlsLock& menuLock,
                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state),
      dialog_(dialog), menuLock_(menuLock)
{
    setObjectName(QStringLiteral("frmGraph"));
    setWindowTitle(QStringLiteral("Score Card"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    SetBackColour(this, WindowWhite);

    imgSmall = LogoPicture(this, QStringLiteral("imgSmall"));

    lblTellEm = CardLabel(this, QStringLiteral("lblTellEm"), DarkBlueText, SentenceLeft, 1170);
    lblpercent = CardLabel(this, QStringLiteral("lblpercent"), DarkBlueText, SentenceLeft, 1695);

    cmdAnalyze = new LabelButton(LabelButtonKind::DialogButton, QStringLiteral("&Analyze"), this,
                                 QStringLiteral("cmdAnalyze"));
    cmdSave = new LabelButton(LabelButtonKind::DialogButton, QStringLiteral("&Save && Close"), this,
                              QStringLiteral("cmdSave"));
    lblPass = CardLabel(this, QStringLiteral("lblPass"), DarkBlueText, SentenceLeft, 2055);
    lblPass->hide();
    cmdDetails = new LabelButton(LabelButtonKind::DialogButton, QStringLiteral("&Details"), this,
                                 QStringLiteral("cmdDetails"));
    cmdDetails->hide();

    Label2 = CaptionFor(this, QStringLiteral("Label2"),
                        QStringLiteral("Click '&Analyze Now' to access FREE personalised training "
                                       "material that reviews your answers and provides "
                                       "explanations for this exam! (Requires Internet "
                                       "Connection)"),
                        SentenceLeft, 2055, 6870);
    Label1 = CaptionFor(this, QStringLiteral("Label1"),
                        QStringLiteral("If you do not currently have an Internet Connection, "
                                       "click '&Save && Close' to retain your current results "
                                       "for later analysis."),
                        SentenceLeft, 2925, 6660);

    hover_ = new HoverGroup(this);
    hover_->addButton(cmdAnalyze);
    hover_->addButton(cmdSave);
    hover_->addButton(cmdDetails);
    hover_->addResetSurface(this);

    connect(cmdAnalyze, &LabelButton::clicked, this, &frmGraph::analyze);
    connect(cmdSave, &LabelButton::clicked, this, &frmGraph::saveAndClose);
    cmdAnalyze->acceptLetterAlone();
    cmdSave->acceptLetterAlone();
    connect(cmdDetails, &LabelButton::clicked, this, &frmGraph::showDetails);
    cmdDetails->acceptLetterAlone();
    // Enter at once keeps the results and can still be cancelled; Analyze needs the Internet.
    cmdSave->setFocus();

    fitWidth();
    menuLock_.acquire();
}

frmGraph::~frmGraph()
{
    unload();
}

void frmGraph::setScore(const QString& scoreText, const QString& percentText)
{
    lblTellEm->setText(scoreText);
    lblTellEm->adjustSize();
    lblpercent->setText(percentText);
    lblpercent->adjustSize();
    fitWidth();
}

void frmGraph::setPassLine(const QString& passText)
{
    lblPass->setText(passText);
    lblPass->adjustSize();
    lblPass->setVisible(!passText.isEmpty());
    fitWidth();
}

void frmGraph::setTopicScores(std::vector<TopicScore> topics)
{
    topics_ = std::move(topics);
    cmdDetails->setVisible(!topics_.empty());
    fitWidth();
}

void frmGraph::showDetails()
{
    if (topics_.empty()) {
        return;
    }
    frmScoreDetails details(lblPass->text(), topics_, state_.ModuleEncoding, this);
    details.exec();
}

void frmGraph::fitWidth()
{
    // The sentences are single lines: a longer one widens the card, which is never narrower than
    // designed, with a margin as wide as on their left. The logo and the buttons stay centred.
    const int sentences = std::max({lblTellEm->width(), lblpercent->width(),
                                    lblPass->isVisibleTo(this) ? lblPass->width() : 0});
    const int width = std::max(Twips(CardWidth), sentences + 2 * Twips(SentenceLeft));
    // The pass line stands under the sentences, and pushes down what stood there.
    const int down = lblPass->isVisibleTo(this) ? PassLineHeight : 0;
    setFixedSize(width, Twips(CardHeight + down));
    const int shift = (width - Twips(CardWidth)) / 2;
    imgSmall->setGeometry(TwipsRect(1598, 0, 3945, 1050).translated(shift, 0));
    Label2->move(Twips(SentenceLeft), Twips(2055 + down));
    Label1->move(Twips(SentenceLeft), Twips(2925 + down));
    if (cmdDetails->isVisibleTo(this)) {
        // Three buttons of the same size and gaps, centred as the two are.
        cmdAnalyze->setGeometry(TwipsRect(720, 3915 + down, 1740, 285).translated(shift, 0));
        cmdSave->setGeometry(TwipsRect(2700, 3915 + down, 1740, 285).translated(shift, 0));
        cmdDetails->setGeometry(TwipsRect(4680, 3915 + down, 1740, 285).translated(shift, 0));
    } else {
        cmdAnalyze->setGeometry(TwipsRect(1710, 3915 + down, 1740, 285).translated(shift, 0));
        cmdSave->setGeometry(TwipsRect(3690, 3915 + down, 1740, 285).translated(shift, 0));
    }

    const QWidget* owner = parentWidget();
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

void frmGraph::reject()
{
    // Escape does not close the card: only its two commands finish the exam.
}

void frmGraph::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // A window manager may offer a minimise button anyway; minimised, the card would take the
    // main window with it and leave nothing to work in until it came back.
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
}

void frmGraph::closeEvent(QCloseEvent* event)
{
    // No control box: the frame cannot close it, the program can.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    unload();
    event->accept();
}

void frmGraph::unload()
{
    if (unloaded_) {
        return;
    }
    unloaded_ = true;
    menuLock_.release();
    emit unloaded();
}

QPointer<frmStatus> frmGraph::showStatus(const QString& text)
{
    QPointer<frmStatus> status = new frmStatus(menuLock_, parentWidget());
    status->Label1->setText(text);
    status->showPainted();
    return status;
}

bool frmGraph::writeReport(const QString& path, QPointer<frmStatus>& status)
{
    QString reason;
    if (SaveResultsReport(path, state_, reason)) {
        return true;
    }
    // The card stays, so the results can still be saved somewhere else.
    if (status) {
        status->close();
    }
    SetDefaultPointer();
    ShowMessage(state_,
                reason + QStringLiteral("\r\n\r\nYour results are still here: click Save & Close "
                                        "to save them in another folder."),
                MessageButtons::ffOKOnly, MessageIcon::ffExclamation);
    return false;
}

void frmGraph::analyze()
{
    QPointer<frmStatus> status = showStatus(QStringLiteral("Generating Analysis..."));
    SetBusyPointer();
    const QString path = AnalysisReportPath(FromFileSystem(ResultsReportPath(state_)));
    if (!writeReport(path, status)) {
        return;
    }
    const QPointer<QWidget> program = parentWidget();
    close();
    SetDefaultPointer();
    OpenLocalPage(state_, ToFileSystem(path));
    if (program) {
        SpokenStatus::AnnounceAfterFocus(program,
                                         QStringLiteral("Your analysis opens in your browser."));
    }
    QCoreApplication::processEvents();
    if (status) {
        status->close();
    }
}

void frmGraph::saveAndClose()
{
    FileDialogRequest request;
    request.filter = QStringLiteral("Proctora Gold Results (*.htm)|*.htm");
    request.title = QStringLiteral("Save your Proctora Gold results (*.htm)");
    request.initialFolder = ResultsFolderSetting(state_);
    request.save = true;
    const FileDialogResult chosen = dialog_.run(this, request);
    if (!chosen.accepted) {
        return;
    }
    const QString path = chosen.fullPath;
    SetBusyPointer();
    QPointer<frmStatus> status = showStatus(QStringLiteral("Generating and Saving Analysis..."));
    if (!writeReport(path, status)) {
        return;
    }
    // Only a folder that took the file: the next dialog should not open where saving failed.
    RememberFolder(ResultsFolderKey, path.left(path.size() - chosen.fileTitle.size()));
    const QPointer<QWidget> program = parentWidget();
    close();
    QCoreApplication::processEvents();
    if (status) {
        status->close();
    }
    SetDefaultPointer();
    // The card is gone: the program's window says what became of the results.
    if (program) {
        SpokenStatus::AnnounceAfterFocus(program, QStringLiteral("Your results are saved."));
    }
}
