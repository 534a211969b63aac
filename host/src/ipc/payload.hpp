#pragma once
// The body of one page call: normally a JSON object of named arguments, but a
// page may also send raw bytes, which no command with arguments accepts.
#include <cstdint>
#include <variant>
#include <vector>

#include "ipc/command_result.hpp"

namespace pelbrook {

using RawBytes = std::vector<std::uint8_t>;
using Payload = std::variant<Json, RawBytes>;

}  // namespace pelbrook
