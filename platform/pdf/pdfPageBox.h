#pragma once

// The measured box of one PDF page, in points (1/72 inch).
struct pdfPageBox {
    // The MediaBox as the page gives it (inherited where the page has none),
    // edges ordered, before rotation.
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    // The page's /Rotate, brought to 0, 90, 180 or 270.
    int rotate = 0;
    // The page as a viewer shows it and as it is rendered: x1 - x0 by y1 - y0,
    // swapped for a quarter turn.
    double width = 0;
    double height = 0;
};
