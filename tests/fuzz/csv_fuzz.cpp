// libFuzzer target for the reader of comma-separated word lists: the input is a list file's
// bytes. Every outcome must hang together: a list read without fault has words and no error rows,
// a faulty one error rows and no words, each error row names a line within the file.
#include "words/WordLists.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "csv_fuzz: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const WordLists::ReadResult result = WordLists::readCsv(bytes, QStringLiteral("fuzz.csv"));
    switch (result.fault) {
    case WordLists::Fault::None:
        check(!result.words.isEmpty() && result.lineErrors.isEmpty(), "a good list without words");
        for (const WordLists::ListWord &word : result.words)
            check(!word.primary.isEmpty() && !word.secondary.isEmpty(), "a blank word read");
        break;
    case WordLists::Fault::Commas:
    case WordLists::Fault::Quotes:
    case WordLists::Fault::Blanks:
        check(result.words.isEmpty() && !result.lineErrors.isEmpty(), "a fault without rows");
        for (const WordLists::LineError &e : result.lineErrors) {
            const int line = e.line.mid(5).toInt();
            check(e.line.startsWith(QStringLiteral("Line ")) && line >= 1 && line <= int(size) + 1,
                  "an error row names no line of the file");
        }
        break;
    case WordLists::Fault::Unreadable:
        check(!result.message.isEmpty(), "an unreadable file without a message");
        break;
    case WordLists::Fault::Cancelled:
        check(false, "a read without a control was cancelled");
        break;
    }
    return 0;
}
