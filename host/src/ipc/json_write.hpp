#pragma once
// Compact JSON text of a value, byte for byte what the JSON library's own
// strict dump writes (keys in the value's order, non-ASCII text as it is,
// control characters escaped), but with long strings copied in runs rather
// than one character at a time: a 16 MiB reply is written in milliseconds.
// Text that is not valid UTF-8 throws the library's own error, as its dump does.
#include <string>

#include "ipc/command_result.hpp"

namespace pelbrook {

std::string write_json(const Json& value);

}  // namespace pelbrook
