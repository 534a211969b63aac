#pragma once
// Reads a command's named arguments from the page's payload, one key at a time
// and in the command's own order, with the rejection texts the page matches on.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ipc/payload.hpp"

namespace pelbrook {

template <class T>
using ArgResult = std::expected<T, std::string>;

class ArgReader {
 public:
  ArgReader(std::string_view command, const Payload& payload) : command_(command), payload_(payload) {}

  ArgResult<std::string> text(std::string_view key) const;
  ArgResult<std::optional<std::string>> optional_text(std::string_view key) const;
  ArgResult<std::optional<std::vector<std::string>>> optional_text_list(std::string_view key) const;
  // Any JSON value; absent and null both give none.
  ArgResult<std::optional<Json>> optional_any(std::string_view key) const;
  // A JSON array of integers 0..255, one element per byte.
  ArgResult<std::vector<std::uint8_t>> byte_array(std::string_view key) const;

 private:
  // The member for `key`, nullptr when absent, or the failure text for a bytes payload.
  ArgResult<const Json*> lookup(std::string_view key) const;
  std::string invalid(std::string_view key, std::string_view inner) const;
  std::string missing(std::string_view key) const;

  std::string command_;
  const Payload& payload_;
};

// How a JSON value is named in "invalid type: {}, expected {}".
std::string describe_json_value(const Json& value);
std::string invalid_type_text(const Json& found, std::string_view expected);

}  // namespace pelbrook
