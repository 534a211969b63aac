/*
 * Builds the text the host sends, with the envelopes written by hand and the values inside them
 * dumped as compact JSON.
 */
#include "bridge/line_protocol.hpp"

#include "ipc/json_object_writer.hpp"

#include <charconv>

namespace pelbrook {

std::string compact_json(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string request_line(std::uint64_t id, std::string_view method, const Json& params) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, id).ptr;
  std::string line = "{\"id\":";
  line.append(digits, end);
  line += ",\"method\":";
  // Dumped as JSON so that quotes or backslashes in the name come out escaped.
  line += compact_json(Json(std::string(method)));
  line += ",\"params\":";
  line += compact_json(params);
  // The dumps escape line feeds inside strings, so this is the line's only one.
  line += "}\n";
  return line;
}

std::optional<std::uint64_t> request_id_of(const Json& id) {
  if (!id.is_number_unsigned()) return std::nullopt;
  return id.get<std::uint64_t>();
}

JsonText bridge_event_payload(const FrameEvent& event) {
  JsonText text;
  JsonObjectWriter payload(text.text);
  payload.member("request_id", event.id).member("event", event.event).member("data", event.data);
  payload.close();
  return text;
}

}  // namespace pelbrook
