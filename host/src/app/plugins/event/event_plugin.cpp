/*
 * Builds the four event commands as closures over shared state. Listening and unlistening meet in
 * one locked id table, while the two emitting commands go straight to the sink and never consult
 * that table. Each command checks its arguments first and returns an error before it changes or
 * sends anything.
 */
#include "app/plugins/event/event_plugin.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

namespace pelbrook {
namespace {

// Owned jointly by the listen and unlisten closures, so it lives as long as either. Both run on
// whichever thread calls them, hence the mutex around the map and the counter.
struct Subscriptions {
  std::mutex mutex;
  std::map<std::uint64_t, std::string> events;  // id -> event name
  std::uint64_t next = 1;
};

ArgResult<std::string> event_name(const PluginArgs& args) {
  auto name = args.text("event");
  if (!name) return name;
  if (!is_valid_event_name(*name)) {
    return fail("Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
  }
  return name;
}

// A target is a window label, or {kind, label?}; "Any" and "App" reach every
// window.
bool targets_window(const Json& target, const std::string& label) {
  // Plain text must equal the label exactly; "Any" as bare text is just a label, not the wildcard.
  if (target.is_string()) return target.get<std::string>() == label;
  if (!target.is_object()) return false;
  // A missing kind becomes empty text and falls through to the label test. A kind that is present
  // but not text makes value() throw, which the plugin host's run() turns into a rejection.
  const std::string kind = target.value("kind", "");
  if (kind == "Any" || kind == "App") return true;
  const Json name = target.value("label", Json());
  return name.is_string() && name.get<std::string>() == label;
}

}  // namespace

bool is_valid_event_name(std::string_view name) {
  // The cast matters: isalnum is undefined for negative values, which bytes above 0x7f can be
  // where char is signed.
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

PluginCommands event_plugin_commands(std::string window_label, EventSink emit) {
  auto subscriptions = std::make_shared<Subscriptions>();
  PluginBody listen = [subscriptions](const PluginArgs& args) -> CommandResult {
    auto name = event_name(args);
    if (!name) return fail(name.error());
    std::lock_guard lock(subscriptions->mutex);
    const std::uint64_t id = subscriptions->next++;
    subscriptions->events.emplace(id, std::move(*name));
    return id;
  };
  PluginBody unlisten = [subscriptions](const PluginArgs& args) -> CommandResult {
    auto name = event_name(args);
    if (!name) return fail(name.error());
    auto id = args.resource_id("eventId");
    if (!id) return fail(id.error());
    std::lock_guard lock(subscriptions->mutex);
    auto found = subscriptions->events.find(*id);
    // Id and name must both match. An unknown id or another event's name removes nothing and still
    // succeeds, so unlistening twice is harmless.
    if (found != subscriptions->events.end() && found->second == *name) subscriptions->events.erase(found);
    return nullptr;
  };
  PluginBody emit_all = [emit](const PluginArgs& args) -> CommandResult {
    auto name = event_name(args);
    if (!name) return fail(name.error());
    auto payload = args.optional_any("payload");
    if (!payload) return fail(payload.error());
    emit(*name, payload->value_or(Json(nullptr)));
    return nullptr;
  };
  PluginBody emit_to = [emit, window_label](const PluginArgs& args) -> CommandResult {
    auto target = args.any("target");
    if (!target) return fail(target.error());
    auto name = event_name(args);
    if (!name) return fail(name.error());
    auto payload = args.optional_any("payload");
    if (!payload) return fail(payload.error());
    // A target that is some other window is not an error: nothing is sent and the page still gets
    // null. An absent payload goes out as JSON null.
    if (targets_window(*target, window_label)) emit(*name, payload->value_or(Json(nullptr)));
    return nullptr;
  };
  return {
      {"plugin:event|listen", RunOn::caller, std::move(listen)},
      {"plugin:event|unlisten", RunOn::caller, std::move(unlisten)},
      {"plugin:event|emit", RunOn::caller, std::move(emit_all)},
      {"plugin:event|emit_to", RunOn::caller, std::move(emit_to)},
  };
}

}  // namespace pelbrook
