#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace dbf {

// A field as a table is created with it: name (up to 10 ASCII letters, digits or '_'), type
// letter (C, N, F, D, L, I, W), width in bytes and decimals (N and F only).
struct FieldSpec
{
    QString name;
    char type = 'C';
    int width = 0;
    int decimals = 0;
};

// A field of an open table: its spec plus where it lies in the record (after the deletion flag).
struct FieldLayout
{
    QString name;
    char type = 'C';
    int width = 0;
    int decimals = 0;
    int offset = 0;
};

// The dBASE file header: 32 bytes, the field descriptors, the 0x0D terminator.
//
// Encrypted tables keep a valid dBASE header: byte 15 (the "encrypted" flag) is 1, bytes 16 to
// 23 hold the file's nonce and bytes 24 to 27 a check value of the key, so a wrong key is
// recognised before any record is read. C and W fields wider than 255 bytes keep the width's high
// byte in the decimals byte.
struct DbfHeader
{
    static constexpr int PrefixSize = 32;
    static constexpr int DescriptorSize = 32;
    static constexpr int MaxFields = 255;
    static constexpr std::uint8_t Terminator = 0x0D;
    static constexpr std::uint8_t EndOfFile = 0x1A;
    static constexpr int NonceSize = 8;
    static constexpr int KeyCheckSize = 4;

    std::uint8_t version = 0x03;
    std::uint32_t recordCount = 0;
    std::uint16_t headerLength = 0;
    std::uint16_t recordLength = 0;
    bool encrypted = false;
    std::array<std::uint8_t, NonceSize> nonce {};
    std::array<std::uint8_t, KeyCheckSize> keyCheck {};
    std::vector<FieldLayout> fields;

    // Reads and checks the header of a file of `fileSize` bytes; throws dbf::Error naming
    // `path` when the file is not a dBASE table or its header does not add up.
    // `readBytes(offset, length)` returns exactly `length` bytes of the file.
    template<typename ReadBytes>
    static DbfHeader read(const QString &path, std::int64_t fileSize, ReadBytes readBytes);

    // A header for a new table; throws dbf::Error naming `path` for an invalid field list.
    static DbfHeader forFields(const QString &path, const QList<FieldSpec> &specs);

    QByteArray toBytes() const;
    // Bytes 1 to 7: the date of the last update and the record count.
    QByteArray dateAndCount() const;

    std::int64_t recordOffset(std::uint32_t recordNumber) const
    {
        return headerLength + std::int64_t(recordNumber - 1) * recordLength;
    }

private:
    static DbfHeader parse(const QString &path, std::int64_t fileSize, const QByteArray &prefix,
                           const QByteArray &all);
};

template<typename ReadBytes>
DbfHeader DbfHeader::read(const QString &path, std::int64_t fileSize, ReadBytes readBytes)
{
    QByteArray prefix;
    if (fileSize >= PrefixSize)
        prefix = readBytes(0, PrefixSize);
    QByteArray all;
    if (prefix.size() == PrefixSize) {
        const int length = std::uint8_t(prefix[8]) | (std::uint8_t(prefix[9]) << 8);
        if (length > PrefixSize && length <= fileSize)
            all = readBytes(0, length);
    }
    return parse(path, fileSize, prefix, all);
}

} // namespace dbf
