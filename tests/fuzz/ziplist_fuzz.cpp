// libFuzzer target for the ZIP list reader: the input is an archive, opened with the password
// of the seed corpus. It either gives words or the one message for archives that are no list.
#include "fuzz/list_file_fuzz.h"
#include "words/WordLists.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path
        = ListFileFuzz::inputFile("ziplist_fuzz", QStringLiteral("input.zip"), data, size);
    const WordLists::ReadResult result
        = WordLists::readZipList(path, QStringLiteral("fuzz list password"));
    ListFileFuzz::check(result.ok() || !result.message.isEmpty(), "a refusal without a message");
    return 0;
}
