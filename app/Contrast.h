#pragma once

#include <QColor>

// The contrast text needs against what lies behind it to be read easily (WCAG 2, level AA).
inline constexpr double kTextContrast = 4.5;

// The contrast ratio of two colours, 1 (the same luminance) to 21 (black on white), from
// their relative luminance in sRGB as WCAG 2 defines it. Alpha is ignored.
double ContrastRatio(const QColor& a, const QColor& b);

// `preferred` when it reaches kTextContrast on `background`, otherwise black or white,
// whichever contrasts more. A palette's text colour thus stays wherever it can be read.
QColor ReadableOn(const QColor& preferred, const QColor& background);
