#pragma once

#include "core/dbf/DatabaseKey.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace dbf {

// The stream cipher over a table's record area: ChaCha20 keyed with the database key and the
// file's nonce, its block counter taken from the byte offset in the record area, so any record
// can be read or rewritten on its own.
class RecordCipher
{
public:
    using Nonce = std::array<std::uint8_t, 8>;
    using KeyCheck = std::array<std::uint8_t, 4>;

    RecordCipher(const DatabaseKey &key, const Nonce &nonce);

    // Encrypts or decrypts (the same operation) `length` bytes that start `offset` bytes into
    // the record area.
    void apply(std::uint64_t offset, std::uint8_t *data, std::size_t length) const;

    static Nonce randomNonce();
    // A value stored in the header that tells whether a key is the table's key.
    static KeyCheck keyCheck(const DatabaseKey &key, const Nonce &nonce);

private:
    DatabaseKey m_key;
    Nonce m_nonce;
};

} // namespace dbf
