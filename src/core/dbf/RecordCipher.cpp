/*
 * Wraps libsodium's ChaCha20 for a table's record area. Each cipher holds a copy of the key and
 * the file's 8-byte nonce. apply() turns a byte offset into a 64-byte block counter, so any range
 * can be XOR-ed with the keystream on its own. randomNonce() and keyCheck() supply the two header
 * values an encrypted table stores.
 */
#include "core/dbf/RecordCipher.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace dbf {

namespace {

constexpr std::size_t BlockSize = 64;

void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("the cryptography library could not start");
}

} // namespace

RecordCipher::RecordCipher(const DatabaseKey &key, const Nonce &nonce)
    : m_key(key)
    , m_nonce(nonce)
{
    // These tie the Nonce and DatabaseKey sizes to what the library's ChaCha20 expects.
    static_assert(crypto_stream_chacha20_NONCEBYTES == 8);
    static_assert(crypto_stream_chacha20_KEYBYTES == DatabaseKey::Size);
    ensureSodium();
}

void RecordCipher::apply(std::uint64_t offset, std::uint8_t *data, std::size_t length) const
{
    // Example: offset 100 gives block 1 and skip 36. The first 28 bytes use keystream bytes 36 to
    // 63 of block 1, and the rest start at block 2.
    std::uint64_t block = offset / BlockSize;
    const std::size_t skip = offset % BlockSize;
    if (skip != 0) {
        // The first bytes lie inside a block: run the whole block and use its tail.
        std::array<std::uint8_t, BlockSize> stream {};
        // XOR-ing the zero-filled buffer with the keystream leaves the keystream itself in
        // `stream`.
        crypto_stream_chacha20_xor_ic(stream.data(), stream.data(), BlockSize, m_nonce.data(),
                                      block, m_key.data());
        const std::size_t n = std::min(length, BlockSize - skip);
        for (std::size_t i = 0; i < n; ++i)
            data[i] ^= stream[skip + i];
        data += n;
        length -= n;
        ++block;
    }
    if (length > 0)
        crypto_stream_chacha20_xor_ic(data, data, length, m_nonce.data(), block, m_key.data());
}

RecordCipher::Nonce RecordCipher::randomNonce()
{
    ensureSodium();
    Nonce nonce;
    randombytes_buf(nonce.data(), nonce.size());
    return nonce;
}

RecordCipher::KeyCheck RecordCipher::keyCheck(const DatabaseKey &key, const Nonce &nonce)
{
    ensureSodium();
    static constexpr char Label[] = "glossarion table key check";
    std::array<std::uint8_t, crypto_generichash_BYTES_MIN> hash {};
    crypto_generichash_state state;
    // This is a keyed BLAKE2b with the database key as key, over the label and the nonce. The
    // check differs from file to file even under one key.
    crypto_generichash_init(&state, key.data(), DatabaseKey::Size, hash.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(Label),
                              sizeof Label - 1);
    crypto_generichash_update(&state, nonce.data(), nonce.size());
    crypto_generichash_final(&state, hash.data(), hash.size());
    KeyCheck check;
    // Only the first 4 of the hash's 16 bytes are kept as the check.
    std::copy_n(hash.begin(), check.size(), check.begin());
    return check;
}

} // namespace dbf
