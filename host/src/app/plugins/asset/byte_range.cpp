/*
 * Sorts a Range header into three outcomes: a form it does not take means the whole file, and a
 * well-formed range with no byte inside the file is unsatisfiable.
 */
#include "app/plugins/asset/byte_range.hpp"

#include <charconv>

namespace pelbrook {
namespace {

std::optional<std::uint64_t> number(std::string_view text) {
  std::uint64_t value = 0;
  if (text.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so end must reach the end of the
  // text; a number too big for 64 bits fails through ec.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

RangeRequest parse_range(std::optional<std::string_view> header, std::uint64_t size) {
  if (!header) return WholeFile{};
  std::string_view spec = trim(*header);
  if (!spec.starts_with("bytes=")) return WholeFile{};
  spec = trim(spec.substr(6));
  if (spec.find(',') != std::string_view::npos) return WholeFile{};
  const auto dash = spec.find('-');
  if (dash == std::string_view::npos) return WholeFile{};
  const std::string_view from = trim(spec.substr(0, dash));
  const std::string_view to = trim(spec.substr(dash + 1));

  if (from.empty()) {  // "-N": the last N bytes
    auto suffix = number(to);
    if (!suffix) return WholeFile{};
    if (*suffix == 0 || size == 0) return UnsatisfiableRange{};
    // With "-500" a file of 2000 bytes gives 1500 to 1999, and one of 300 bytes gives 0 to 299.
    return ByteRange{size - std::min(*suffix, size), size - 1};
  }
  auto first = number(from);
  if (!first) return WholeFile{};
  std::uint64_t last = size == 0 ? 0 : size - 1;
  if (!to.empty()) {
    auto given = number(to);
    // Compared before last is cut to the file, so "3000-4000" on 2000 bytes ends as unsatisfiable
    // below, not as a reversed range.
    if (!given || *given < *first) return WholeFile{};
    last = std::min(*given, last);
  }
  if (*first >= size) return UnsatisfiableRange{};
  return ByteRange{*first, last};
}

}  // namespace pelbrook
