#include "bridge/frame_scan.hpp"

#include <charconv>

namespace pelbrook {
namespace {

// Well below the full decoder's nesting bound, so that what passes here also
// passes there.
constexpr int kMaxNesting = 100;
// Numbers that may leave the range of a double (longer ones, or ones with
// longer exponents) are declined: the full decoder writes those as null, the
// page's parser would not.
constexpr std::size_t kMaxNumberChars = 40;

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

unsigned hex_value(const char* at) {
  unsigned value = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = at[i];
    value = value * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  return value;
}

class Scanner {
 public:
  explicit Scanner(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  const char* at() const { return at_; }
  bool at_end() const { return at_ == end_; }
  bool take(char c) {
    if (at_ == end_ || *at_ != c) return false;
    ++at_;
    return true;
  }
  void space() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r')) ++at_;
  }

  // A string at the cursor; `escaped` tells whether it held any escape.
  bool string(bool& escaped) {
    escaped = false;
    if (!take('"')) return false;
    while (at_ != end_) {
      const auto c = static_cast<unsigned char>(*at_);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c != '\\') {
        ++at_;
        continue;
      }
      escaped = true;
      if (!escape()) return false;
    }
    return false;
  }

  // A member's key without escapes, its colon and the space around them.
  std::optional<std::string_view> member_key() {
    const char* start = at_;
    bool escaped;
    if (!string(escaped) || escaped) return std::nullopt;
    const std::string_view key = since(start + 1);
    space();
    if (!take(':')) return std::nullopt;
    space();
    return key.substr(0, key.size() - 1);
  }
  std::string_view since(const char* start) const {
    return std::string_view(start, static_cast<std::size_t>(at_ - start));
  }

  bool value(int nesting) {
    if (at_ == end_) return false;
    switch (*at_) {
      case '"': {
        bool escaped;
        return string(escaped);
      }
      case '{':
        return object(nesting + 1);
      case '[':
        return array(nesting + 1);
      case 't':
        return word("true");
      case 'f':
        return word("false");
      case 'n':
        return word("null");
      default:
        return number();
    }
  }

 private:
  // After a backslash: a lone surrogate is declined (the full decoder mends it).
  bool escape() {
    ++at_;
    if (at_ == end_) return false;
    const char kind = *at_++;
    switch (kind) {
      case '"':
      case '\\':
      case '/':
      case 'b':
      case 'f':
      case 'n':
      case 'r':
      case 't':
        return true;
      case 'u': {
        const auto unit = code_unit();
        if (!unit) return false;
        if (*unit >= 0xDC00 && *unit <= 0xDFFF) return false;
        if (*unit < 0xD800 || *unit > 0xDBFF) return true;
        if (!take('\\') || !take('u')) return false;
        const auto low = code_unit();
        return low && *low >= 0xDC00 && *low <= 0xDFFF;
      }
      default:
        return false;
    }
  }

  std::optional<unsigned> code_unit() {
    if (end_ - at_ < 4) return std::nullopt;
    for (int i = 0; i < 4; ++i) {
      if (!is_hex(at_[i])) return std::nullopt;
    }
    const unsigned unit = hex_value(at_);
    at_ += 4;
    return unit;
  }

  bool word(std::string_view text) {
    if (static_cast<std::size_t>(end_ - at_) < text.size() || std::string_view(at_, text.size()) != text) return false;
    at_ += text.size();
    return true;
  }

  bool digits() {
    const char* first = at_;
    while (at_ != end_ && *at_ >= '0' && *at_ <= '9') ++at_;
    return at_ != first;
  }

  bool number() {
    const char* first = at_;
    take('-');
    if (take('0')) {
    } else if (at_ == end_ || *at_ < '1' || *at_ > '9' || !digits()) {
      return false;
    }
    if (take('.') && !digits()) return false;
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      ++at_;
      if (!take('+')) take('-');
      const char* exponent = at_;
      // Two digits keep even the longest number taken here inside a double.
      if (!digits() || at_ - exponent > 2) return false;
    }
    return static_cast<std::size_t>(at_ - first) <= kMaxNumberChars;
  }

  bool object(int nesting) {
    if (nesting > kMaxNesting) return false;
    ++at_;
    space();
    if (take('}')) return true;
    for (;;) {
      bool escaped;
      if (!string(escaped)) return false;
      space();
      if (!take(':')) return false;
      space();
      if (!value(nesting)) return false;
      space();
      if (take('}')) return true;
      if (!take(',')) return false;
      space();
    }
  }

  bool array(int nesting) {
    if (nesting > kMaxNesting) return false;
    ++at_;
    space();
    if (take(']')) return true;
    for (;;) {
      if (!value(nesting)) return false;
      space();
      if (take(']')) return true;
      if (!take(',')) return false;
      space();
    }
  }

  const char* at_;
  const char* end_;
};

}  // namespace

std::optional<JsonText> event_line_payload(std::string_view line) {
  Scanner scan(line);
  scan.space();
  if (!scan.take('{')) return std::nullopt;
  bool is_event = false;
  std::string_view id, event, data;
  scan.space();
  if (scan.take('}')) return std::nullopt;
  for (;;) {
    const auto key = scan.member_key();
    if (!key) return std::nullopt;
    const char* value_start = scan.at();
    if (*key == "kind") {
      // A second `kind`, or one that names another variant, is for the full decoder.
      bool escaped;
      if (is_event || !scan.string(escaped) || escaped || scan.since(value_start) != "\"event\"") return std::nullopt;
      is_event = true;
    } else {
      const bool text = *key == "event";
      if (text && (scan.at_end() || *scan.at() != '"')) return std::nullopt;
      if (!scan.value(1)) return std::nullopt;
      const std::string_view span = scan.since(value_start);
      std::string_view* field = *key == "id" ? &id : text ? &event : *key == "data" ? &data : nullptr;
      if (field) {
        if (!field->empty()) return std::nullopt;
        *field = span;
      }
    }
    scan.space();
    if (scan.take('}')) break;
    if (!scan.take(',')) return std::nullopt;
    scan.space();
  }
  scan.space();
  if (!scan.at_end() || !is_event || id.empty() || event.empty() || data.empty()) return std::nullopt;

  static constexpr std::string_view kHead = "{\"request_id\":", kEvent = ",\"event\":", kData = ",\"data\":";
  JsonText payload;
  std::string& text = payload.text;
  text.reserve(kHead.size() + id.size() + kEvent.size() + event.size() + kData.size() + data.size() + 1);
  text.append(kHead).append(id).append(kEvent).append(event).append(kData).append(data).push_back('}');
  return payload;
}

std::optional<std::uint64_t> reply_id_of_head(std::string_view head) {
  Scanner scan(head);
  scan.space();
  if (!scan.take('{')) return std::nullopt;
  // Members after the `id` are read as far as the head goes, for a `kind`
  // that comes later; the cut ends the search with the id found.
  std::optional<std::uint64_t> id;
  for (;;) {
    scan.space();
    const auto key = scan.member_key();
    if (!key) return id;
    const char* value_start = scan.at();
    if (!scan.value(1)) return id;
    const std::string_view value = scan.since(value_start);
    if (*key == "kind" && value != "\"response\"" && value != "\"error\"") return std::nullopt;
    if (*key == "id" && !id) {
      // Digits that reach the cut may have been cut themselves.
      if (scan.at_end()) return std::nullopt;
      std::uint64_t number = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
      if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
      id = number;
    }
    scan.space();
    if (!scan.take(',')) return id;
  }
}

}  // namespace pelbrook
