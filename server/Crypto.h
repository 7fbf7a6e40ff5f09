#pragma once
// The few digests and encodings the protocol needs, on OpenSSL's libcrypto.

#include <string>
#include <string_view>

namespace server {

// MD5 of the bytes as 32 lower-case hex digits (the score server's signature).
std::string Md5Hex(std::string_view text);
// SHA-256 as 64 lower-case hex digits: how player secrets are kept at rest.
std::string Sha256Hex(std::string_view text);
// `bytes` bytes from the system's random source, as lower-case hex.
std::string RandomHex(size_t bytes);
// Standard Base64 with every trailing "=" removed (the app key).
std::string Base64NoPadding(std::string_view text);
// Compares without an early exit, so a secret cannot be guessed a byte at a time by timing.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace server
