#pragma once

#include "shared/jobObject.h"
#include "shared/rectObject.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The header band of one result page: the text that names both inputs, the job
// and the page's count of differing places (in its detailed form also the
// inputs' modification dates, colour space, resolution, the two sensitivities
// and the reference position), drawn black on white, and its joining to a page.
// Made afresh on every call; nothing is kept.
class headerBand {
public:
    jobRef job;
    QString oldFile;          // paths of the two inputs (0 old, 1 new)
    QString newFile;
    int64_t colorSpace = 0;   // 4 CMYK, 3 RGB, 2 grey, 1 one bit
    int64_t dpi = 0;
    int64_t differences = 0;  // the page's count of differing places

    // Form and place: 0 detailed above, 1 detailed below, 2 short above, 3 short
    // below. Any other stored value counts as 0, since it would blank every result.
    static int64_t headerStateOf(const jobObject &job);

    // The lines: three for the detailed form, one for the short form.
    QStringList getHeaderString() const;
    // The text size in pixels of the page picture: dpi x 0.12.
    double getHeaderStringSize() const;
    // The band's size in pixels (x and y stay 0): 0 x 0 with the header off.
    // With `steps`, each line's vertical step is appended to it.
    rectRef getHeaderRect(std::vector<int64_t> *steps = nullptr) const;
    // The band drawn; a 1 x 1 white picture with the header off. Never null.
    QImage getHeaderPicture() const;

    // One new picture holding the band above (states 0, 2) or below (1, 3) the
    // page, each centred across the wider of the two. Neither input changes.
    static QImage combinePictures(const jobObject &job, const QImage &header, const QImage &page);

    // The header font at a pixel size: the house font, which stands for IPA
    // Gothic where it is absent.
    static QFont headerFont(double pixelSize);

    // Lays out and draws a header band once, both forms, so that the first
    // inspection of a process does not wait for the font's faces and text
    // shaping to be loaded (about 7 ms). Changes nothing that is kept.
    static void prepareHeaderText();
};
