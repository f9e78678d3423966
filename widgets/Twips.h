#pragma once

#include <QRect>

// Designs are in twips: 15 twips per device-independent pixel (96 dpi); Qt scales the rest.
constexpr int TwipsPerPixel = 15;

// Twips to device-independent pixels, rounded to the nearest pixel.
int Twips(int twips);

// A rectangle given in twips (left, top, width, height), in pixels.
QRect TwipsRect(int left, int top, int width, int height);

// Pixels back to twips, for sizes a widget chose itself (auto-size).
constexpr int PixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}
