// glossarion-xls-reader <workbook>: reads the first worksheet of an .xls workbook through FreeXL
// and writes its rows to standard output in the form of XlsReply. It runs as a child process of
// the program, so that a damaged workbook that throws FreeXL off can end this process but never
// the program.
#include "core/util/TextUtils.h"
#include "words/XlsReply.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <freexl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct FreeXlClose
{
    void operator()(const void *handle) const { freexl_close(handle); }
};

QString cellText(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        // As the spreadsheet shows the number: "12", "2.5".
        return QString::number(cell.value.double_value, 'g', 15);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? TextUtils::fromUtf8Text(cell.value.text_value) : QString();
    default:
        return {};
    }
}

bool put(const QByteArray &bytes)
{
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
}

// Writes the reply; false when it could not be written.
bool reply(const char *path)
{
    const void *raw = nullptr;
    if (freexl_open(path, &raw) != FREEXL_OK) {
        if (raw)
            freexl_close(raw);
        return put(XlsReply::broken());
    }
    const std::unique_ptr<const void, FreeXlClose> handle(raw);
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_select_active_worksheet(raw, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(raw, &rowCount, &columnCount) != FREEXL_OK)
        return put(XlsReply::broken());
    // The rows go out once the whole sheet has read, so that a cell that does not read gives
    // "broken" alone.
    QByteArray rows;
    int sent = 0;
    const unsigned int lastRow = std::min<unsigned int>(rowCount, XlsReply::MaxRow);
    const unsigned short columns = std::min<unsigned short>(columnCount, 4);
    for (unsigned int r = 0; r < lastRow; ++r) {
        std::array<QString, 4> cells;
        bool any = false;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(raw, r, c, &cell) != FREEXL_OK)
                return put(XlsReply::broken());
            cells[c] = cellText(cell);
            any = any || !cells[c].isEmpty();
        }
        if (any) {
            rows += XlsReply::row(int(r) + 1, cells);
            ++sent;
        }
        if (rows.size() > XlsReply::MaxBytes)
            return put(XlsReply::broken());
    }
    return put(XlsReply::header()) && put(rows) && put(XlsReply::end(sent));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: glossarion-xls-reader <workbook.xls>\n", stderr);
        return 2;
    }
    const bool written = reply(argv[1]);
    if (std::fflush(stdout) != 0 || !written)
        return 1;
    // The reply is complete: the process ends here without exit handlers, which have nothing
    // left to release.
    std::_Exit(0);
}
