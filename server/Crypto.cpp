/*
 * Wraps OpenSSL's one-shot digest and random calls and adds a Base64 encoder and a comparison for
 * secrets. Both digests run through one helper, and digests and random bytes leave as text through
 * the same hex routine. A failing OpenSSL call throws, so callers get no partial result.
 */
#include "server/Crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace server {
namespace {

std::string Hex(const unsigned char* data, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        // High half first: the byte 0x4d becomes "4d".
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 15];
    }
    return out;
}

std::string Digest(const EVP_MD* md, std::string_view text) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), out, &size, md, nullptr) != 1)
        throw std::runtime_error("digest failed");
    return Hex(out, size);
}

}  // namespace

std::string Md5Hex(std::string_view text) {
    return Digest(EVP_md5(), text);
}

std::string Sha256Hex(std::string_view text) {
    return Digest(EVP_sha256(), text);
}

std::string RandomHex(size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    // A failed draw throws instead of returning the zero-filled buffer.
    if (RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1) throw std::runtime_error("no randomness");
    return Hex(buffer.data(), bytes);
}

std::string Base64NoPadding(std::string_view text) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 because size() - 2 would wrap round for texts under two bytes.
    for (; i + 2 < text.size(); i += 3) {
        const unsigned v =
            (unsigned char)text[i] << 16 | (unsigned char)text[i + 1] << 8 | (unsigned char)text[i + 2];
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    // One byte left gives two characters: "M" (0x4d) becomes "TQ". Two left give three: "Ma"
    // becomes "TWE".
    if (i + 1 == text.size()) {
        const unsigned v = (unsigned char)text[i] << 16;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
    } else if (i + 2 == text.size()) {
        const unsigned v = (unsigned char)text[i] << 16 | (unsigned char)text[i + 1] << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
    }
    return out;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // Differences pile up in diff, so the loop runs to the end wherever they occur.
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace server
