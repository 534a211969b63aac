#pragma once
// The one answer a page call receives. Implementations hop to whichever thread
// the web view needs; callers may reply from any thread, exactly once.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pelbrook {

// The JSON array of byte values that a byte value stands for.
inline std::string byte_array_json(std::span<const std::uint8_t> bytes) {
  std::string out = "[";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ',';
    out += std::to_string(bytes[i]);
  }
  out += ']';
  return out;
}

class Reply {
 public:
  virtual ~Reply() = default;
  // `json_text` is the compact JSON of the success value.
  virtual void resolve(std::string json_text) = 0;
  // A byte value (a file's contents). A reply that can carry bytes as they are
  // hands the page its bytes; any other sends the array of byte values.
  virtual void resolve_bytes(std::vector<std::uint8_t> bytes) { resolve(byte_array_json(bytes)); }
  // `message` is the error text itself; the page receives it as a string.
  virtual void reject(std::string message) = 0;
};

}  // namespace pelbrook
