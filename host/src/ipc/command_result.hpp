#pragma once
// What every native command hands back: its JSON value, or the error text that
// the page's call is rejected with.
#include <concepts>
#include <expected>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

namespace pelbrook {

// Parsed JSON: objects keep their keys in ascending byte order and a key given
// twice keeps its last member, which is how values passing through the host
// are written out again.
using Json = nlohmann::json;

// JSON that is already written, for records whose keys come in a fixed order
// of their own rather than sorted.
struct JsonText {
  std::string text;
};

// A value on its way to the page: parsed JSON, or a record already written.
class WireJson {
 public:
  WireJson() = default;
  WireJson(JsonText text) : value_(std::move(text)) {}
  template <class T>
  requires(!std::same_as<std::remove_cvref_t<T>, WireJson> && !std::same_as<std::remove_cvref_t<T>, JsonText> &&
           std::constructible_from<Json, T>) WireJson(T&& value)
      : value_(Json(std::forward<T>(value))) {}

  // Compact JSON text. Text that is not UTF-8 throws Json::exception, or
  // becomes U+FFFD when `replace_invalid_utf8` is set.
  std::string dump(bool replace_invalid_utf8 = false) const& {
    if (const auto* text = std::get_if<JsonText>(&value_)) return text->text;
    return std::get<Json>(value_).dump(
        -1, ' ', false, replace_invalid_utf8 ? Json::error_handler_t::replace : Json::error_handler_t::strict);
  }
  // The same, moving a written record's text out rather than copying it (a
  // long list is megabytes); the value is spent afterwards.
  std::string take_dump(bool replace_invalid_utf8 = false) {
    if (auto* text = std::get_if<JsonText>(&value_)) return std::move(text->text);
    return dump(replace_invalid_utf8);
  }
  // The same, appended to `out`.
  void dump_to(std::string& out, bool replace_invalid_utf8 = false) const {
    if (const auto* text = std::get_if<JsonText>(&value_)) {
      out += text->text;
      return;
    }
    out += dump(replace_invalid_utf8);
  }
  // The parsed value, or nullptr for a record that is already written.
  const Json* json() const { return std::get_if<Json>(&value_); }
  Json* json() { return std::get_if<Json>(&value_); }
  // The value as parsed JSON, parsing a written record (tests read events so).
  Json parsed() const {
    if (const auto* text = std::get_if<JsonText>(&value_)) return Json::parse(text->text);
    return std::get<Json>(value_);
  }

 private:
  std::variant<Json, JsonText> value_;
};

using CommandResult = std::expected<WireJson, std::string>;

inline std::unexpected<std::string> fail(std::string text) { return std::unexpected(std::move(text)); }

}  // namespace pelbrook
