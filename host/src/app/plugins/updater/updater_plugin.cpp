/*
 * Runs the updater commands over one shared table of offered updates. A check asks the configured
 * addresses for a manifest and, when it offers a newer version, stores a record and hands the page
 * its rid. Download and install find the record by that rid: downloading fills it with a package
 * whose signature verified, and installing needs that package and drops the record on success.
 * Calls on the same record take turns through its mutex.
 */
#include "app/plugins/updater/updater_plugin.hpp"

#include <mutex>
#include <optional>

#include "app/plugins/command/resource_table.hpp"
#include "app/plugins/event/event_plugin.hpp"
#include "app/plugins/updater/http_download.hpp"
#include "app/plugins/updater/minisign_verify.hpp"
#include "app/plugins/updater/scratch_file.hpp"
#include "app/plugins/updater/semver_order.hpp"
#include "app/plugins/updater/update_manifest.hpp"
#include "util/concat.hpp"

namespace pelbrook {
namespace {

constexpr std::uint64_t kMaxManifestBytes = 1024 * 1024;
constexpr std::uint64_t kMaxPackageBytes = 1024ull * 1024 * 1024;
// Progress is reported in steps of at least this many bytes (and once at the
// end), which keeps a large download from flooding the page with events.
constexpr std::size_t kProgressStep = 64 * 1024;

// One offered update, made by a check and shared between the table and the calls working on it.
// `verified` and `version_signed` are set together, after the signature check passed, so they
// describe the same package.
struct Update {
  UpdateManifest manifest;
  UpdatePackage package;
  std::mutex mutex;  // one download or install of an update at a time
  // The downloaded package once its signature verified, in a nameless file.
  std::optional<UniqueFd> verified;
  // Whether the signed trusted comment names the promised version; if not,
  // the package's own version file must.
  bool version_signed = false;
};

// True when one of the comment's words is the version (minisign -t "pelbrook 0.7.7").
bool names_version(std::string_view comment, std::string_view version) {
  // Compares whole words, so "0.7.7" is not found in "pelbrook 0.7.70". For "pelbrook 0.7.7" the
  // first word spans 0 to 8, the next starts at 9 and matches. After the last word `start` becomes
  // size + 1, which ends the loop.
  std::size_t start = 0;
  while (start <= comment.size()) {
    std::size_t end = comment.find_first_of(" \t", start);
    if (end == std::string_view::npos) end = comment.size();
    if (comment.substr(start, end - start) == version) return true;
    start = end + 1;
  }
  return false;
}

// Sends the download's progress to the page's channel, if it named one.
class ProgressChannel {
 public:
  ProgressChannel(EventSink emit, std::optional<std::string> channel)
      : emit_(std::move(emit)), channel_(std::move(channel)) {}

  void started(std::optional<std::uint64_t> length) {
    send("Started", Json::object({{"contentLength", length ? Json(*length) : Json(nullptr)}}));
  }
  // Two chunks of 40000 bytes give one event: the first stays pending below 65536, the second
  // brings the sum to 80000, which is sent whole and resets the count.
  void chunk(std::size_t length) {
    pending_ += length;
    if (pending_ >= kProgressStep) flush();
  }
  // The remainder goes out first, so the chunk lengths the page received add up to the whole
  // download before it hears "Finished".
  void finished() {
    flush();
    send("Finished", std::nullopt);
  }

 private:
  void flush() {
    if (pending_ == 0) return;
    send("Progress", Json::object({{"chunkLength", pending_}}));
    pending_ = 0;
  }
  void send(const char* event, std::optional<Json> data) {
    if (!channel_) return;
    Json payload = {{"event", event}};
    if (data) payload["data"] = std::move(*data);
    emit_(concat(kUpdaterProgressPrefix, *channel_), payload);
  }

