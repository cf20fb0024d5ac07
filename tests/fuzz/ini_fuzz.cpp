// libFuzzer target for the INI reader (settings files, machine.ini, the package sizes file).
// The input gives a section name, a key and a text, then the bytes of a document. What must hold:
//  - a document written and read back has the same sections with the same entries;
//  - any text stored through encodeValue() under a valid section and key reads back exactly
//    through decodeValue(), also after the document was written and read again;
//  - a change with an invalid name or value is refused and leaves the document as it was.
#include "controls/IniDocument.h"

#include "fuzz/FuzzSupport.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

namespace {

constexpr const char *Target = "ini_fuzz";

void check(bool condition, const char *what)
{
    FuzzSupport::check(condition, Target, what);
}

// Everything a reader can see of a document.
QList<std::pair<QString, IniDocument::Entries>> contentOf(const IniDocument &doc)
{
    QList<std::pair<QString, IniDocument::Entries>> out;
    for (const QString &section : doc.sectionNames())
        out.append({ section, doc.sectionEntries(section) });
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString section = QString::fromStdString(input.ConsumeRandomLengthString(40));
    const QString key = QString::fromStdString(input.ConsumeRandomLengthString(40));
    const QString text = QString::fromStdString(input.ConsumeRandomLengthString(80));
    const std::vector<std::uint8_t> rest = input.ConsumeRemainingBytes<std::uint8_t>();

    IniDocument doc = IniDocument::fromBytes(FuzzSupport::bytes(rest.data(), rest.size()));
    const auto content = contentOf(doc);
    check(contentOf(IniDocument::fromBytes(doc.toBytes())) == content,
          "a document written and read back differs");

    // Reads of whatever is there never fail.
    for (const auto &[name, entries] : content)
        for (const auto &[k, v] : entries)
            check(doc.value(name, k).has_value(), "a listed key has no value");

    const QString stored = IniDocument::encodeValue(text);
    check(IniDocument::decodeValue(stored) == text, "a value does not decode to its text");
    const bool valid = IniDocument::isValidSectionName(section) && IniDocument::isValidKey(key);
    if (!valid) {
        const QByteArray before = doc.toBytes();
        check(!doc.setValue(section, key, stored), "an invalid name was accepted");
        check(doc.toBytes() == before, "a refused change changed the document");
        return 0;
    }
    check(IniDocument::isValidValue(stored), "an encoded value is not a valid value");
    check(doc.setValue(section, key, stored), "a valid change was refused");
    const auto readBack = [&](const IniDocument &d) {
        const std::optional<QString> value = d.value(section, key);
        return value ? std::optional(IniDocument::decodeValue(*value)) : std::nullopt;
    };
    check(readBack(doc) == text, "a stored text does not read back");
    const IniDocument reread = IniDocument::fromBytes(doc.toBytes());
    check(readBack(reread) == text, "a stored text does not read back from the file");

    // Removing the key leaves no value behind.
    doc.removeKey(section, key);
    check(!doc.value(section, key), "a removed key still has a value");
    return 0;
}
