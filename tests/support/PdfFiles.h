#pragma once

#include <QString>

// PDF files that tests print, read back with poppler-utils (pdfinfo, pdftotext).
namespace PdfFiles {

struct Info
{
    int pages = 0;
    double widthPts = 0; // of the first page, in points
    double heightPts = 0;
};

// Pages and page size; pages 0 when the file is no PDF (or pdfinfo fails).
Info info(const QString &path);
// The text of page `page` (1-based), or of every page when `page` is 0, as pdftotext lays it
// out (-layout: the cells of one printed row stay on one line).
QString text(const QString &path, int page = 0);

} // namespace PdfFiles
