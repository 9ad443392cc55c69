// The cryptography service: SHA-1 and RC4 (nettle).
#pragma once

#include <string>
#include <string_view>

namespace tovik {

// 20-byte SHA-1 digest.
std::string sha1_digest(std::string_view data);
// RC4 with a 128-bit key made of the first 16 bytes of SHA-1(pass phrase).
// Encryption and decryption are the same operation. False for an empty phrase.
bool rc4_with_pass_phrase(std::string_view pass_phrase, std::string_view in, std::string& out);

}  // namespace tovik
