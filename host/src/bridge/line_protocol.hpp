#pragma once
// The lines between the host and its worker: one compact JSON request per line
// on the worker's standard input, one JSON frame per line on its standard
// output (a reply, a failure or an event).
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "ipc/command_result.hpp"

namespace pelbrook {

struct FrameResponse {
  Json id;
  Json result;
};

struct FrameError {
  Json id;
  std::string message;  // the `message` of the frame's `error` object
};

struct FrameEvent {
  Json id;  // chosen by the worker and passed to the page as it is
  std::string event;
  Json data;
};

using Frame = std::variant<FrameResponse, FrameError, FrameEvent>;

// The request line, final line feed included: {"id":…,"method":…,"params":…}.
// Params pass through as parsed values: object keys come out in ascending
// order and integers stay integers. No params are sent as null.
std::string request_line(std::uint64_t id, std::string_view method, const Json& params);

// Decodes one cleaned output line, or says why it is no frame.
std::expected<Frame, std::string> deserialize_frame(std::string_view line);

// The request a reply or failure answers: only a non-negative integer that
// fits 64 bits names one (7.0, -1, "7" and null name none).
std::optional<std::uint64_t> request_id_of(const Json& id);

// The payload of the page event "bridge_event".
JsonText bridge_event_payload(const FrameEvent& event);

// Compact JSON as the host writes it; text that is not UTF-8 is replaced.
std::string compact_json(const Json& value);

}  // namespace pelbrook
