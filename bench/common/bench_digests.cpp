// calculate_digest against the same primitive called directly from the
// library that provides it, on the same 64 MiB, in one run. Skein-256 has
// no library: its direct form is our own one-shot function.
//
// Run through bench/common_bench.sh, which prints the table.

#include <benchmark/benchmark.h>
#include <botan/hash.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/secrets/digests.h"
#include "common/secrets/skein256.h"

namespace {

// 64 shifted left by 20 bits is 67,108,864 bytes.
constexpr std::size_t kBytes = std::size_t{64} << 20;

const std::vector<unsigned char>& data() {
  // Built once, on first use, and shared by every benchmark, so every algorithm hashes the same
  // bytes and the cost of filling them stays out of the timings.
  static const std::vector<unsigned char> bytes = [] {
    std::vector<unsigned char> filled(kBytes);
    std::uint64_t x = 0x9E3779B97F4A7C15ULL;
    for (auto& b : filled) {
      // Three xorshift steps per byte give a reproducible pseudo-random fill; each byte is the low
      // 8 bits of the state.
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      b = static_cast<unsigned char>(x);
    }
    return filled;
  }();
  return bytes;
}

OSSL_LIB_CTX* gost_context() {
  // One library context with the GOST provider loaded, created once and never freed; a failed load
  // aborts, because the Streebog cases cannot run without it.
  static OSSL_LIB_CTX* const context = [] {
    OSSL_LIB_CTX* created = OSSL_LIB_CTX_new();
    if (OSSL_PROVIDER_load(created, "gostprov") == nullptr) std::abort();
    return created;
  }();
  return context;
}

using clock_type = std::chrono::steady_clock;
using digest_call = std::function<void(const std::vector<unsigned char>&, unsigned char*)>;

double seconds_of(const digest_call& call, const std::vector<unsigned char>& input) {
  // EVP_MAX_MD_SIZE (64 bytes) holds the longest digest measured here, the 512-bit ones.
  unsigned char out[EVP_MAX_MD_SIZE];
  const auto start = clock_type::now();
  call(input, out);
  // Stops the compiler from dropping the digest computation, since nothing else reads its output.
  benchmark::DoNotOptimize(out);
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  // With an even count this is the mean of the two middle values: {1,2,3,4} gives 2.5.
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Each iteration hashes the 64 MiB once through calculate_digest and once
// through the library, in alternating order, so both see the same load of
// the machine; the counters are medians over the iterations.
void run_paired(benchmark::State& state, const digest_call& wrapper, const digest_call& direct) {
  const auto& input = data();
  std::vector<double> wrapper_seconds, direct_seconds, ratios;
  // One unmeasured call each: first-use costs (fetching algorithms,
  // loading the GOST provider) are not per-byte costs.
  seconds_of(wrapper, input);
  seconds_of(direct, input);
  bool wrapper_first = true;
  for (auto _ : state) {
    double w, d;
    if (wrapper_first) {
      w = seconds_of(wrapper, input);
      d = seconds_of(direct, input);
    } else {
      d = seconds_of(direct, input);
      w = seconds_of(wrapper, input);
    }
    wrapper_first = !wrapper_first;
    wrapper_seconds.push_back(w);
    direct_seconds.push_back(d);
    ratios.push_back(d / w);  // wrapper throughput over direct throughput
  }
  // Decimal megabytes: 67,108,864 bytes is about 67.1 MB, so a median time of 0.1 s reports about
  // 671 MB/s.
  const double megabytes = static_cast<double>(input.size()) / 1e6;
  state.counters["wrapper_MBps"] = megabytes / median(wrapper_seconds);
  state.counters["direct_MBps"] = megabytes / median(direct_seconds);
  // This is the median of the per-pair ratios, not the ratio of the medians, so each ratio
  // compares two runs made back to back; above 1 means the wrapper was faster.
  state.counters["ratio"] = median(ratios);
}

digest_call through_wrapper(velarion_common::hash_algorithm algorithm, int size) {
  return [=](const std::vector<unsigned char>& input, unsigned char* out) {
    // A failed call aborts the whole benchmark rather than being timed.
    if (!velarion_common::calculate_digest(algorithm, size, input.data(), input.size(), out)) std::abort();
  };
}

digest_call through_openssl(OSSL_LIB_CTX* context, const char* name) {
  // The digest is fetched once, when the case is built, so fetching stays outside the timings;
  // EVP_MD_free runs when the last copy of the lambda is destroyed.
  std::shared_ptr<EVP_MD> md(EVP_MD_fetch(context, name, nullptr), EVP_MD_free);
  if (!md) std::abort();
  return [md](const std::vector<unsigned char>& input, unsigned char* out) {
    unsigned int length = 0;
    if (EVP_Digest(input.data(), input.size(), out, &length, md.get(), nullptr) != 1) std::abort();
  };
}

digest_call through_botan(const std::string& name) {
  return [name](const std::vector<unsigned char>& input, unsigned char* out) {
    // A new hash object is made for each call, so creating it is part of every timed Botan run.
    auto hash = Botan::HashFunction::create_or_throw(name);
    hash->update(input.data(), input.size());
    hash->final(out);
  };
}

digest_call through_own_skein256() {
  return [](const std::vector<unsigned char>& input, unsigned char* out) {
    velarion_common::crypto::skein256_digest(input.data(), input.size(), out);
  };
}

void register_all(int pairs) {
  using namespace velarion_common;
  const struct {
    const char* name;
    digest_call wrapper;
    digest_call direct;
  } cases[] = {
      {"streebog256", through_wrapper(HASH_STREEBOG, 256), through_openssl(gost_context(), "md_gost12_256")},
      {"streebog512", through_wrapper(HASH_STREEBOG, 512), through_openssl(gost_context(), "md_gost12_512")},
      {"sha1", through_wrapper(HASH_SHA1, 160), through_openssl(nullptr, "SHA1")},
      {"sha256", through_wrapper(HASH_SHA2, 256), through_openssl(nullptr, "SHA256")},
      {"sha512", through_wrapper(HASH_SHA2, 512), through_openssl(nullptr, "SHA512")},
      {"skein256", through_wrapper(HASH_SKEIN, 256), through_own_skein256()},
      {"skein512", through_wrapper(HASH_SKEIN, 512), through_botan("Skein-512(512)")},
      {"blake2b256", through_wrapper(HASH_BLAKE2B, 256), through_botan("BLAKE2b(256)")},
      {"blake2b512", through_wrapper(HASH_BLAKE2B, 512), through_openssl(nullptr, "BLAKE2B-512")},
  };
  for (const auto& c : cases) {
    // Copied so that the registered lambda holds its own callables by value and outlives the cases
    // array.
    const digest_call wrapper = c.wrapper;
    const digest_call direct = c.direct;
    // A fixed iteration count makes each benchmark run exactly `pairs` measured pairs instead of
    // letting the library choose the number.
    benchmark::RegisterBenchmark(c.name, [=](benchmark::State& s) { run_paired(s, wrapper, direct); })
        ->Iterations(pairs)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

// VX_BENCH_PAIRS (default 9) sets the number of pairs per algorithm.
int main(int argc, char** argv) {
  const char* pairs = std::getenv("VX_BENCH_PAIRS");
  // atoi reads non-numeric text as 0, and zero or negative values are raised to 1.
  register_all(pairs != nullptr ? std::max(1, std::atoi(pairs)) : 9);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
