/*
 * Turns one member of the payload into a typed value or a rejection text. Every reader starts with
 * `lookup`, which tells a bytes payload, an absent key and a found member apart; the reader then
 * decides whether absent or null is an error. The first problem ends the read, and its text is
 * wrapped by `invalid` with the key and command. The reader keeps a reference to the payload, so
 * the payload must outlive it.
 */
#include "ipc/arg_reader.hpp"

#include "ipc/page_payload.hpp"

#include <charconv>
#include "util/concat.hpp"

namespace pelbrook {
namespace {

std::string float_text(double value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  // The "n" keeps "inf" and "nan" from gaining a ".0".
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";  // 1 -> "1.0", as a float reads
  // Drops the plus sign of an exponent: 1e+20 becomes 1e20.
  if (auto plus = text.find("e+"); plus != std::string::npos) text.erase(plus + 1, 1);
  return text;
}

}  // namespace

std::string describe_json_value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return concat("boolean `", value.get<bool>(), "`");
    case Json::value_t::number_integer:
      return concat("integer `", value.get<std::int64_t>(), "`");
    case Json::value_t::number_unsigned:
      return concat("integer `", value.get<std::uint64_t>(), "`");
    case Json::value_t::number_float:
      return concat("floating point `", float_text(value.get<double>()), "`");
    case Json::value_t::string:
      // Dumping the text as JSON adds the quotes and escapes, so a"b is shown as "a\"b".
      return concat("string ", Json(value.get<std::string>()).dump());
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:  // a byte string stands for an array of numbers
      return "sequence";
  }
}

// A 7 where a text is wanted gives: invalid type: integer `7`, expected a string.
std::string invalid_type_text(const Json& found, std::string_view expected) {
  return concat("invalid type: ", describe_json_value(found), ", expected ", expected);
}

std::string ArgReader::invalid(std::string_view key, std::string_view inner) const {
  return concat("invalid args `", key, "` for command `", command_, "`: ", inner);
}

// For key `id` of command `open` the whole text is: invalid args `id` for command `open`: command
// open missing required key id.
std::string ArgReader::missing(std::string_view key) const {
  return invalid(key, concat("command ", command_, " missing required key ", key));
}

// The pointer leads into the payload and is not a copy. A bytes payload fails here even for
// optional keys, whereas a JSON payload without the key succeeds with nullptr.
ArgResult<const Json*> ArgReader::lookup(std::string_view key) const {
  if (std::holds_alternative<RawBytes>(payload_)) {
    return fail(invalid(key, concat("command ", command_, " expected a value for key ", key,
                                    " but the IPC call used a bytes payload")));
  }
  const Json& body = std::get<Json>(payload_);
  if (!body.is_object()) return nullptr;  // a payload that is not an object has no keys
  auto found = body.find(key);
  return found == body.end() ? nullptr : &*found;
}

// `value` is the look-up's outcome, `*value` the pointer and `**value` the JSON. A key given as
// null is not missing: it fails as the wrong type.
ArgResult<std::string> ArgReader::text(std::string_view key) const {
  auto value = lookup(key);
  if (!value) return fail(value.error());
  if (*value == nullptr) return fail(missing(key));
  if (!(*value)->is_string()) return fail(invalid(key, invalid_type_text(**value, "a string")));
  return (*value)->get<std::string>();
}

ArgResult<std::optional<std::string>> ArgReader::optional_text(std::string_view key) const {
  auto value = lookup(key);
  if (!value) return fail(value.error());
  if (*value == nullptr || (*value)->is_null()) return std::nullopt;
  if (!(*value)->is_string()) return fail(invalid(key, invalid_type_text(**value, "a string")));
  return (*value)->get<std::string>();
}

// An empty array gives an empty list, not none, and a single item that is no string rejects the
// whole list.
ArgResult<std::optional<std::vector<std::string>>> ArgReader::optional_text_list(std::string_view key) const {
  auto value = lookup(key);
  if (!value) return fail(value.error());
  if (*value == nullptr || (*value)->is_null()) return std::nullopt;
  if ((*value)->is_binary()) {  // numbers, and never empty: the first one is the wrong type
    return fail(invalid(key, invalid_type_text(Json((*value)->get_binary().front()), "a string")));
  }
  if (!(*value)->is_array()) return fail(invalid(key, invalid_type_text(**value, "a sequence")));
  std::vector<std::string> items;
  items.reserve((*value)->size());
  for (const Json& item : **value) {
    if (!item.is_string()) return fail(invalid(key, invalid_type_text(item, "a string")));
    items.push_back(item.get<std::string>());
  }
  return items;
}

// No type is refused here, so the look-up is the one step that can fail.
ArgResult<std::optional<Json>> ArgReader::optional_any(std::string_view key) const {
  auto value = lookup(key);
  if (!value) return fail(value.error());
  if (*value == nullptr || (*value)->is_null()) return std::nullopt;
  return plain_json(**value);
}

ArgResult<std::vector<std::uint8_t>> ArgReader::byte_array(std::string_view key) const {
  auto value = lookup(key);
  if (!value) return fail(value.error());
  if (*value == nullptr) return fail(missing(key));
  const Json& array = **value;
  // A byte string needs no range check, since its elements are bytes already.
  if (array.is_binary()) return std::vector<std::uint8_t>(array.get_binary());
  if (!array.is_array()) return fail(invalid(key, invalid_type_text(array, "a sequence")));
  std::vector<std::uint8_t> bytes;
  bytes.reserve(array.size());
  for (const Json& item : array) {
    // Must come before the signed test, which is true for unsigned numbers too:
    // 18446744073709551615 read as signed would turn into -1 and be reported as that.
    if (item.is_number_unsigned()) {
      auto number = item.get<std::uint64_t>();
      if (number > 255) return fail(invalid(key, concat("invalid value: integer `", number, "`, expected u8")));
      bytes.push_back(static_cast<std::uint8_t>(number));
    } else if (item.is_number_integer()) {
      // Parsed negatives land here, so -1 is refused by value; a number from 0 to 255 that is
      // stored as signed still passes.
      auto number = item.get<std::int64_t>();
      if (number < 0 || number > 255) {
        return fail(invalid(key, concat("invalid value: integer `", number, "`, expected u8")));
      }
      bytes.push_back(static_cast<std::uint8_t>(number));
    } else {
      // Floats are refused even when whole: 1.0 gives "invalid type: floating point `1.0`,
      // expected u8".
      return fail(invalid(key, invalid_type_text(item, "u8")));
    }
  }
  return bytes;
}

}  // namespace pelbrook
