#pragma once
// The SHA-256 of some bytes as 64 lower-case hex digits, high half first.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelbrook {

std::string sha256_text(std::string_view bytes);

// The bytes of a decoded buffer, viewed without a copy.
inline std::string_view byte_view(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace pelbrook
