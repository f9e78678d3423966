#include "exam/frmExhibit.h"

#include "widgets/DialogKeys.h"
#include "widgets/Theme.h"
#include "widgets/Twips.h"
#include "widgets/WidgetColours.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <cmath>

namespace {

constexpr int DesignWidth = 8265;
constexpr int DesignHeight = 5700;

} // namespace

frmExhibit::frmExhibit(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      outerTwips_(DesignWidth, DesignHeight)
{
    setObjectName("frmExhibit");
    setWindowTitle(QStringLiteral("Exhibit"));
    SetBackColour(this, WindowWhite);

    imgExhibit = new QLabel(this);
    imgExhibit->setObjectName("imgExhibit");
    imgExhibit->setGeometry(TwipsRect(100, 100, 2760, 1395));
    SetBackColour(imgExhibit, WindowWhite);
    fitAndCentre();
}

bool frmExhibit::LoadPicture(const QString& path)
{
    QPixmap picture;
    if (!picture.load(path)) {
        return false;
    }
    imgExhibit->setPixmap(picture);
    // Auto-size: the box takes the picture's size, and the window follows the box.
    const QSize size = picture.deviceIndependentSize().toSize();
    imgExhibit->resize(size);
    outerTwips_ = OuterSizeFor(QSize(PixelsToTwips(size.width()), PixelsToTwips(size.height())));
    fitAndCentre();
    return true;
}

QSize frmExhibit::OuterSizeFor(QSize pictureTwips)
{
    return QSize(static_cast<int>(std::lround(pictureTwips.width() * 1.05 + 200)),
                 static_cast<int>(std::lround(pictureTwips.height() * 1.25)));
}

void frmExhibit::fitAndCentre()
{
    // The window manager's frame is known once the window is up; until then it counts as none.
    const QSize frame = frameGeometry().size() - size();
    setFixedSize(QSize(Twips(outerTwips_.width()), Twips(outerTwips_.height())) - frame);
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    if (shownOn) {
        move(shownOn->availableGeometry().center() - frameGeometry().center() + pos());
    }
}

void frmExhibit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    fitAndCentre();
}

void frmExhibit::keyPressEvent(QKeyEvent* event)
{
    if (IsCloseKey(*event)) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
