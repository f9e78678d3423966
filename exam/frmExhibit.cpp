/*
 * Shows an exhibit's picture in a modal window sized around it. ShowExhibit settles the file name,
 * refuses one that leads out of the folder, then has a new window load the picture, take the
 * description and run until closed. Loading and describing both set outerTwips_, the wanted outer
 * size, which fitAndCentre turns into pixels, once more when the window is shown. The description
 * must come after the picture, because the caption is placed by the picture's box.
 */
#include "exam/frmExhibit.h"

#include "core/FileBytes.h"
#include "widgets/CodePageText.h"
#include "widgets/DialogKeys.h"
#include "widgets/ShowMessage.h"
#include "widgets/Theme.h"
#include "widgets/Twips.h"
#include "widgets/WidgetColours.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The outer size in twips until a picture or a description sets another.
constexpr int DesignWidth = 8265;
constexpr int DesignHeight = 5700;

// Bounds of a picture a module names: the file's size, and the memory its decoding may take.
constexpr std::size_t MaxPictureFileBytes = std::size_t{64} << 20;
// In megabytes, the unit setAllocationLimit takes. A small compressed file can unpack into a huge
// image, so the bound on the file does not bound this.
constexpr int MaxPictureMegabytes = 256;

} // namespace

frmExhibit::frmExhibit(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      outerTwips_(DesignWidth, DesignHeight)
{
    setObjectName("frmExhibit");
    setWindowTitle(QStringLiteral("Exhibit"));
    SetBackColour(this, WindowWhite);
    // It has no button: the window itself takes the focus, so its keys and a screen reader's
    // focus land on it.
    setFocusPolicy(Qt::StrongFocus);

    imgExhibit = new QLabel(this);
    imgExhibit->setObjectName("imgExhibit");
    imgExhibit->setAccessibleName(QStringLiteral("Exhibit picture"));
    imgExhibit->setGeometry(TwipsRect(100, 100, 2760, 1395));
    SetBackColour(imgExhibit, WindowWhite);
    lblCaption = new QLabel(this);
    lblCaption->setObjectName("lblCaption");
    lblCaption->setTextFormat(Qt::PlainText);
    lblCaption->setWordWrap(true);
    lblCaption->setFont(VerdanaFont(8.25));
    SetForeColour(lblCaption, NavyText);
    lblCaption->hide();
    fitAndCentre();
}

void frmExhibit::setDescription(const QString& description)
{
    if (description.isEmpty()) {
        return;
    }
    imgExhibit->setAccessibleName(description);
    lblCaption->setText(description);
    const QRect picture = imgExhibit->geometry();
    // At least 2760 twips, so that a narrow picture does not squeeze its caption into a thin
    // column. The height is measured for this width, which is why the text is set first.
    const int width = std::max(picture.width(), Twips(2760));
    const int height = lblCaption->heightForWidth(width);
    // QRect's bottom() is the last row inside the picture, so 1 more is the first row below it;
    // the 60 twips are the gap.
    lblCaption->setGeometry(picture.left(), picture.bottom() + 1 + Twips(60), width, height);
    lblCaption->show();
    // The wider of picture and caption sets the width. In height the caption and its gap come on
    // top: a picture 1000 twips tall needs 1250, and a caption of 300 makes it 1250 + 300 + 60 =
    // 1610.
    outerTwips_ = OuterSizeFor(QSize(PixelsToTwips(width), PixelsToTwips(picture.height()))) +
                  QSize(0, PixelsToTwips(height) + 60);
    fitAndCentre();
}

bool frmExhibit::LoadPicture(const QString& path)
{
    return WhyNotShown(path).isEmpty();
}

QString frmExhibit::WhyNotShown(const QString& path)
{
    // Read like a module: only a regular file, and a bounded one; a FIFO would block the open.
    const FileBytes file = ReadFileBytes(ToFileSystem(path), MaxPictureFileBytes);
    if (!file.result.ok()) {
        return FromFileSystem(file.result.reason);
    }
    // Decoded from the bytes already read, not by opening the path again, so the size bound holds
    // for what is decoded. The buffer refers to this array, which must live as long as the reader.
    QByteArray bytes = QByteArray::fromStdString(file.bytes);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(MaxPictureMegabytes);
    const QImage image = reader.read();
    if (image.isNull()) {
        return QStringLiteral("it is no picture that can be read (%1)").arg(reader.errorString());
    }
    // The failures have returned by now, so a picture that cannot be shown leaves the window
    // unchanged.
    QPixmap picture = QPixmap::fromImage(image);
    // Larger than the screen, it is shown scaled to fit: the window never leaves the screen.
    if (const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QSize room = shownOn->availableGeometry().size();
        // OuterSizeFor turned round, for 95% of the screen. A room 20000 twips wide allows (19000
        // - 200) / 1.05 = 17904, whose outer width is 18999; a room 12000 high allows 11400 / 1.25
        // = 9120.
        const QSize fits(Twips(static_cast<int>((PixelsToTwips(room.width()) * 0.95 - 200) / 1.05)),
                         Twips(static_cast<int>(PixelsToTwips(room.height()) * 0.95 / 1.25)));
        const QSize own = picture.deviceIndependentSize().toSize();
        // Only a picture too large in one direction is scaled; a smaller one is not enlarged.
        if (fits.isValid() && (own.width() > fits.width() || own.height() > fits.height())) {
            // scaled() counts device pixels and fits counts device-independent ones, hence the
            // ratio.
            picture = picture.scaled(fits * picture.devicePixelRatio(), Qt::KeepAspectRatio,
                                     Qt::SmoothTransformation);
        }
    }
    imgExhibit->setPixmap(picture);
    // Auto-size: the box takes the picture's size, and the window follows the box.
    const QSize size = picture.deviceIndependentSize().toSize();
    imgExhibit->resize(size);
    outerTwips_ = OuterSizeFor(QSize(PixelsToTwips(size.width()), PixelsToTwips(size.height())));
    fitAndCentre();
    return {};
}

QSize frmExhibit::OuterSizeFor(QSize pictureTwips)
{
    // A picture of 4000 by 2000 twips gets a window of 4400 by 2500.
    return QSize(static_cast<int>(std::lround(pictureTwips.width() * 1.05 + 200)),
                 static_cast<int>(std::lround(pictureTwips.height() * 1.25)));
}

void frmExhibit::fitAndCentre()
{
    // The window manager's frame is known once the window is up; until then it counts as none.
    const QSize frame = frameGeometry().size() - size();
    // setFixedSize sets the inside, so the frame comes off: an outer 400 by 300 pixels with a
    // frame taking 2 by 30 leaves 398 by 270.
    setFixedSize(QSize(Twips(outerTwips_.width()), Twips(outerTwips_.height())) - frame);
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    if (shownOn) {
        // move() places the frame's corner. The frame's centre less pos() is the way from that
        // corner to the centre, and it is taken from the screen's centre.
        move(shownOn->availableGeometry().center() - frameGeometry().center() + pos());
    }
}

void frmExhibit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The earlier calls ran before the window was shown; this one counts in whatever frame is
    // known by now.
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

QString frmExhibit::OutsideItsFolder(const QString& folder, const QString& name)
{
    const QString refused = QStringLiteral("The exhibit %1 is outside the module's folder, so it "
                                           "is not shown.")
                                .arg(name);
    // Compared part by part: "a/../b.png" is refused, while "a..b.png" is an ordinary name.
    if (name.startsWith(QLatin1Char('/')) ||
        name.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
        return refused;
    }
    // Nor through a link that leads out of it.
    char* const realFolder = ::realpath(ToFileSystem(folder).c_str(), nullptr);
    // realpath gives null for a path it cannot resolve, such as a missing file. That does not
    // count as outside, so ShowExhibit goes on and can report the picture as not found.
    char* const realFile =
        ::realpath(ToFileSystem(folder + QLatin1Char('/') + name).c_str(), nullptr);
    // The added slash keeps a sibling apart: for the folder /m/exam, the file /m/exam2/a.png is
    // outside.
    const bool outside =
        realFolder && realFile && !std::string(realFile).starts_with(std::string(realFolder) + '/');
    std::free(realFolder);
    std::free(realFile);
    return outside ? refused : QString();
}

void frmExhibit::ShowExhibit(ExamState& state, const QString& folder, const QString& text,
                             const std::string& bytes, QWidget* parent, const QString& description)
{
    const QString inFolder =
        QString(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
    // A module written where names were windows-1252 names its pictures in those bytes.
    const QString asBytes = FromFileSystem(bytes);
    // The raw bytes win only when the file named by the text is missing and theirs exists. With
    // neither there, the text stays and is the name the message shows.
    const bool byBytes = asBytes != text &&
                         ::access(ToFileSystem(inFolder + text).c_str(), F_OK) != 0 &&
                         ::access(ToFileSystem(inFolder + asBytes).c_str(), F_OK) == 0;
    const QString name = byBytes ? asBytes : text;
    // Checked after the choice above, so that the name tested is the one opened.
    if (const QString refused = OutsideItsFolder(folder, name); !refused.isEmpty()) {
        ShowMessage(state, refused, MessageButtons::ffOKOnly, MessageIcon::ffExclamation);
        return;
    }
    const QString path = inFolder + name;
    // On the heap: the parent may go away while the window is up, taking it along.
    QPointer<frmExhibit> window = new frmExhibit(parent);
    const QString why = window->WhyNotShown(path);
    if (!why.isEmpty()) {
        delete window.data();
        // Either lookup finding the file is enough to give the reason instead of "not found".
        if (!QFileInfo::exists(path) && ::access(ToFileSystem(path).c_str(), F_OK) != 0) {
            ShowMessage(state, QStringLiteral("Picture not found:\r\n") + path,
                        MessageButtons::ffOKOnly, MessageIcon::ffInformation);
        } else {
            // Both values go in with one call, so a "%2" inside the path is not taken for a
            // placeholder.
            ShowMessage(state, QStringLiteral("The picture %1 cannot be shown: %2.").arg(path, why),
                        MessageButtons::ffOKOnly, MessageIcon::ffExclamation);
        }
        return;
    }
    window->setDescription(description);
    window->exec();
    // If the parent took the window along during exec(), the pointer is null by now and the delete
    // does nothing.
    delete window.data();
}
