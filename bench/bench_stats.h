#pragma once
// Figures the benchmarks report.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

/// The median of the values (the mean of the middle two for an even count).
inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

/// The generated asset tree a benchmark reads by default: $SALON_ASSET_DIR when set, else the
/// one of the build it belongs to, wherever it is run from.
inline std::string builtAssets() {
  if (const char* env = std::getenv("SALON_ASSET_DIR"); env && *env) return env;
  return SALON_BUILT_ASSETS;
}