  EventSink emit_;
  std::optional<std::string> channel_;
  std::size_t pending_ = 0;
};

// The page names its channel by a number or a plain word.
ArgResult<std::optional<std::string>> channel_of(const PluginArgs& args) {
  auto value = args.optional_any("onEvent");
  if (!value) return std::unexpected(value.error());
  // The outer layer tells a bad argument from a good one, the inner whether the page passed a
  // channel at all; without one the download runs unreported.
  if (!*value) return std::nullopt;
  if ((*value)->is_number_integer() && (*value)->get<std::int64_t>() >= 0) {
    return std::to_string((*value)->get<std::int64_t>());
  }
  if ((*value)->is_string() && is_valid_event_name((*value)->get<std::string>()) &&
      (*value)->get<std::string>().find_first_of("/:") == std::string::npos) {
    return (*value)->get<std::string>();
  }
  return fail(concat("invalid args `onEvent` for command `", args.command(),
                     "`: a channel is a whole number or a word of letters, digits, `-` and `_`"));
}

class Updater {
 public:
  Updater(UpdaterSettings settings, EventSink emit) : settings_(std::move(settings)), emit_(std::move(emit)) {}

  // Addresses are tried in order and the first usable answer ends the search, including a null for
  // "nothing new". Only a failure moves on to the next address, and if all fail the page sees the
  // last one's problem.
  CommandResult check() {
    if (settings_.endpoints.empty()) return fail("no update address is configured");
    auto current = parse_release_version(settings_.current_version);
    if (!current) return fail("the running version is not a semantic version");
    std::string problem;
    for (const std::string& endpoint : settings_.endpoints) {
      auto found = check_one(endpoint, *current);
      if (found) return std::move(*found);
      problem = found.error();
    }
    return fail(problem);
  }

  // "download", "install" or both, one at a time per update.
  CommandResult fetch_and_install(const PluginArgs& args, bool fetch, bool install) {
    auto update = update_of(args);
    if (!update) return fail(update.error());
    ArgResult<std::optional<std::string>> channel = std::nullopt;
    if (fetch) channel = channel_of(args);
    if (!channel) return fail(channel.error());
    // The shared pointer taken above keeps the record alive while this call waits here, even if
    // the call before it removes the record from the table.
    std::lock_guard lock((*update)->mutex);
    std::expected<void, std::string> done;
    if (fetch) done = fetch_verified(**update, *channel);
    if (done && install) done = install_verified(**update);
    if (!done) return fail(done.error());
    if (install) {
      // Installed: the record and its downloaded package are done with.
      (*update)->verified.reset();
      if (auto id = args.resource_id("rid")) updates_.remove(*id);
    }
    return nullptr;
  }

 private:
  HttpLimits limits(std::uint64_t max_bytes, long total_seconds) const {
    HttpLimits out;
    out.user_agent = settings_.user_agent;
    out.max_bytes = max_bytes;
    out.total_seconds = total_seconds;
    return out;
  }

  std::expected<Json, std::string> check_one(const std::string& endpoint, const SemanticVersion& current) {
    auto response = http_get(endpoint, limits(kMaxManifestBytes, 60));
    if (!response) return std::unexpected(response.error());
    if (response->status == 204) return nullptr;  // the server's way of saying "nothing new"
    if (response->status < 200 || response->status >= 300) {
      return std::unexpected(concat("the update server answered with status ", response->status));
    }
    auto manifest = parse_update_manifest(response->body);
    if (!manifest) return std::unexpected(manifest.error());
    // An equal or older version is answered with null, so a server that keeps offering 0.7.7 to a
    // running 0.7.7 raises no update. This comes before the package lookup, which would turn a
    // missing platform entry into an error.
    if (compare_versions(manifest->version, current) <= 0) return nullptr;
    auto package = package_for(*manifest, settings_.target);
    if (!package) return std::unexpected(package.error());

    auto update = std::make_shared<Update>();
    update->manifest = std::move(*manifest);
    update->package = std::move(*package);
    // The answer is built from the record before the record is moved into the table, since
    // `update` is empty after that.
    Json answer = {{"currentVersion", settings_.current_version},
                   {"version", update->manifest.version_text},
                   {"date", update->manifest.pub_date ? Json(*update->manifest.pub_date) : Json(nullptr)},
                   {"body", update->manifest.notes},
                   {"rawJson", update->manifest.raw}};
    answer["rid"] = updates_.add(std::move(update));
    return answer;
  }

