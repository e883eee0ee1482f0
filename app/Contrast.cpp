/*
 * Rates how well two colours stand apart: each sRGB channel is made linear, the three are weighted
 * into a luminance, and the lighter luminance is divided by the darker. ReadableOn uses that ratio
 * to keep or replace a text colour.
 */
#include "Contrast.h"

#include <algorithm>
#include <cmath>

namespace {

// sRGB's linear segment and gamma, and the luminance weights of its primaries.
constexpr double kLinearLimit = 0.04045;
constexpr double kLinearSlope = 12.92;
constexpr double kGammaOffset = 0.055;
constexpr double kGamma = 2.4;
constexpr double kRedWeight = 0.2126;
constexpr double kGreenWeight = 0.7152;
constexpr double kBlueWeight = 0.0722;
// Added to both luminances: the flare of a real screen.
constexpr double kFlare = 0.05;

double Linear(double channel) {
    return channel <= kLinearLimit
               ? channel / kLinearSlope
               : std::pow((channel + kGammaOffset) / (1 + kGammaOffset), kGamma);
}

double Luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return kRedWeight * Linear(rgb.redF()) + kGreenWeight * Linear(rgb.greenF()) +
           kBlueWeight * Linear(rgb.blueF());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // Black and white give (1 + 0.05) / (0 + 0.05) = 21 in either order.
    return (std::max(la, lb) + kFlare) / (std::min(la, lb) + kFlare);
}

QColor ReadableOn(const QColor& preferred, const QColor& background) {
    if (ContrastRatio(preferred, background) >= kTextContrast)
        return preferred;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // One of the two reaches kTextContrast on any background: their ratios multiply to 21, so the
    // larger is at least about 4.58.
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}
