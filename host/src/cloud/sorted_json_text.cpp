/*
 * Reads a JSON text in one pass into a tree of outlines and writes such a tree back with sorted
 * keys and no spacing. A scalar keeps its source text unless Json might spell it differently; then
 * Json parses and writes it, and that spelling is stored beside the source. One flag, written_,
 * starts true, is cleared by whatever may differ from the written form, and is handed out with the
 * finished document. The depth limit applied while reading also bounds the recursion of the
 * writer.
 */
#include "cloud/sorted_json_text.hpp"

#include <algorithm>
#include <functional>

#include "cloud/json_depth.hpp"
#include "cloud/plain_text_run.hpp"

namespace pelbrook {
namespace {

using Byte = unsigned char;

// The length of the well-formed UTF-8 sequence that starts with a byte of
// 0x80 or more, or 0: no overlong forms, no surrogates, nothing past U+10FFFF.
std::size_t utf8_sequence(const Byte* at, const Byte* end) {
  // The length is tested before the byte is read, so a sequence cut off by the end of the text
  // counts as malformed.
  auto follows = [&](std::size_t i, Byte low = 0x80, Byte high = 0xBF) {
    return static_cast<std::size_t>(end - at) > i && at[i] >= low && at[i] <= high;
  };
  const Byte lead = at[0];
  if (lead >= 0xC2 && lead <= 0xDF) return follows(1) ? 2 : 0;
  if (lead == 0xE0) return follows(1, 0xA0) && follows(2) ? 3 : 0;
  if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) return follows(1) && follows(2) ? 3 : 0;
  // The lower ceiling keeps surrogates out: ED A0 80 would be U+D800.
  if (lead == 0xED) return follows(1, 0x80, 0x9F) && follows(2) ? 3 : 0;
  if (lead == 0xF0) return follows(1, 0x90) && follows(2) && follows(3) ? 4 : 0;
  if (lead >= 0xF1 && lead <= 0xF3) return follows(1) && follows(2) && follows(3) ? 4 : 0;
  // F4 90 80 80 would be U+110000, one past the last code point.
  if (lead == 0xF4) return follows(1, 0x80, 0x8F) && follows(2) && follows(3) ? 4 : 0;
  return 0;
}

int hex_digit(Byte c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;  // upper case is never what Json writes
}

// After a backslash: the length of an escape exactly as Json writes it (the
// short forms, and \u00xx in lower case for the other control characters), or 0.
std::size_t written_escape(const Byte* at, const Byte* end) {
  // The first byte is read without a bounds test; scan_string has made sure that one follows the
  // backslash. An escaped slash gets 0, as Json writes the slash bare.
  switch (*at) {
    case '"':
    case '\\':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
      return 1;
    case 'u': {
      if (end - at < 5 || at[1] != '0' || at[2] != '0') return 0;
      const int high = hex_digit(at[3]);
      const int low = hex_digit(at[4]);
      if (high < 0 || high > 1 || low < 0) return 0;
      const int code = high * 16 + low;
      return code == 0x08 || code == 0x09 || code == 0x0A || code == 0x0C || code == 0x0D ? 0 : 5;
    }
    default:
      return 0;
  }
}

bool is_space(Byte c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A string's written form: the text between its quotes when that needs no
// escape, else Json's own.
void write_key(const std::string& key, std::string& out) {
  // Bytes from 0x80 up pass unexamined, because read_key lets a key through only as well-formed
  // UTF-8.
  const bool plain = std::all_of(key.begin(), key.end(), [](char c) {
    const auto b = static_cast<Byte>(c);
    return b >= 0x20 && b != '"' && b != '\\';
  });
  if (!plain) {
    out.append(Json(key).dump());
    return;
  }
  out.push_back('"');
  out.append(key);
  out.push_back('"');
}

// A recursive-descent reader for one document. Each reading method expects at_ on the first byte
// of its token and on success leaves it just past the last; after a false result the whole reading
// is given up, so neither position nor output matters.
class OutlineReader {
 public:
  explicit OutlineReader(std::string_view text)
      : at_(reinterpret_cast<const Byte*>(text.data())), end_(at_ + text.size()) {}

  std::optional<JsonOutline> document() {
    while (at_ < end_ && is_space(*at_)) ++at_;  // space around the document is no part of its source
    JsonOutline value;
    // The outermost container gets depth 1, so kMaxJsonDepth nested containers are accepted and
    // one more is refused.
    if (!read_value(value, 0)) return std::nullopt;
    while (at_ < end_ && is_space(*at_)) ++at_;
    if (at_ != end_) return std::nullopt;
    value.source_is_written = written_;
    return value;
  }

 private:
  std::string_view span(const Byte* from) const {
    return {reinterpret_cast<const char*>(from), static_cast<std::size_t>(at_ - from)};
  }

  // For space between tokens, which the written form lacks: "[1, 2]" is written as "[1,2]".
  void skip_space() {
    if (at_ == end_ || !is_space(*at_)) return;
    written_ = false;
    while (at_ < end_ && is_space(*at_)) ++at_;
  }

  bool read_value(JsonOutline& out, int depth) {
    if (at_ == end_) return false;
    const Byte* start = at_;
    bool ok = false;
    switch (*at_) {
      case '{':
        ok = read_object(out, depth + 1);
        break;
      case '[':
        ok = read_array(out, depth + 1);
        break;
      case '"':
        ok = read_string(out);
        break;
      case 't':
        ok = read_word("true");
        break;
      case 'f':
        ok = read_word("false");
        break;
      case 'n':
        ok = read_word("null");
        break;
      default:
        ok = read_number(out);
        break;
    }
    out.source = span(start);
    return ok;
  }

  // Only the word itself is compared. In "truex" the x is left over, and the caller rejects it
  // when it looks for a comma, a closing bracket or the end.
  bool read_word(std::string_view word) {
    if (static_cast<std::size_t>(end_ - at_) < word.size()) return false;
    if (std::string_view(reinterpret_cast<const char*>(at_), word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  // From the opening quote past the closing one. `as_written` tells whether
  // the source already is Json's written form, `plain` whether it holds no escape.
  bool scan_string(bool& as_written, bool& plain) {
    ++at_;
    as_written = true;
    plain = true;
    for (;;) {
      at_ = skip_plain_text(at_, end_);
      if (at_ == end_) return false;
      const Byte c = *at_;
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c == '\\') {
        plain = false;
        if (end_ - at_ < 2) return false;
        if (const std::size_t length = written_escape(at_ + 1, end_)) {
          at_ += 1 + length;
        } else {
          as_written = false;  // Json decides whether it is valid at all
          at_ += 2;
        }
        continue;
      }
      if (c < 0x20) return false;  // a raw control character is never valid
      if (const std::size_t length = utf8_sequence(at_, end_)) {
        at_ += length;
      } else {
        // A malformed byte does not end the scan. The cleared flag sends the whole string to Json,
        // which refuses invalid UTF-8.
        as_written = false;
        ++at_;
      }
    }
  }

  // A scalar whose source may not be its written form: Json parses and writes it.
  bool rewrite(JsonOutline& out) {
    // The source must be set before this call. 1.50 comes back as 1.5 and clears written_, while
    // 1.5 comes back unchanged and leaves it alone.
    Json value = Json::parse(out.source, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return false;
    out.rewritten = value.dump();
    out.has_rewrite = true;
    if (out.rewritten != out.source) written_ = false;
    return true;
  }

  bool read_string(JsonOutline& out) {
    const Byte* start = at_;
    bool as_written = false;
    bool plain = false;
    if (!scan_string(as_written, plain)) return false;
    out.source = span(start);
    return as_written || rewrite(out);
  }

  bool read_key(std::string& key) {
    const Byte* start = at_;
    bool as_written = false;
    bool plain = false;
    if (!scan_string(as_written, plain)) return false;
    const std::string_view token = span(start);
    // Both flags are needed: an escape may be just as Json writes it, yet the key's value is the
    // decoded character, not the source text.
    if (plain && as_written) {
      key.assign(token.substr(1, token.size() - 2));
      return true;
    }
    // Cleared for any key with an escape, even one that Json would spell the same way, so a false
    // flag does not prove a difference.
    written_ = false;
    Json decoded = Json::parse(token, nullptr, /*allow_exceptions=*/false);
    if (!decoded.is_string()) return false;
    key = decoded.get<std::string>();
    return true;
  }

  bool read_digits() {
    const Byte* start = at_;
    while (at_ < end_ && *at_ >= '0' && *at_ <= '9') ++at_;
    // At least one digit is required, which is what refuses "1." and "1e".
    return at_ != start;
  }

  bool read_number(JsonOutline& out) {
    const Byte* start = at_;
    const bool negative = *at_ == '-';
    if (negative) ++at_;
    if (at_ == end_) return false;
    // Nothing more is taken after a leading zero: 012 is read as 0, and the leftover 12 fails in
    // the caller.
    if (*at_ == '0') {
      ++at_;
    } else if (*at_ >= '1' && *at_ <= '9') {
      read_digits();
    } else {
      return false;
    }
    bool integer = true;
    if (at_ < end_ && *at_ == '.') {
      integer = false;
      ++at_;
      if (!read_digits()) return false;
    }
    if (at_ < end_ && (*at_ == 'e' || *at_ == 'E')) {
      integer = false;
      ++at_;
      if (at_ < end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (!read_digits()) return false;
    }
    out.source = span(start);
    // Integers that Json keeps exactly as written: within 64 bits, and not -0.
    const std::size_t digits = out.source.size() - (negative ? 1 : 0);
    // Nineteen digits stay below 2^64 (about 1.8e19), and eighteen after a minus stay within the
    // signed range (about 9.2e18). Longer integers may still fit, but Json settles that.
    if (integer && digits <= (negative ? 18u : 19u) && out.source != "-0") return true;
    return rewrite(out);
  }

  bool read_object(JsonOutline& out, int depth) {
    if (depth > kMaxJsonDepth) return false;
    out.kind = JsonOutline::Kind::Object;
    ++at_;
    skip_space();
    if (at_ < end_ && *at_ == '}') {
      ++at_;
      return true;
    }
    for (;;) {
      // Reached again after each comma, so a trailing comma as in {"a":1,} is refused.
      if (at_ == end_ || *at_ != '"') return false;
      std::string key;
      if (!read_key(key)) return false;
      skip_space();
      if (at_ == end_ || *at_ != ':') return false;
      ++at_;
      skip_space();
      JsonOutline value;
      if (!read_value(value, depth)) return false;
      // Key and value are added together, so keys[i] belongs to children[i]; sorting and writing
      // depend on it.
      out.keys.push_back(std::move(key));
      out.children.push_back(std::move(value));
      skip_space();
      if (at_ == end_) return false;
      if (*at_ == '}') {
        ++at_;
        break;
      }
      if (*at_ != ',') return false;
      ++at_;
      skip_space();
    }
    keep_sorted_members(out);
    return true;
  }

  // Ascending keys, and of a key given twice the last member, as Json keeps them.
  void keep_sorted_members(JsonOutline& out) {
    // Finding no neighbours that are equal or descending proves the keys strictly ascending, so
    // duplicates that stand apart are noticed too.
    if (std::adjacent_find(out.keys.begin(), out.keys.end(), std::greater_equal<>()) == out.keys.end()) return;
    written_ = false;
    std::vector<std::size_t> order(out.keys.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The sort must be stable, so that equal keys stay in source order and the last of them is the
    // latest. Keys b, a, b give the order 1, 0, 2; entry 0 is dropped and a and the second b
    // remain.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return out.keys[a] < out.keys[b]; });
    std::vector<std::string> keys;
    std::vector<JsonOutline> values;
    for (std::size_t i = 0; i < order.size(); ++i) {
      // Looks only at this key and the next, neither of them moved out yet, since a key is moved
      // only in its own turn.
      if (i + 1 < order.size() && out.keys[order[i + 1]] == out.keys[order[i]]) continue;
      keys.push_back(std::move(out.keys[order[i]]));
      values.push_back(std::move(out.children[order[i]]));
    }
    out.keys = std::move(keys);
    out.children = std::move(values);
  }

  bool read_array(JsonOutline& out, int depth) {
    if (depth > kMaxJsonDepth) return false;
    out.kind = JsonOutline::Kind::Array;
    ++at_;
    skip_space();
    if (at_ < end_ && *at_ == ']') {
      ++at_;
      return true;
    }
    for (;;) {
      JsonOutline item;
      // After a comma this meets the bracket of "[1,]", which starts no value, so the array is
      // refused.
      if (!read_value(item, depth)) return false;
      out.children.push_back(std::move(item));
      skip_space();
      if (at_ == end_) return false;
      if (*at_ == ']') {
        ++at_;
        return true;
      }
      if (*at_ != ',') return false;
      ++at_;
      skip_space();
    }
  }

  // Declared before end_, which the constructor computes from it; members are initialised in the
  // order of declaration.
  const Byte* at_;
  const Byte* end_;
  bool written_ = true;  // nothing read so far differs from its written form
};

}  // namespace

// Parses the source afresh on each call, so a caller that needs the value repeatedly should keep
// it.
Json JsonOutline::parsed() const { return Json::parse(source, nullptr, /*allow_exceptions=*/false); }

std::optional<JsonOutline> read_json_outline(std::string_view text) { return OutlineReader(text).document(); }

// Appends to the text already in out and never clears it, which is what lets the recursion build
// one string.
void write_sorted_json(const JsonOutline& value, std::string& out) {
  switch (value.kind) {
    case JsonOutline::Kind::Scalar:
      out.append(value.has_rewrite ? std::string_view(value.rewritten) : value.source);
      return;
    case JsonOutline::Kind::Array:
      out.push_back('[');
      for (std::size_t i = 0; i < value.children.size(); ++i) {
        if (i) out.push_back(',');
        write_sorted_json(value.children[i], out);
      }
      out.push_back(']');
      return;
    case JsonOutline::Kind::Object:
      out.push_back('{');
      for (std::size_t i = 0; i < value.children.size(); ++i) {
        if (i) out.push_back(',');
        write_key(value.keys[i], out);
        out.push_back(':');
        write_sorted_json(value.children[i], out);
      }
      out.push_back('}');
      return;
  }
}

}  // namespace pelbrook
