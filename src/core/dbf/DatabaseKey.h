#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace dbf {

// The 32-byte key of the encrypted tables. It is made from a text: the text's first 32 bytes
// (UTF-8), padded with zero bytes when the text is shorter.
class DatabaseKey
{
public:
    static constexpr int Size = 32;

    static DatabaseKey fromText(const QString &text);
    // The program's own key text, the default of the installation's key setting.
    static QString defaultText();

    const std::uint8_t *data() const { return m_bytes.data(); }
    bool operator==(const DatabaseKey &other) const = default;

private:
    std::array<std::uint8_t, Size> m_bytes {};
};

} // namespace dbf
