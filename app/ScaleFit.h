#pragma once

#include <QSize>
#include <QString>

// Every screen is a fixed 800 × 600 window. A large scale factor (QT_SCALE_FACTOR, or the desktop's
// own) on a small screen would make it larger than the screen, with its title and buttons off the
// edges; the program then starts again with the largest factor at which the window fits.
namespace scale_fit {

// The factor to start with instead of `current` so that `window` (in the program's own units) fits
// into `available` (in the same units at `current`); `current` itself when it fits.
double fittingFactor(const QSizeF& available, const QSize& window, double current);

// Checks the primary screen; when the screens would not fit, starts the program again (same
// arguments) with a fitting QT_SCALE_FACTOR and does not return. Call before any screen exists.
void restartIfTooLarge(const QSize& window = { 800, 600 });

}
