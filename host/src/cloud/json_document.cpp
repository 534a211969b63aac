#include "cloud/json_document.hpp"

#include <string>

#include "ipc/lone_surrogates.hpp"

namespace pelbrook {
namespace {

// Brackets outside strings, counted before parsing, since the parser itself
// and the writer recurse once per level.
bool nesting_within(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

}  // namespace

std::optional<Json> parse_json_document(std::string_view text) {
  // The library stops reading at a NUL as at the end of the text, so a
  // document followed by a NUL and anything at all would pass as whole.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  if (!nesting_within(text, kMaxJsonDepth)) return std::nullopt;
  // A lone surrogate escape is read as U+FFFD: a file holding one is still
  // the file it was, never a corrupt one.
  const std::optional<std::string> mended = replace_lone_surrogate_escapes(text);
  if (mended) text = *mended;
  Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

bool is_integer_one(const Json& value) { return value.is_number_integer() && value.get<std::int64_t>() == 1; }

std::optional<std::string> text_member(const Json& value, const char* key) {
  if (!value.is_object()) return std::nullopt;
  auto found = value.find(key);
  if (found == value.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace pelbrook
