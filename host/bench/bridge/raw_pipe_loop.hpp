#pragma once
// The baseline: the same echo worker driven over plain blocking pipes by a
// minimal loop, with no JSON decoding on the host's side.
#include <string>

#include "latency_stats.hpp"

namespace pelbrook::bench {

RunFigures raw_round_trips(const std::string& worker_script, std::size_t in_flight, std::size_t total);
// Events per second: the lines of one burst, counted as they arrive.
double raw_events_per_second(const std::string& worker_script, std::size_t events);

}  // namespace pelbrook::bench
