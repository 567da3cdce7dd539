#pragma once
// libsodium, the password hashing library, loaded when a password is first
// hashed or checked rather than at every start: a run without a password
// never maps it.
#include <sodium.h>

namespace sys {

struct SodiumLibrary {
  decltype(&::crypto_pwhash_str_alg) pwhash_str_alg = nullptr;
  decltype(&::crypto_pwhash) pwhash = nullptr;
  decltype(&::sodium_base642bin) base642bin = nullptr;
  decltype(&::sodium_memcmp) memcmp = nullptr;
};

// The library, loaded and started on the first call. Throws
// std::runtime_error with a sentence when it cannot be loaded or started.
const SodiumLibrary& Sodium();

}  // namespace sys
