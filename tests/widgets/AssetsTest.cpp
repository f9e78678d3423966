/*
 * Checks that the pictures the program draws with can be loaded and have their expected sizes,
 * that the hand cursor is built from its picture with the hot spot at the fingertip, and that the
 * report logo is a file of its own. A missing or unreadable picture gives a null QImage, which is
 * what the tests look for.
 */
#include "widgets/Assets.h"

#include "widgets/LabelButton.h"

#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

TEST(AssetsTest, PicturesLoadFromResourcesWithTheirSizes)
{
    const struct
    {
        const char* path;
        QSize size;
    } cases[] = {
        {Assets::Logo, {263, 70}},
        {Assets::StatusIcon, {32, 32}},
        {Assets::Bullet, {12, 12}},
        {Assets::HandCursor, {32, 32}},
        {Assets::SponsorBanner, {150, 75}},
        {Assets::TileTakeExam, {32, 32}},
        {Assets::TileSignUp, {32, 32}},
        {Assets::TileDownloads, {32, 32}},
        {Assets::TileBulletinBoard, {32, 32}},
        {Assets::TileMcts, {32, 32}},
        {Assets::TileAnalysis, {32, 32}},
    };
    for (const auto& c : cases) {
        const QImage image(QString::fromLatin1(c.path));
        EXPECT_FALSE(image.isNull()) << c.path;
        EXPECT_EQ(image.size(), c.size) << c.path;
    }
}

TEST(AssetsTest, HandCursorPointsWithTheFingertip)
{
    const QCursor hand = HandCursor();
    EXPECT_EQ(hand.shape(), Qt::BitmapCursor);
    EXPECT_EQ(hand.hotSpot(), QPoint(12, 1));
    EXPECT_EQ(hand.pixmap().size(), QSize(32, 32));
    // The tip of the finger is drawn there, so the pointer clicks where it points.
    EXPECT_GT(hand.pixmap().toImage().pixelColor(12, 2).alpha(), 0);
}

TEST(AssetsTest, ReportLogoLiesBesideTheProgram)
{
    // Read from the folder of the running program instead of the resources, so the build has to
    // put the file there.
    const QImage logo(QCoreApplication::applicationDirPath() + QStringLiteral("/PRGLogo.gif"));
    EXPECT_FALSE(logo.isNull());
    EXPECT_EQ(logo.size(), QSize(263, 70));
}