  std::expected<std::shared_ptr<Update>, std::string> update_of(const PluginArgs& args) const {
    auto id = args.resource_id("rid");
    if (!id) return std::unexpected(id.error());
    if (auto update = updates_.find(*id)) return update;
    return std::unexpected(invalid_resource_text(*id));
  }

  // Downloads into a scratch file and attaches it to the record only once the signature verified.
  // Each failure returns before the record is touched, so a package verified by an earlier
  // download stays usable. The caller holds the record's mutex.
  std::expected<void, std::string> fetch_verified(Update& update, const std::optional<std::string>& channel) {
    // The key is parsed first, so a bad key fails before anything is downloaded.
    auto key = parse_minisign_key(settings_.pubkey);
    if (!key) return std::unexpected(key.error());
    if (!is_package_address(update.package.url)) {
      return std::unexpected("the update package address is not an https address");
    }
    auto file = scratch_file();
    if (!file) return std::unexpected(file.error());
    ProgressChannel progress(emit_, channel);
    DownloadProgress observer{[&](std::optional<std::uint64_t> length) { progress.started(length); },
                              [&](std::size_t length) { progress.chunk(length); }};
    auto response = http_get_to_file(update.package.url, limits(kMaxPackageBytes, 0), file->get(), &observer);
    if (!response) return std::unexpected(response.error());
    if (response->status < 200 || response->status >= 300) {
      return std::unexpected(concat("the update package could not be downloaded (status ", response->status, ")"));
    }
    // "Finished" means the bytes have arrived, not that they are accepted: the signature is
    // checked afterwards, and the command itself can still fail.
    progress.finished();
    auto package = MappedFile::of(file->get());
    if (!package) return std::unexpected(package.error());
    auto comment = verify_minisign(package->bytes(), update.package.signature, *key);
    if (!comment) return std::unexpected(concat("the update was not installed: ", comment.error()));
    // The name is looked up in the comment returned by the verification, not in anything the
    // manifest says about itself.
    update.version_signed = names_version(*comment, update.manifest.version_text);
    update.verified = std::move(*file);
    return {};
  }

  // Works only from the file that the download step left in the record; the signature is not
  // checked again here.
  std::expected<void, std::string> install_verified(Update& update) {
    if (!update.verified) return std::unexpected("the update has not been downloaded and verified");
    auto package = MappedFile::of(update.verified->get());
    if (!package) return std::unexpected(package.error());
    // When the signed comment already names the version, an empty text is passed on; otherwise the
    // promised version goes along, to be held against the package's own version file.
    const std::string_view version = update.version_signed ? std::string_view() : update.manifest.version_text;
    auto installed = install_package(package->bytes(), settings_.install, version);
    if (!installed) return installed;
    return {};
  }

  UpdaterSettings settings_;
  EventSink emit_;
  // Keyed by the rid given to the page. Each check that finds a newer version adds a record, even
  // for the same version, and it stays until its install succeeds.
  ResourceTable<Update> updates_;
};

}  // namespace

// The four commands share one updater, so a rid from the check is known to the others, and the
// updater lives as long as any of the handlers does.
PluginCommands updater_plugin_commands(UpdaterSettings settings, EventSink emit) {
  auto updater = std::make_shared<Updater>(std::move(settings), std::move(emit));
  return {
      {"plugin:updater|check", RunOn::blocking, [updater](const PluginArgs&) { return updater->check(); }},
      {"plugin:updater|download", RunOn::blocking,
       [updater](const PluginArgs& args) { return updater->fetch_and_install(args, true, false); }},
      {"plugin:updater|install", RunOn::blocking,
       [updater](const PluginArgs& args) { return updater->fetch_and_install(args, false, true); }},
      {"plugin:updater|download_and_install", RunOn::blocking,
       [updater](const PluginArgs& args) { return updater->fetch_and_install(args, true, true); }},
  };
}

}  // namespace pelbrook
