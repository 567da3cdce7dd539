#include "platform/sodium.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

template <typename F>
void Take(void* handle, const char* name, F& into, std::string& missing) {
  into = reinterpret_cast<F>(dlsym(handle, name));
  if (!into && missing.empty()) missing = name;
}

}  // namespace

const SodiumLibrary& Sodium() {
  // Loaded once and kept for the rest of the process: a loaded library is
  // never given back, so the functions stay valid.
  static std::once_flag once;
  static SodiumLibrary library;
  static std::string failure;
  std::call_once(once, [] {
    void* handle = dlopen(TELVOX_SODIUM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      failure = std::string("The library ") + TELVOX_SODIUM_LIBRARY + " could not be loaded" +
                (why ? std::string(": ") + why : std::string()) + ".";
      return;
    }
    std::string missing;
    decltype(&::sodium_init) init = nullptr;
    Take(handle, "sodium_init", init, missing);
    Take(handle, "crypto_pwhash_str_alg", library.pwhash_str_alg, missing);
    Take(handle, "crypto_pwhash", library.pwhash, missing);
    Take(handle, "sodium_base642bin", library.base642bin, missing);
    Take(handle, "sodium_memcmp", library.memcmp, missing);
    Take(handle, "randombytes_buf", library.randombytes_buf, missing);
    Take(handle, "crypto_generichash", library.generichash, missing);
    if (!missing.empty()) {
      failure = std::string("The library ") + TELVOX_SODIUM_LIBRARY + " lacks " + missing + ".";
    } else if (init() < 0) {
      failure = std::string("The library ") + TELVOX_SODIUM_LIBRARY + " could not be started.";
    }
  });
  if (!failure.empty()) throw std::runtime_error(failure);
  return library;
}

}  // namespace platform
