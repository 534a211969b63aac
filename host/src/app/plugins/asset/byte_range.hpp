#pragma once
// The one byte range of a "Range" request header, as a PDF viewer sends it.
// Several ranges, other units or a malformed header mean the whole file.
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace pelbrook {

struct WholeFile {};
struct ByteRange {
  std::uint64_t first = 0, last = 0;  // inclusive
  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};
struct UnsatisfiableRange {};

using RangeRequest = std::variant<WholeFile, ByteRange, UnsatisfiableRange>;

// `header` is the header's value, if the request had one; `size` the file's.
RangeRequest parse_range(std::optional<std::string_view> header, std::uint64_t size);

}  // namespace pelbrook
