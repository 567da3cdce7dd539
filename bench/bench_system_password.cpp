// The cost of the password at the cost new hashes use: storing it (a salt
// and an Argon2id hash) and checking a typed password against it, which
// the lock does on every OK. Both should take a fraction of a second.
#include <benchmark/benchmark.h>

#include <string>

#include "system/passhash.h"

namespace {

void BM_StorePassword(benchmark::State& state) {
  const sys::PasswordText password("Wombat7");
  for (auto _ : state) benchmark::DoNotOptimize(sys::HashPassword(password));
}
BENCHMARK(BM_StorePassword)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CheckPassword(benchmark::State& state) {
  const std::string hash = sys::HashPassword(sys::PasswordText("Wombat7"));
  const sys::PasswordText typed("WOMBAT8");
  for (auto _ : state) benchmark::DoNotOptimize(sys::VerifyPassword(hash, typed));
}
BENCHMARK(BM_CheckPassword)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
