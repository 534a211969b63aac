/*
 * Reduces the round-trip times and wall time of one run to a rate and two percentiles, so that
 * both sides are computed alike.
 */
#pragma once
// Throughput and round-trip percentiles of one measured run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace pelbrook::bench {

struct RunFigures {
  double per_second = 0;
  double median_us = 0;
  double p99_us = 0;
};

inline RunFigures figures_of(std::vector<double> round_trips_us, std::size_t operations,
                             std::chrono::steady_clock::duration elapsed) {
  RunFigures figures;
  figures.per_second = static_cast<double>(operations) / std::chrono::duration<double>(elapsed).count();
  // Callers that only count events pass no round trips and get the rate alone.
  if (round_trips_us.empty()) return figures;
  std::sort(round_trips_us.begin(), round_trips_us.end());
  // Truncates to an index: of 10 sorted times, 0.5 reads index 5 and 0.99 index 9.
  const auto at = [&](double share) {
    return round_trips_us[std::min(round_trips_us.size() - 1, static_cast<std::size_t>(share * round_trips_us.size()))];
  };
  figures.median_us = at(0.5);
  figures.p99_us = at(0.99);
  return figures;
}

}  // namespace pelbrook::bench
