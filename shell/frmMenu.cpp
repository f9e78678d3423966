/*
 * Builds the start page from two small tables, one of side bar links and one of tiles, and turns
 * clicks into signals or opened web pages. A picture and its caption share an index across
 * parallel vectors; hover pairing, click handlers and the switch in runTile all rely on it, so the
 * order of the tables is part of the behaviour. Moving over the tiles also clears the highlight of
 * the links. The page refuses to close until allowClose() has been called.
 */
#include "shell/frmMenu.h"

#include "widgets/AccessibleLabelButton.h"
#include "widgets/Assets.h"
#include "widgets/HoverGroup.h"
#include "widgets/LabelButton.h"
#include "widgets/MousePointer.h"
#include "widgets/Theme.h"
#include "widgets/Twips.h"
#include "widgets/WebLinks.h"
#include "widgets/WidgetColours.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QPixmap>
#include <QResizeEvent>

namespace {

// A picture that acts as a button for the mouse. Those beside a caption or link do what it does:
// Tab passes them by, and a screen reader meets the caption alone; the name (and role, kind) is
// the caption's, for the one picture that stands alone.
LabelButton* Picture(QWidget* parent, const QString& name, const char* picture, const QRect& place,
                     LabelButtonKind kind, const QString& spokenName)
{
    auto* button = new LabelButton(kind, QString(), parent, name);
    button->setPixmap(QPixmap(QString::fromLatin1(picture)));
    button->setScaledContents(true);
    button->setGeometry(place);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(spokenName);
    return button;
}

} // namespace

frmMenu::frmMenu(ExamState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName("frmMenu");
    setProperty("Tag", QStringLiteral("KeepOpen"));
    setWindowTitle(QStringLiteral("Active Menu"));
    SetBackColour(this, WindowWhite);

    picLeft = new QWidget(this);
    picLeft->setObjectName("picLeft");
    SetBackColour(picLeft, ThemeBlue);
    // The height here is only what the widget has during construction; resizeEvent keeps the band
    // as tall as the page afterwards.
    picLeft->setGeometry(0, 0, Twips(2200), height());

    const char* links[] = {"Visit Proctora", "About Proctora"};
    for (int i = 0; i < 2; ++i) {
        // Rows are 525 twips apart: the first link sits at 180, the second at 180 + 525 = 705,
        // each with its bullet 37 twips lower.
        const int top = i * 525;
        const QString caption = QString::fromLatin1(links[i]);
        imgBullet.push_back(Picture(picLeft, QStringLiteral("imgBullet%1").arg(i), Assets::Bullet,
                                    TwipsRect(45, 217 + top, 180, 180),
                                    LabelButtonKind::SideBarLink, caption));
        // The tile pictures get this call as well; the logo does not, having no caption beside it.
        AccessibleLabelButton::StandsBesideItsCaption(imgBullet.back());
        auto* link = new LabelButton(LabelButtonKind::SideBarLink, caption, picLeft,
                                     QStringLiteral("lblLink%1").arg(i));
        link->setGeometry(TwipsRect(315, 180 + top, 1875, 255));
        lblLink.push_back(link);
    }

    struct Tile
    {
        const char* picture;
        QRect place;
        const char* caption;
        // These stay in twips and are converted when the caption is placed, whereas place has
        // already gone through TwipsRect.
        int captionLeft, captionTop, captionWidth;
    };
    // A tile's position here is the number that runTile switches on. It also decides the Tab order
    // below and which caption wraps, so moving or inserting a row means changing those places too.
    const Tile tiles[] = {
        {Assets::TileTakeExam, TwipsRect(2887, 1725, 480, 480), "Take an Exam", 2512, 2205, 1230},
        {Assets::SponsorBanner, TwipsRect(4331, 210, 2250, 1125), "Trellisweb Free Sign-Up", 3690,
         1335, 3525},
        {Assets::TileSignUp, TwipsRect(5216, 1725, 480, 480), "Proctora Free Sign-Up", 4560, 2205,
         1800},
        {Assets::TileDownloads, TwipsRect(7545, 1725, 480, 480), "Proctora Downloads", 6975, 2205,
         1635},
        {Assets::TileBulletinBoard, TwipsRect(2887, 2820, 480, 480), "Bulletin Board", 2520, 3300,
         1215},
        {Assets::TileMcts, TwipsRect(5216, 2820, 480, 480), "MCTs && CTECs", 4800, 3300, 1305},
        {Assets::TileAnalysis, TwipsRect(7545, 2820, 480, 480), "Analysis", 7425, 3300, 735},
    };
    for (const Tile& tile : tiles) {
        const int index = static_cast<int>(picMenu.size());
        // Qt label text writes a literal ampersand as two. The caption keeps the doubled form,
        // while the spoken name and the width measurement need the text as read, "MCTs & CTECs".
        const QString shown =
            QString::fromLatin1(tile.caption).replace(QStringLiteral("&&"), QStringLiteral("&"));
        picMenu.push_back(Picture(this, QStringLiteral("picMenu%1").arg(index), tile.picture,
                                  tile.place, LabelButtonKind::TileCaption, shown));
        AccessibleLabelButton::StandsBesideItsCaption(picMenu.back());
        auto* caption =
            new LabelButton(LabelButtonKind::TileCaption, QString::fromLatin1(tile.caption), this,
                            QStringLiteral("lblManage%1").arg(index));
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Sized to its text (bold, so a highlight never clips it) and centred where the
        // design centred it, under its icon.
        const QFontMetrics bold(VerdanaFont(8.25, true));
        // For tile 0 this is 2512 + 1230 / 2 = 3127 twips, the same as the middle of its icon,
        // 2887 + 480 / 2.
        const int centre = Twips(tile.captionLeft + tile.captionWidth / 2);
        // The sponsor's caption keeps its design width and may wrap, so its height is measured
        // instead; the 1000 only gives the layout room and is not the resulting height.
        if (index == 1) {
            caption->setWordWrap(true);
            const int width = Twips(tile.captionWidth);
            const int height =
                bold.boundingRect(0, 0, width, 1000, Qt::TextWordWrap, shown).height();
            caption->setGeometry(centre - width / 2, Twips(tile.captionTop), width, height);
        } else {
            const int width = bold.horizontalAdvance(shown) + 2;
            caption->setGeometry(centre - width / 2, Twips(tile.captionTop), width, bold.height());
        }
        lblManage.push_back(caption);
    }
    // The logo's page is the side bar's "Visit Proctora" to a user, so it is no stop for Tab.
    picMenu.push_back(Picture(this, QStringLiteral("picMenu7"), Assets::Logo,
                              TwipsRect(3484, 3705, 3945, 1050), LabelButtonKind::TileCaption,
                              QStringLiteral("Proctora web site")));

    // Tab reads as the eye does: the side bar, the sponsor's banner, then the tiles row by row.
    const QList<QWidget*> tabOrder{lblLink[0],   lblLink[1],   lblManage[1],
                                   lblManage[0], lblManage[2], lblManage[3],
                                   lblManage[4], lblManage[5], lblManage[6]};
    // Each call places one widget directly after another, so the pairs must be set from first to
    // last to form one chain.
    for (qsizetype i = 1; i < tabOrder.size(); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }

    tiles_ = new HoverGroup(this);
    // Stops at 7 because picMenu has an eighth entry, the logo, which has no caption to pair with.
    for (int i = 0; i < 7; ++i) {
        tiles_->addButton(lblManage[i], {picMenu[i]});
    }
    links_ = new HoverGroup(this);
    for (int i = 0; i < 2; ++i) {
        links_->addButton(lblLink[i], {imgBullet[i]});
    }
    // Every tile, and the logo, whitens the links; the logo highlights no caption.
    connect(tiles_, &HoverGroup::hovered, links_, &HoverGroup::unhighlightAll);
    tiles_->onMouseMove(picMenu[7], [this] {
        tiles_->unhighlightAll();
        links_->unhighlightAll();
    });
    // The bare page around the tiles counts as leaving both groups, so no highlight stays behind.
    tiles_->onMouseMove(this, [this] {
        links_->unhighlightAll();
        tiles_->reset();
    });
    links_->addResetSurface(picLeft);

    for (int i = 0; i < 7; ++i) {
        // The index is captured by value, since the loop variable is gone by the time a click
        // arrives. Picture and caption lead to the same call.
        connect(picMenu[i], &LabelButton::clicked, this, [this, i] { runTile(i); });
        connect(lblManage[i], &LabelButton::clicked, this, [this, i] { runTile(i); });
    }
    // The logo has no number in runTile, so it restores the pointer itself, as runTile does at its
    // end.
    connect(picMenu[7], &LabelButton::clicked, this, [this] {
        Sponsor_Link();
        SetDefaultPointer();
    });
    for (int i = 0; i < 2; ++i) {
        connect(lblLink[i], &LabelButton::clicked, this, [this, i] { runLink(i); });
        connect(imgBullet[i], &LabelButton::clicked, this, [this, i] { runLink(i); });
    }
}

