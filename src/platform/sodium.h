#pragma once
// libsodium (password hashing, the identities of book entries), loaded when
// it is first needed rather than at every start: a run that hashes no
// password and gives no entry an identity never maps it.
#include <sodium.h>

namespace platform {

struct SodiumLibrary {
  decltype(&::crypto_pwhash_str_alg) pwhash_str_alg = nullptr;
  decltype(&::crypto_pwhash) pwhash = nullptr;
  decltype(&::sodium_base642bin) base642bin = nullptr;
  decltype(&::sodium_memcmp) memcmp = nullptr;
  decltype(&::randombytes_buf) randombytes_buf = nullptr;
  decltype(&::crypto_generichash) generichash = nullptr;
};

// The library, loaded and started on the first call. Throws
// std::runtime_error with a sentence when it cannot be loaded or started.
const SodiumLibrary& Sodium();

}  // namespace platform
