#pragma once
// The named arguments of one plugin call, read one key at a time with the
// same rejection texts as the native commands' arguments.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ipc/arg_reader.hpp"
#include "ipc/payload.hpp"

namespace pelbrook {

class PluginArgs {
 public:
  // `key` is the full "plugin:<namespace>|<command>"; texts name the command alone.
  PluginArgs(std::string_view key, Payload payload);

  const std::string& command() const { return command_; }

  ArgResult<std::string> text(std::string_view key) const { return reader().text(key); }
  ArgResult<std::optional<std::string>> optional_text(std::string_view key) const {
    return reader().optional_text(key);
  }
  // Absent and null both give none.
  ArgResult<std::optional<Json>> optional_any(std::string_view key) const { return reader().optional_any(key); }
  // Any JSON value, null included; only an absent key fails.
  ArgResult<Json> any(std::string_view key) const;
  // A resource id: a whole number of at least zero.
  ArgResult<std::uint64_t> resource_id(std::string_view key) const;

 private:
  ArgReader reader() const { return ArgReader(command_, payload_); }
  ArgResult<const Json*> member(std::string_view key) const;
  std::string invalid(std::string_view key, std::string_view inner) const;

  std::string command_;
  Payload payload_;
};

}  // namespace pelbrook
