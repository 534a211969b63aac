#pragma once
// One GET over http or https with libcurl, into memory or a file, with limits on size
// and time and an optional report of the body's progress.
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pelbrook {

struct HttpLimits {
  std::string user_agent;
  std::uint64_t max_bytes = 1024 * 1024;
  long connect_seconds = 30;
  long total_seconds = 0;   // 0: no overall limit
  long stall_seconds = 60;  // give up when nothing arrives for this long
};

struct DownloadProgress {
  // Once, before any chunk: the announced length, if any.
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  std::function<void(std::size_t chunk_length)> chunk;
};

struct HttpResponse {
  long status = 0;
  std::string body;
};

// The schemes a redirect from `url` may lead to, as libcurl takes them:
// only https from an https address, whatever the case of its scheme.
const char* redirect_protocols(std::string_view url);

// Redirects are followed, but never from https to plain http. Progress is
// reported only for a successful (2xx) answer; any other status ends the
// transfer at its first byte and comes back as the response.
std::expected<HttpResponse, std::string> http_get(const std::string& url, const HttpLimits& limits,
                                                  const DownloadProgress* progress = nullptr);
// The same, with a successful answer's body written to `file` instead of
// memory (the response's body then stays empty).
std::expected<HttpResponse, std::string> http_get_to_file(const std::string& url, const HttpLimits& limits, int file,
                                                          const DownloadProgress* progress = nullptr);

}  // namespace pelbrook
