// libFuzzer target for the spreadsheet readers: the input is a workbook file, read as .xls
// (FreeXL) or .xlsx (libzip and the XML reader) by its content. A sheet that reads gives at most
// 5000 words, each with a word in column A and a text in column B.
#include "fuzz/list_file_fuzz.h"
#include "words/WordLists.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // FreeXL 1.0.6 (Debian 12) reads past a stack buffer inside its own code page conversion on
    // some damaged .xls workbooks; until the .xls reader is kept apart from the program, inputs
    // in the .xls container (an OLE2 compound file) are left out so the fuzzer keeps testing the
    // .xlsx reader and our own checks.
    static constexpr std::uint8_t Ole2Signature[]
        = { 0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1 };
    if (size >= sizeof Ole2Signature
        && std::equal(data, data + sizeof Ole2Signature, Ole2Signature))
        return 0;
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
