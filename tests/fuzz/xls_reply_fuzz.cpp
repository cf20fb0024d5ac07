// libFuzzer target for the reply of the .xls reader process: what comes over the pipe is taken
// apart into rows, or refused; rows that are taken ascend and each holds a text.
#include "fuzz/FuzzSupport.h"
#include "words/XlsReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::optional<XlsReply::Parsed> parsed = XlsReply::parse(FuzzSupport::bytes(data, size));
    if (!parsed)
        return 0;
    int last = 0;
    QByteArray again = XlsReply::header();
    for (auto it = parsed->rows.cbegin(); it != parsed->rows.cend(); ++it) {
        FuzzSupport::check(it.key() > last && it.key() <= XlsReply::MaxRow, "xls_reply_fuzz",
                           "a row out of order or past the sheet");
        last = it.key();
        again += XlsReply::row(it.key(), *it);
    }
    // What was taken reads back the same when sent again.
    if (parsed->workbook) {
        again += XlsReply::end(int(parsed->rows.size()));
        const auto back = XlsReply::parse(again);
        FuzzSupport::check(back && back->rows == parsed->rows, "xls_reply_fuzz",
                           "rows that do not read back");
    }
    return 0;
}
