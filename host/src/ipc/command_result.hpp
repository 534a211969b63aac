#pragma once
// What every native command hands back: its JSON value, or the error text that
// the page's call is rejected with.
#include <expected>
#include <string>

#include <nlohmann/json.hpp>

namespace pelbrook {

using Json = nlohmann::json;
using CommandResult = std::expected<Json, std::string>;

inline std::unexpected<std::string> fail(std::string text) { return std::unexpected(std::move(text)); }

}  // namespace pelbrook