void frmMenu::Sponsor_Link()
{
    OpenWebPage(state_, WebPage::Site);
}

void frmMenu::setControlsEnabled(bool enabled)
{
    // Goes through pointers to the member vectors, so nothing is copied. The logo is covered
    // because it is the last entry of picMenu.
    for (auto* controls : {&picMenu, &lblManage, &lblLink, &imgBullet}) {
        for (LabelButton* control : *controls) {
            control->setEnabled(enabled);
        }
    }
}

// Tiles 0 and 6 only emit a signal and leave the work to whoever is connected; the others open a
// page directly. An index without a case would do nothing but reset the pointer.
void frmMenu::runTile(int index)
{
    switch (index) {
    case 0:
        emit openExamRequested();
        break;
    case 1:
        OpenSponsorPage(state_);
        break;
    case 2:
        OpenSignUpPage(state_);
        break;
    case 3:
        OpenWebPage(state_, WebPage::Downloads);
        break;
    case 4:
        OpenWebPage(state_, WebPage::BulletinBoard);
        break;
    case 5:
        OpenWebPage(state_, WebPage::MctsCtecs);
        break;
    case 6:
        emit analysisRequested();
        break;
    }
    SetDefaultPointer();
}

void frmMenu::runLink(int index)
{
    // Anything but 0 means the About page; the constructor connects only 0 and 1.
    OpenWebPage(state_, index == 0 ? WebPage::Home : WebPage::About);
}

// Runs on every show, so focus returns to the first caption each time the page reappears, not just
// at start-up.
void frmMenu::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The keyboard starts on the program's main command, so Enter opens an exam.
    lblManage[0]->setFocus();
}

void frmMenu::resizeEvent(QResizeEvent* event)
{
    // Only the height follows the page; the width set in the constructor stays.
    picLeft->resize(picLeft->width(), event->size().height());
    QWidget::resizeEvent(event);
}

void frmMenu::closeEvent(QCloseEvent* event)
{
    // An ignored event leaves the page open and makes close() return false. Code that wants the
    // page gone must therefore call allowClose() first.
    if (closeAllowed_) {
        event->accept();
    } else {
        event->ignore();
    }
}
