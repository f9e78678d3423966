#pragma once

#include <vector>

// Places and sizes of the question page's design, in twips.
constexpr int ToolbarHeight = 355;
constexpr int AreaGap = 100; // between the toolbar and the answer area
constexpr int RightMargin = 360;
constexpr int QuestionLeft = 255;
constexpr int QuestionTop = 945;
constexpr int AnswerLeft = 720;

// Widths of the question label and of every answer label, in twips.
struct QuestionLabelWidths
{
    int question = 0;
    int answer = 0;
};

// The label widths for an answer area areaWidth twips wide; none below 0.
QuestionLabelWidths LabelWidths(int areaWidth);

// The answer area's width: the page's inner width less the vertical scroll bar's, in twips.
int AreaWidth(int innerWidth, int barWidth);

// What the page measured for one layout, in twips.
struct QuestionMeasures
{
    double scaleY = 1; // multiplies the vertical gaps
    double questionHeight = 0;
    // Answer label k; label 0 stands even when the question has no answers.
    std::vector<double> answerHeights;
    int innerWidth = 0; // the page's
    int innerHeight = 0;
    int barWidth = 0; // the vertical scroll bar's
};

// Places of the question page's answer area, its contents and its scroll bar, in twips. Tops
// inside the area are fractional: the screen's scale makes them so.
struct QuestionLayout
{
    std::vector<double> boxTops;   // answer k's box, inside the area
    std::vector<double> labelTops; // answer k's label, as tall as measured
    double areaTop = 0;            // in the page, with the scroll bar at 0
    double areaHeight = 0;
    int areaWidth = 0;
    bool overhangs = false; // the area reaches below the page: the bar is shown
    int barLeft = 0;        // at the right edge when shown, just outside the page when not
    int scrollMaximum = 0;  // the overhang; 0 when the area fits
    int smallStep = 0;
    int largeStep = 0;
};

QuestionLayout LayoutQuestion(const QuestionMeasures& measures);

// The scroll bar's steps for a range running to maximum.
int SmallScrollStep(int maximum);
int LargeScrollStep(int maximum);
