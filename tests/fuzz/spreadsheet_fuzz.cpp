// libFuzzer target for the spreadsheet readers: the input is a workbook file, read as .xls
// (FreeXL, in the reader process) or .xlsx (libzip and the XML reader) by its content. A sheet
// that reads gives at most 5000 words, each with a word in column A and a text in column B; a
// workbook that throws the reader process off is refused with a message, the program goes on.
#include "fuzz/list_file_fuzz.h"
#include "words/WordLists.h"

#include <QCoreApplication>

// The reader process is started through QProcess, as in the program, under an application object.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    WordLists::setXlsReader({ QStringLiteral(GLOSSARION_XLS_READER) });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path
        = ListFileFuzz::inputFile("spreadsheet_fuzz", QStringLiteral("input.xls"), data, size);
    const WordLists::ReadResult result = WordLists::readSpreadsheet(path);
    if (result.ok()) {
        ListFileFuzz::check(result.words.size() <= WordLists::MaxSpreadsheetRows,
                            "more rows than a sheet gives");
        for (const WordLists::ListWord &w : result.words)
            ListFileFuzz::check(!w.primary.isEmpty() && !w.secondary.isEmpty(),
                                "a word without both texts");
    } else {
        ListFileFuzz::check(!result.message.isEmpty(), "a refused file without a message");
    }
    return 0;
}
