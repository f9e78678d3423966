#include "widgets/Theme.h"

#include <QColor>
#include <gtest/gtest.h>

TEST(ContrastRatio, CountsAsTheGuidelinesDoEitherWayRound)
{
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
