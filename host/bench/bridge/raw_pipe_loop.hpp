#pragma once
// The baseline: the same echo worker driven over plain blocking pipes by a
// minimal loop, with no JSON decoding on the host's side.
#include <sys/types.h>

#include <string>
#include <string_view>

#include "latency_stats.hpp"
#include "page_stand_in.hpp"

namespace pelbrook::bench {

// The echo worker on plain pipes, started once and kept, as the host keeps its own.
class RawWorker {
 public:
  explicit RawWorker(const std::string& script);
  ~RawWorker();
  RawWorker(const RawWorker&) = delete;
  RawWorker& operator=(const RawWorker&) = delete;

  void write_line(const std::string& line);
  // The next line, without its line feed.
  std::string_view read_line();

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffer_;
  std::size_t start_ = 0;
};

RunFigures raw_round_trips(RawWorker& worker, std::size_t in_flight, std::size_t total);
// Events per second: the lines of one burst, counted as they arrive.
double raw_events_per_second(RawWorker& worker, std::size_t events);
// The same burst, each line handed to the page stand-in as the host hands its
// events, waiting while the page's backlog is full; timed until the page has
// taken the last one.
double raw_flood_per_second(RawWorker& worker, std::size_t events, PageStandIn& page);

}  // namespace pelbrook::bench
