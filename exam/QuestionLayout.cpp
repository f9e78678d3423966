#include "exam/QuestionLayout.h"

#include "core/TextRules.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Vertical gaps of the design, in twips; all but the area's bottom margin grow with the scale.
constexpr int QuestionToBox = 100;
constexpr int BoxToLabel = 50;
constexpr int LabelToNextBox = 500;
constexpr int AreaBottomMargin = 300;

} // namespace

QuestionLabelWidths LabelWidths(int areaWidth)
{
    return {std::max(areaWidth - QuestionLeft - RightMargin, 0),
            std::max(areaWidth - AnswerLeft - RightMargin, 0)};
}

int AreaWidth(int innerWidth, int barWidth)
{
    return innerWidth - barWidth;
}

QuestionLayout LayoutQuestion(const QuestionMeasures& measures)
{
    const double y = measures.scaleY;
    QuestionLayout layout;
    double boxTop = QuestionTop + measures.questionHeight + QuestionToBox * y;
    double labelTop = boxTop + BoxToLabel * y;
    double labelHeight = 0;
    for (const double height : measures.answerHeights) {
        if (!layout.labelTops.empty()) {
            boxTop = labelTop + labelHeight + LabelToNextBox * y;
            labelTop = boxTop + BoxToLabel * y;
        }
        layout.boxTops.push_back(boxTop);
        layout.labelTops.push_back(labelTop);
        labelHeight = height;
    }

    layout.areaTop = ToolbarHeight + AreaGap;
    layout.areaHeight = labelTop + labelHeight + AreaBottomMargin;
    layout.areaWidth = AreaWidth(measures.innerWidth, measures.barWidth);
    // Compared in single precision, so that an area a hair's breadth too tall still fits.
    layout.overhangs =
        static_cast<float>(layout.areaTop + layout.areaHeight) > measures.innerHeight;
    layout.barLeft = layout.overhangs ? layout.areaWidth : measures.innerWidth;

    const int overhang = static_cast<int>(
        RoundHalfEven(layout.areaHeight - (measures.innerHeight - layout.areaTop)));
    // Qt's range cannot run backwards: an area that fits scrolls nowhere. The steps still follow
    // the signed overhang.
    layout.scrollMaximum = std::max(overhang, 0);
    layout.smallStep = SmallScrollStep(overhang);
    layout.largeStep = LargeScrollStep(overhang);
    return layout;
}

int SmallScrollStep(int maximum)
{
    return std::abs(maximum / 16) + 1;
}

int LargeScrollStep(int maximum)
{
    return std::abs(maximum / 4) + 1;
}
