/*
 * Measures in the drawn pixels whether controls can be told from the page and whether keyboard
 * focus can be seen. ContrastRatio is checked first against known values, because the later tests
 * rest on it. They put one control at a time on a white page with place, grab it as an image and
 * ask for a ratio of at least 3:1, either against the page colour or between the same pixel with
 * and without focus.
 */
#include "tests/support/GuiTest.h"
#include "widgets/Theme.h"
#include "widgets/WidgetColours.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

TEST(ContrastRatio, CountsAsTheGuidelinesDoEitherWayRound)
{
    // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance: white on black gives
    // 1.05 / 0.05 = 21, and a colour against itself gives 1, the lowest value possible.
    const struct
    {
        QColor a;
        QColor b;
        double ratio;
    } cases[] = {
        {Qt::black, Qt::white, 21.0},
        {NavyText, NavyText, 1.0},
        {QColor(118, 118, 118), Qt::white, 4.54}, // the palest grey text still readable on white
        {ThemeBlue, WhiteText, 5.31},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << c.a.name().toStdString();
        EXPECT_DOUBLE_EQ(ContrastRatio(c.a, c.b), ContrastRatio(c.b, c.a));
    }
}

namespace {

// The strongest contrast of any pixel of image within area against colour.
double StrongestAgainst(const QImage& image, const QRect& area, const QColor& colour)
{
    double strongest = 1.0;
    // QRect's bottom and right are the last row and column inside the area, hence the comparison
    // with <=.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            strongest = std::max(strongest, ContrastRatio(image.pixelColor(x, y), colour));
        }
    }
    return strongest;
}

// The pixels that the focus changes by at least 3:1 against what they were without it.
int PixelsChangedVisibly(const QImage& without, const QImage& with)
{
    // Both images must have the same size, since the size of the first one sets the bounds for
    // reading both.
    int changed = 0;
    for (int y = 0; y < without.height(); ++y) {
        for (int x = 0; x < without.width(); ++x) {
            if (ContrastRatio(without.pixelColor(x, y), with.pixelColor(x, y)) >= 3.0) {
                ++changed;
            }
        }
    }
    return changed;
}

// A control alone on a white page, as the program's windows show their controls.
class ControlOnPage : public GuiTest
{
protected:
    QWidget* place(QWidget* control)
    {
        // Replacing the page deletes the one before with its controls, so a pointer from an
        // earlier call is no longer valid. The layout makes the page the parent of the new
        // control, which the caller therefore must not delete.
        page_ = std::make_unique<QWidget>();
        SetBackColour(page_.get(), WindowWhite);
        SetForeColour(page_.get(), NavyText);
        auto* layout = new QVBoxLayout(page_.get());
        layout->addWidget(control);
        // A second control to take the focus away from the first.
        other_ = new QPushButton(QStringLiteral("Other"), page_.get());
        layout->addWidget(other_);
        page_->show();
        // A control gets keyboard focus only in an active window, so the focus test depends on
        // this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(page_.get()));
        return control;
    }

    std::unique_ptr<QWidget> page_;
    QPushButton* other_ = nullptr;
};

using ControlContrastTest = ControlOnPage;

} // namespace

TEST_F(ControlContrastTest, UncheckedBoxAndOptionBordersStandOutFromThePage)
{
    const struct
    {
        const char* name;
        std::function<QWidget*()> make;
        QStyle::SubElement indicator;
    } cases[] = {
        {"check box", [] { return new QCheckBox(QStringLiteral("Flag for review")); },
         QStyle::SE_CheckBoxIndicator},
        {"option", [] { return new QRadioButton(QStringLiteral("Answer")); },
         QStyle::SE_RadioButtonIndicator},
    };
    for (const auto& c : cases) {
        QWidget* control = place(c.make());
        QStyleOptionButton option;
        option.initFrom(control);
        // Only the indicator's own rectangle is measured. The dark label text beside it would pass
        // the test even if the border could not be seen.
        const QRect indicator = control->style()->subElementRect(c.indicator, &option, control);
        const QImage image = control->grab().toImage();
        EXPECT_GE(StrongestAgainst(image, indicator, WindowWhite), 3.0) << c.name;
    }
}

TEST_F(ControlContrastTest, EveryKindOfControlShowsItsFocusVisibly)
{
    const struct
    {
        const char* name;
        std::function<QWidget*()> make;
    } cases[] = {
        {"button", [] { return new QPushButton(QStringLiteral("Next")); }},
        {"check box", [] { return new QCheckBox(QStringLiteral("Flag for review")); }},
        {"option", [] { return new QRadioButton(QStringLiteral("Answer")); }},
        {"text box", [] { return new QLineEdit(QStringLiteral("20")); }},
        {"number box", [] { return new QSpinBox; }},
        {"list box",
         [] {
             auto* box = new QComboBox;
             box->addItem(QStringLiteral("All questions"));
             return box;
         }},
    };
    for (const auto& c : cases) {
        QWidget* control = place(c.make());
        // The page holds just two controls that take focus, so one Tab from this button leads to
        // the control under test. The first image is taken while the focus is here.
        other_->setFocus(Qt::TabFocusReason);
        const QImage without = control->grab().toImage();
        PressKey(other_, Qt::Key_Tab);
        ASSERT_TRUE(control->hasFocus()) << c.name;
        const QImage with = control->grab().toImage();
        // At least a line along the control's height.
        EXPECT_GE(PixelsChangedVisibly(without, with), control->height()) << c.name;
    }
}
