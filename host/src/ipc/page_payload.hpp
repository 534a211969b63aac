#pragma once
// Reads the JSON text of a page call's payload. Pages send file contents as
// arrays of byte values, one number per byte; kept as a tree of JSON numbers
// a 16 MiB file would cost sixteen million nodes to build and to free. So an
// array that is a member of the top-level object and holds only integers from
// 0 to 255 is kept as one byte string (a JSON "binary" value) instead. Every
// reader of arguments treats such a value exactly as the array it stands for.
#include <cstddef>
#include <string_view>

#include "ipc/command_result.hpp"

namespace pelbrook {

// Arrays and objects nest at most this deep in a payload.
inline constexpr std::size_t kMaxPayloadDepth = 1024;

// The payload's value; JSON null when the text is not valid JSON or nests
// deeper than the bound.
Json parse_page_payload(std::string_view text);

// `value` with a byte string turned back into the array of numbers it stands for.
Json plain_json(const Json& value);

}  // namespace pelbrook
