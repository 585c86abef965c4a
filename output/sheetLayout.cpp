#include "sheetLayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double mmPerInch = 25.4;

// Whole pixels of a scaled length; the tiny allowance keeps a product that is
// whole in exact arithmetic from dropping a pixel to rounding.
int64_t wholePixels(double length)
{
    return std::max<int64_t>(1, int64_t(std::floor(length + 1e-7)));
}

} // namespace

sheetLayout layoutSheet(const sheetLayoutInput &in)
{
    sheetLayout out;
    if (!(in.pageDpi > 0) || !(in.printerDpi > 0) || in.pageWidth < 1 || in.pageHeight < 1 || !(in.areaWidth > 0)
        || !(in.areaHeight > 0))
        return out;
    out.valid = true;
    const int64_t pw = in.pageWidth, ph = in.pageHeight;
    const int64_t hw = std::max<int64_t>(0, in.headerWidth), hh = std::max<int64_t>(0, in.headerHeight);
    out.turned = in.rotate
        && ((pw < ph && in.areaWidth > in.areaHeight) || (ph < pw && in.areaHeight > in.areaWidth));
    const double combinedWidth = double(out.turned ? ph + hh : std::max(pw, hw));
    const double combinedHeight = double(out.turned ? std::max(pw, hw) : ph + hh);

    const double areaW = in.areaWidth * mmPerInch / in.printerDpi;
    const double areaH = in.areaHeight * mmPerInch / in.printerDpi;
    const double combinedW = combinedWidth * mmPerInch / in.pageDpi;
    const double combinedH = combinedHeight * mmPerInch / in.pageDpi;
    const double header = double(hh) * mmPerInch / in.pageDpi;

    double c = 1;
    if (in.fit == 1 && (combinedW > areaW || combinedH > areaH)) {
        const double widthRatio = areaW / combinedW;
        const double heightRatio = areaH / combinedH;
        if (heightRatio > widthRatio)
            c = out.turned ? (areaW - header) / (combinedW - header) : widthRatio;
        else
            c = out.turned ? heightRatio : (areaH - header) / (combinedH - header);
        // A header band thicker than the area leaves the page no room: it is
        // kept as small as a picture can be rather than vanishing or inverting.
        if (!(c > 0) || !std::isfinite(c))
            c = 0;
    }
    out.scale = c;
    out.scaledWidth = wholePixels(double(pw) * c);
    out.scaledHeight = wholePixels(double(ph) * c);
    const int64_t joinedWidth = std::max(out.scaledWidth, hw);
    const int64_t joinedHeight = out.scaledHeight + hh;
    out.sheetWidth = out.turned ? joinedHeight : joinedWidth;
    out.sheetHeight = out.turned ? joinedWidth : joinedHeight;
    const double d = in.printerDpi / in.pageDpi;
    const double w = double(out.sheetWidth) * d;
    const double h = double(out.sheetHeight) * d;
    out.target = QRectF((in.areaWidth - w) / 2, (in.areaHeight - h) / 2, w, h);
    return out;
}
