#pragma once
// Large stored JSON written back out without a full parse: the document is
// read into an outline whose strings and numbers stay spans of the source,
// and written out compact with every object's keys in ascending byte order,
// which is exactly the text that parsing it into Json and dumping that gives.
// Long strings, already in the form the writer would give them, are copied as
// they stand instead of being decoded and escaped again character by character.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace pelbrook {

using Json = nlohmann::json;

struct JsonOutline {
  enum class Kind { Scalar, Object, Array };
  Kind kind = Kind::Scalar;
  std::string_view source;  // the value's own text in the document
  std::string rewritten;    // a scalar's written form when it differs from `source`
  bool has_rewrite = false;
  // An object's keys (decoded, ascending, each once: the last member kept)
  // beside their values; an array's items.
  std::vector<std::string> keys;
  std::vector<JsonOutline> children;
  // Of the document: its `source` already is the written form (compact, keys
  // ascending and each once, every scalar as Json writes it), so writing it
  // out again would give the same bytes.
  bool source_is_written = false;

  // The value itself, parsed (meant for small members).
  Json parsed() const;
};

// The outline of one JSON document (white space around it allowed), or
// nullopt when the text is not one, nests deeper than kMaxJsonDepth, or holds
// a number Json cannot hold: the callers then take the full parser's answer.
std::optional<JsonOutline> read_json_outline(std::string_view text);

// Appends the compact text of `value`, keys sorted.
void write_sorted_json(const JsonOutline& value, std::string& out);

}  // namespace pelbrook
