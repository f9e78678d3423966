/*
 * Scales design twips to whole pixels, rounding each value by itself: 22 gives 1, 23 gives 2.
 */
#include "widgets/Twips.h"

#include <cmath>

int Twips(int twips)
{
    return static_cast<int>(std::lround(static_cast<double>(twips) / TwipsPerPixel));
}

QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}
