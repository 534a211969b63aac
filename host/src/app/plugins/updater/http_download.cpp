/*
 * Performs one blocking GET and sorts its outcome into a response or an error text. Both public
 * functions call `get`, which sets up a fresh libcurl handle and a Transfer; libcurl then calls
 * on_body for each piece of the body, which checks status and size, stores the piece and reports
 * progress. When on_body stops the transfer it leaves the reason in the Transfer, and `get` reads
 * that before libcurl's own code.
 */
#include "app/plugins/updater/http_download.hpp"

#include <curl/curl.h>
#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>

#include "util/concat.hpp"

namespace pelbrook {
namespace {

// State shared by `get` and on_body during one request. `limits`, `progress` and `file` are
// borrowed from the caller, who must keep them until the call returns. The flags are needed
// because libcurl reports each stop by on_body as the same write error.
struct Transfer {
  CURL* curl = nullptr;
  const HttpLimits* limits = nullptr;
  const DownloadProgress* progress = nullptr;
  HttpResponse response;
  int file = -1;  // where the body goes, when not into `response.body`
  std::uint64_t received = 0;
  bool started = false;
  bool too_large = false;
  bool failed_status = false;
  int write_error = 0;
};

// A write may take fewer bytes than asked, so the rest is tried again; an interrupted write is
// repeated, and one that takes nothing counts as failed.
bool write_all(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

bool success(long status) { return status >= 200 && status < 300; }

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  // The status is known once the first piece arrives, so it is checked before a byte is stored or
  // reported.
  if (!transfer.started) {
    transfer.started = true;
    curl_easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &transfer.response.status);
    if (!success(transfer.response.status)) {
      transfer.failed_status = true;
      return CURL_WRITEFUNC_ERROR;
    }
    if (transfer.progress && transfer.progress->started) {
      // libcurl gives -1 when the server announced no length, which is passed on as no value.
      curl_off_t announced = -1;
      curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
      transfer.progress->started(announced >= 0 ? std::optional<std::uint64_t>(announced) : std::nullopt);
    }
  }
  // With a limit of 1000 and 900 received, a piece of 200 is refused whole; exactly 1000 still
  // passes. The sum is tested piece by piece because an announced length may be absent or wrong.
  if (transfer.received + length > transfer.limits->max_bytes) {
    transfer.too_large = true;
    return CURL_WRITEFUNC_ERROR;
  }
  transfer.received += length;
  if (transfer.file < 0) {
    transfer.response.body.append(data, length);
  } else if (!write_all(transfer.file, data, length)) {
    // Must not stay 0, since `get` takes 0 to mean that no write failed.
    transfer.write_error = errno ? errno : EIO;
    return CURL_WRITEFUNC_ERROR;
  }
  if (transfer.progress && transfer.progress->chunk) transfer.progress->chunk(length);
  return length;
}

// libcurl's global setup has to come before the first handle, and call_once keeps simultaneous
// first downloads from running it twice.
void initialise_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::expected<HttpResponse, std::string> get(const std::string& url, const HttpLimits& limits,
                                             const DownloadProgress* progress, int file) {
  initialise_once();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return std::unexpected("the download could not start");
  Transfer transfer;
  transfer.curl = curl.get();
  transfer.limits = &limits;
  transfer.progress = progress;
  transfer.file = file;
  char error[CURL_ERROR_SIZE] = "";

  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, redirect_protocols(url));
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
  // Keeps libcurl from using signals for timeouts, which do not suit a program with several
  // threads.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, limits.user_agent.c_str());
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, limits.connect_seconds);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, limits.total_seconds);
  // Together with the next option: give up once the speed stays below one byte per second for
  // stall_seconds.
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, limits.stall_seconds);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);

  const CURLcode code = curl_easy_perform(handle);
  // Comes before the test of `code`, which is an error here as well: an unsuccessful status is an
  // answer for the caller to judge, and its body is empty.
  if (transfer.failed_status) return std::move(transfer.response);
  if (transfer.too_large) return std::unexpected(concat("the download is larger than ", limits.max_bytes, " bytes"));
  if (transfer.write_error) {
    return std::unexpected(concat("the download could not be stored: ", std::strerror(transfer.write_error)));
  }
  if (code != CURLE_OK)
    return std::unexpected(concat("the download failed: ", error[0] ? error : curl_easy_strerror(code)));
  // on_body never runs for an empty body, so the status is read here for that case.
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &transfer.response.status);
  if (!transfer.started && success(transfer.response.status) && progress && progress->started) {
    progress->started(0);  // an empty body still starts and ends
  }
  return std::move(transfer.response);
}

}  // namespace

const char* redirect_protocols(std::string_view url) {
  // Schemes have no case: "HTTPS://" is https as much as "https://" is.
  constexpr std::string_view secure = "https:";
  // The length is tested first, as std::equal would otherwise read past the end of a short
  // address. The colon belongs to the comparison, so a longer scheme that begins with "https" does
  // not match.
  const bool https = url.size() >= secure.size() &&
                     std::equal(secure.begin(), secure.end(), url.begin(),
                                [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
  return https ? "https" : "http,https";
}

std::expected<HttpResponse, std::string> http_get(const std::string& url, const HttpLimits& limits,
                                                  const DownloadProgress* progress) {
  return get(url, limits, progress, -1);
}

// The descriptor stays the caller's: it is written from its current position and not closed. After
// an error it may already hold part of the body.
std::expected<HttpResponse, std::string> http_get_to_file(const std::string& url, const HttpLimits& limits, int file,
                                                          const DownloadProgress* progress) {
  return get(url, limits, progress, file);
}

}  // namespace pelbrook
