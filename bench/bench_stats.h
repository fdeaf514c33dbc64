#pragma once
// Figures the benchmarks report.
#include <algorithm>
#include <cstddef>
#include <vector>

/// The median of the values (the mean of the middle two for an even count).
inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}
