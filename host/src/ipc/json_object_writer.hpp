#pragma once
// Writes one JSON object member by member, in the order the members are
// given, for records whose keys have a fixed order of their own. Values that
// are parsed JSON keep their sorted keys.
#include <optional>
#include <string>
#include <string_view>

#include "ipc/command_result.hpp"

namespace pelbrook {

class JsonObjectWriter {
 public:
  explicit JsonObjectWriter(std::string& out) : out_(out) { out_ += '{'; }

  JsonObjectWriter& member(std::string_view key, const Json& value) {
    open(key);
    out_ += value.dump();
    return *this;
  }
  // A text, or null when there is none.
  JsonObjectWriter& text(std::string_view key, const std::optional<std::string>& value) {
    return value ? member(key, Json(*value)) : member(key, nullptr);
  }
  // A member whose value the caller writes next, straight into the output.
  std::string& raw(std::string_view key) {
    open(key);
    return out_;
  }
  void close() { out_ += '}'; }

 private:
  void open(std::string_view key) {
    if (!first_) out_ += ',';
    first_ = false;
    out_ += Json(key).dump();
    out_ += ':';
  }

  std::string& out_;
  bool first_ = true;
};

}  // namespace pelbrook
