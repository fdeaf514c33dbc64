#pragma once
// Figures the benchmarks report.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

/// The median of the values (the mean of the middle two for an even count).
inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

/// The median time, in milliseconds, of `runs` calls of `body`, each after an untimed call of
/// `setup` (when given). `warm` untimed runs go first, whoever draws: the first runs of a part
/// are slower (caches, pages and the processor's clock settling).
inline double medianCallMs(int runs, int warm, const std::function<void()>& setup,
                           const std::function<void()>& body) {
  for (int i = 0; i < warm; ++i) {
    if (setup) setup();
    body();
  }
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    if (setup) setup();
    auto t0 = std::chrono::steady_clock::now();
    body();
    auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  return median(std::move(ms));
}

/// The generated asset tree a benchmark reads by default: $SALON_ASSET_DIR when set, else the
/// one of the build it belongs to, wherever it is run from.
inline std::string builtAssets() {
  if (const char* env = std::getenv("SALON_ASSET_DIR"); env && *env) return env;
  return SALON_BUILT_ASSETS;
}
