/*
 * Hashes and encrypts whole buffers through nettle; the cipher key comes from the hash, and no
 * cipher state outlives a call.
 */
#include "platform/crypto.hpp"

#include <nettle/arcfour.h>
#include <nettle/sha1.h>

namespace tovik {

std::string sha1_digest(std::string_view data) {
  sha1_ctx ctx;
  sha1_init(&ctx);
  sha1_update(&ctx, data.size(), reinterpret_cast<const uint8_t*>(data.data()));
  std::string digest(SHA1_DIGEST_SIZE, '\0');
  sha1_digest(&ctx, SHA1_DIGEST_SIZE, reinterpret_cast<uint8_t*>(digest.data()));
  return digest;
}

bool rc4_with_pass_phrase(std::string_view pass_phrase, std::string_view in, std::string& out) {
  if (pass_phrase.empty()) return false;
  std::string key = sha1_digest(pass_phrase).substr(0, 16);
  arcfour_ctx ctx;
  arcfour_set_key(&ctx, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
  // Filling out comes before in is read, so in must not view out's buffer; an empty phrase
  // returned earlier, leaving out untouched.
  out.assign(in.size(), '\0');
  arcfour_crypt(&ctx, in.size(), reinterpret_cast<uint8_t*>(out.data()), reinterpret_cast<const uint8_t*>(in.data()));
  return true;
}

}  // namespace tovik
