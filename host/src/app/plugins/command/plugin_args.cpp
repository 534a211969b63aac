/*
 * Reads a plugin call's arguments by name from its payload. The text getters use the shared
 * ArgReader directly, while any and resource_id go through member, which finds the raw JSON value
 * and words its own error for an absent key.
 */
#include "app/plugins/command/plugin_args.hpp"

#include "ipc/page_payload.hpp"
#include "util/concat.hpp"

namespace pelbrook {

PluginArgs::PluginArgs(std::string_view key, Payload payload) : payload_(std::move(payload)) {
  // "plugin:app|name" gives "name"; a key without a bar is kept whole.
  const auto bar = key.rfind('|');
  command_ = std::string(bar == std::string_view::npos ? key : key.substr(bar + 1));
}

std::string PluginArgs::invalid(std::string_view key, std::string_view inner) const {
  return concat("invalid args `", key, "` for command `", command_, "`: ", inner);
}

ArgResult<const Json*> PluginArgs::member(std::string_view key) const {
  // The shared reader words a bytes payload and a missing key the same way
  // for every command; ask it first so the texts stay identical.
  if (auto checked = reader().optional_any(key); !checked) return fail(checked.error());
  // std::get throws when the payload holds no Json, so the reader's check has to come first.
  const Json& body = std::get<Json>(payload_);
  auto found = body.is_object() ? body.find(key) : body.end();
  if (found == body.end()) {
    return fail(invalid(key, concat("command ", command_, " missing required key ", key)));
  }
  // Points into payload_, so it is valid only as long as this object.
  return &*found;
}

ArgResult<Json> PluginArgs::any(std::string_view key) const {
  auto value = member(key);
  if (!value) return fail(value.error());
  return plain_json(**value);
}

ArgResult<std::uint64_t> PluginArgs::resource_id(std::string_view key) const {
  auto value = member(key);
  if (!value) return fail(value.error());
  const Json& id = **value;
  if (id.is_number_unsigned()) return id.get<std::uint64_t>();
  // A whole number may also be stored as signed; it passes when not negative, while -1, 1.5 and
  // "1" are rejected.
  if (id.is_number_integer() && id.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(id.get<std::int64_t>());
  return fail(invalid(key, invalid_type_text(id, "u32")));
}

}  // namespace pelbrook
