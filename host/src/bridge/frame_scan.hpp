#pragma once
// Frames read without building them. The worker's most frequent line, an event in object form, read without
// building it: one pass checks the whole line and keeps where its `id`,
// `event` and `data` values lie, and the page's payload is written around
// those bytes as they are. Anything else (replies, failures, the array form,
// escaped top-level keys, lone surrogates, numbers that would overflow, faults
// of any kind) is declined and goes to the full decoder, so a line this
// accepts is exactly one the full decoder reads as the same event.
#include <cstdint>
#include <optional>
#include <string_view>

#include "ipc/command_result.hpp"

namespace pelbrook {

// The payload of "bridge_event" for an event line, or none to decode it in
// full. The line is valid UTF-8 (as the line reader gives it).
std::optional<JsonText> event_line_payload(std::string_view line);

// The request that a line cut at the reader's bound answers, found in its
// head: the `id` member, when it is a non-negative integer that comes before
// the cut and no `kind` in the head names an event.
std::optional<std::uint64_t> reply_id_of_head(std::string_view head);

}  // namespace pelbrook
