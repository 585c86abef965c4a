// Old and new versions of two kinds of document, written as PDF the way a
// layout program writes them (Qt's PDF writer): the README's pictures and the
// benchmarks inspect them, so their figures can be taken again on the same pages.
#pragma once

#include <QString>

// A4 artwork pages: a heading, a column of Japanese and Latin text, a colour
// panel with a gradient and a price table. The new version of every page
// changes a word and a price, moves the panel by 2 mm and adds a badge.
bool writeArtworkPdf(const QString &path, bool changed, int pages = 1);

// US-letter pages of a manual: a heading and paragraphs of small Latin text
// (light to render). The new version changes one word on the last page.
bool writeManualPdf(const QString &path, bool changed, int pages = 2);
