/*
 * Checks the arithmetic that places a question's answers on the page, in twips and without making
 * a widget. Measures packs scale, text heights and page size into the input of LayoutQuestion, and
 * a table compares the tops, the area, the scroll range and its steps. A second table does the
 * same for the label widths that follow from an area's width.
 */
#include "exam/QuestionLayout.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// One line of a label is 240 twips; a page of 1024 x 600 pixels with a bar 17 pixels wide.
constexpr int Line = 240;
constexpr int PageWidth = 15360;
constexpr int PageHeight = 9000;
constexpr int BarWidth = 255;

// Width and bar stay fixed. Three cases pass their own innerHeight to bring the end of the page
// close to the end of the area.
QuestionMeasures Measures(double scaleY, double questionHeight, std::vector<double> answerHeights,
                          int innerHeight = PageHeight)
{
    return {scaleY, questionHeight, std::move(answerHeights), PageWidth, innerHeight, BarWidth};
}

std::vector<double> Lines(int answers)
{
    return std::vector<double>(static_cast<size_t>(answers), Line);
}

} // namespace

TEST(LayoutQuestion, PlacesTheAnswersAndSizesTheAreaAndItsScrollBar)
{
    const double y1024 = 1024.0F / 480; // as the exam state keeps it
    const struct
    {
        const char* name;
        QuestionMeasures measures;
        // At scale 1 the first box stands at 945 + 240 + 100 = 1285 and its label 50 lower; the
        // next box follows the end of that label by 500, at 1335 + 240 + 500 = 2075.
        std::vector<double> boxTops, labelTops;
        // The end of the last label plus 300: 2915 + 240 + 300 = 3455 for three one-line answers.
        double areaHeight;
        bool overhangs;
        // The steps are the overhang without its sign, divided by 16 and by 4 in whole numbers,
        // plus 1: -5090 gives 318 + 1 = 319 and 1272 + 1 = 1273. Even an overhang of 0 gives steps
        // of 1.
        int scrollMaximum, smallStep, largeStep;
    } cases[] = {
        // 455 + 3455 < 9000: no bar; the steps follow the overhang of -5090 all the same.
        {"short question, three answers",
         Measures(1, Line, Lines(3)),
         {1285, 2075, 2865},
         {1335, 2125, 2915},
         3455,
         false,
         0,
         319,
         1273},
        {"wrapped question and wrapped first answer",
         Measures(1, 4 * Line, {2 * Line, Line}),
         {2005, 3035},
         {2055, 3085},
         3625,
         false,
         0,
         308,
         1231},
        // Each answer 790 lower than the one before; 13725 - (9000 - 455) = 5180 to scroll.
        {"sixteen answers overhang the page",
         Measures(1, Line, Lines(16)),
         {1285, 2075, 2865, 3655, 4445, 5235, 6025, 6815, 7605, 8395, 9185, 9975, 10765, 11555,
          12345, 13135},
         {1335, 2125, 2915, 3705, 4495, 5285, 6075, 6865, 7655, 8445, 9235, 10025, 10815, 11605,
          12395, 13185},
         13725,
         true,
         5180,
         324,
         1296},
        {"an area that ends on the page's last twip fits",
         Measures(1, Line, Lines(3), 455 + 3455),
         {1285, 2075, 2865},
         {1335, 2125, 2915},
         3455,
         false,
         0,
         1,
         1},
        {"one twip more overhangs",
         Measures(1, Line, Lines(3), 455 + 3455 - 1),
         {1285, 2075, 2865},
         {1335, 2125, 2915},
         3455,
         true,
         1,
         1,
         1},
        // Gaps of 200, 100 and 1000; the area's bottom margin does not scale.
        {"twice the scale",
         Measures(2, Line, Lines(2)),
         {1385, 2725},
         {1485, 2825},
         3365,
         false,
         0,
         324,
         1296},
        // Gaps of 213.3, 106.7 and 1066.7; an overhang of -5086.7 counts as -5087.
        {"a 1024-line screen",
         Measures(y1024, Line, Lines(2)),
         {1398.333, 2811.667},
         {1505, 2918.333},
         3458.333,
         false,
         0,
         318,
         1272},
        // 1912.5 - (2365 - 455) = 2.5 rounds to the even 2, not up to 3.
        {"a half-twip overhang rounds to even",
         Measures(1.25, Line, Lines(1), 2365),
         {1310},
         {1372.5},
         1912.5,
         true,
         2,
         1,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QuestionLayout layout = LayoutQuestion(c.measures);
        ASSERT_EQ(layout.boxTops.size(), c.boxTops.size());
        ASSERT_EQ(layout.labelTops.size(), c.labelTops.size());
        for (size_t k = 0; k < c.boxTops.size(); ++k) {
            EXPECT_NEAR(layout.boxTops[k], c.boxTops[k], 0.001) << "box " << k;
            EXPECT_NEAR(layout.labelTops[k], c.labelTops[k], 0.001) << "label " << k;
        }
        EXPECT_EQ(layout.areaTop, 455);
        EXPECT_NEAR(layout.areaHeight, c.areaHeight, 0.001);
        EXPECT_EQ(layout.areaWidth, PageWidth - BarWidth);
        EXPECT_EQ(layout.overhangs, c.overhangs);
        // A bar that is not needed stands just past the right edge; the area gives up the bar's
        // width either way.
        EXPECT_EQ(layout.barLeft, c.overhangs ? PageWidth - BarWidth : PageWidth);
        EXPECT_EQ(layout.scrollMaximum, c.scrollMaximum);
        EXPECT_EQ(layout.smallStep, c.smallStep);
        EXPECT_EQ(layout.largeStep, c.largeStep);
    }
}

TEST(LayoutQuestion, LabelsTakeTheWidthOfTheAreaTheyAreGivenAndNoLess)
{
    const struct
    {
        // The question's label is 615 narrower than the area and an answer's 1080. At 800 that
        // leaves 185 for the question, and the negative rest for the answer becomes 0.
        int areaWidth, question, answer;
    } cases[] = {
        {15255, 14640, 14175}, // the designed area, before the first layout
        {800, 185, 0},
        {0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.areaWidth);
        const QuestionLabelWidths widths = LabelWidths(c.areaWidth);
        EXPECT_EQ(widths.question, c.question);
        EXPECT_EQ(widths.answer, c.answer);
    }
}
