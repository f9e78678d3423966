/*
 * Lays out a frameless dialog of fixed size, with positions given in twips, and leads its controls
 * to two ways out. The button and the close keys meet in ok(), while the links meet in openHelp(),
 * which tells them apart by the index bound to each click. Two hover groups, one for the links and
 * one for OK, are cleared in turn by backgroundMove(). The exam state is held by reference and
 * read again when a link is followed, so it must outlive the dialog.
 */
#include "shell/frmAbout.h"

#include "core/ExamState.h"
#include "widgets/CodePageText.h"
#include "widgets/DesignLabel.h"
#include "widgets/DialogKeys.h"
#include "widgets/HoverGroup.h"
#include "widgets/LabelButton.h"
#include "widgets/MousePointer.h"
#include "widgets/Theme.h"
#include "widgets/ThinFrame.h"
#include "widgets/Twips.h"
#include "widgets/WebLinks.h"
#include "widgets/WidgetColours.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace {

// A notice: navy Verdana 8.25, wrapped within its place.
QLabel* Notice(QWidget* parent, const QString& name, const QString& text, const QRect& place)
{
    QLabel* label = WrappedDesignLabel(parent, name, text, VerdanaFont(8.25), NavyText);
    label->setGeometry(place);
    return label;
}

} // namespace

frmAbout::frmAbout(ExamState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), state_(state)
{
    setObjectName(QStringLiteral("frmAbout"));
    setFixedSize(Twips(6180), Twips(5535));
    SetBackColour(this, WindowWhite);
    setAccessibleName(QStringLiteral("About Proctora Gold"));

    imgSmall = LogoPicture(this, QStringLiteral("imgSmall"));
    imgSmall->setGeometry(TwipsRect(1118, 0, 3945, 1050));

    // SiteUrl is code page text and has to be converted before it can join the captions. Only the
    // site part follows the state; the paths after it are fixed text.
    const QString site = FromCodePage(state_.SiteUrl);
    struct Link
    {
        // The same number ends the object name, keys lblHelp and picks the page in openHelp(), so
        // changing it here means changing it there. Number 1 is not used.
        int index;
        QString caption;
        int top;
        QString page; // what a screen reader names the link by
    };
    // Link 3 names the downloads page; its click opens the software page.
    const Link links[] = {
        {0,
         QStringLiteral("For help in using this product, please visit ") + site +
             QStringLiteral("/proctora/guide.asp"),
         1230, QStringLiteral("Proctora Gold user guide")},
        {2, QStringLiteral("For FREE online IT Training and Testing, please visit ") + site, 2640,
         QStringLiteral("Proctora web site")},
        {3,
         QStringLiteral("To download more courses and exams, please visit ") + site +
             QStringLiteral("/proctora/downloads.asp"),
         3345, QStringLiteral("Proctora downloads")},
    };
    links_ = new HoverGroup(this);
    for (const Link& link : links) {
        auto* label = new LabelButton(LabelButtonKind::HelpLink, link.caption, this,
                                      QStringLiteral("lblHelp%1").arg(link.index));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(TwipsRect(225, link.top, 5730, 435));
        label->setAccessibleName(link.page);
        lblHelp[link.index] = label;
        links_->addButton(label);
        // The index is copied into the handler because the loop variable is gone by the time a
        // click comes.
        connect(label, &LabelButton::clicked, this,
                [this, index = link.index] { openHelp(index); });
    }

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(TwipsRect(263, 3975, 5655, 58));
    SetBackColour(Picture1, ThemeBlue);

    lblDisclaimer = Notice(this, QStringLiteral("lblDisclaimer"),
                           QString::fromUtf8("Proctora Gold is copyright \u00a9 2000-2026 "
                                             "Corvanta. All rights reserved."),
                           TwipsRect(263, 4170, 4005, 525));
    Label1 = Notice(this, QStringLiteral("Label1"),
                    QStringLiteral("Exams are licensed for your own study only and may not be "
                                   "copied, shared or sold."),
                    TwipsRect(263, 4800, 3630, 600));

    cmdOK = new LabelButton(LabelButtonKind::DialogButton, QStringLiteral("&OK"), this,
                            QStringLiteral("cmdOK"));
    cmdOK->setGeometry(TwipsRect(4718, 5115, 1200, 285));
    connect(cmdOK, &LabelButton::clicked, this, &frmAbout::ok);
    cmdOK->acceptLetterAlone();
    // Tab goes from OK to the links in reading order, and round.
    cmdOK->setFocus();
    okHover_ = new HoverGroup(this);
    okHover_->addButton(cmdOK);
    // Moves are taken from the links' group alone, yet backgroundMove() looks after OK's group as
    // well.
    links_->onMouseMove(this, [this] { backgroundMove(); });
    new ThinFrame(*this); // above the logo, which reaches the window's top edge

    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // rect() starts at 0,0, so its centre is half the size: a 400 by 300 dialog has it at
        // (199, 149), and on an area centred at (959, 539) it moves to (760, 390).
        move(screen->availableGeometry().center() - rect().center());
    }
}

void frmAbout::ok()
{
    emit okClicked();
    accept();
}

void frmAbout::openHelp(int index)
{
    SetDefaultPointer();
    // The dialog is ended first, so a failure message from OpenWebPage() does not come up while
    // this modal window is still showing.
    done(QDialog::Rejected);
    // Index 3 has no test of its own: whatever is neither 0 nor 2 gets the downloads page.
    const WebPage page = index == 0   ? WebPage::Guide
                         : index == 2 ? WebPage::Home
                                      : WebPage::Downloads;
    OpenWebPage(state_, page);
}

void frmAbout::backgroundMove()
{
    // One move resets one group: the links first, OK on the next move.
    SetDefaultPointer();
    if (!links_->reset()) {
        okHover_->reset();
    }
}

void frmAbout::keyPressEvent(QKeyEvent* event)
{
    // Other keys stop here, and QDialog's own handler is not called. Its Escape would reject the
    // dialog, whereas here Escape accepts like OK.
    if (IsCloseKey(*event)) {
        ok();
    }
}

void frmAbout::closeEvent(QCloseEvent* event)
{
    // No control box: only OK, its keys and the links end the window.
    if (event->spontaneous()) {
        // An ignored close event leaves the window open, so a close from the window system has no
        // effect; a close() made by the program passes on to QDialog.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
