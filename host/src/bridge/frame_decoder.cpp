// Reads one output line as a frame. The JSON reader reports each token as it
// goes (SAX), so faults in the text itself (syntax, the `kind` member, the
// shape of the whole frame, nesting depth, trailing characters) are caught at
// the place they occur and reported with it; the body is checked afterwards.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

#include "bridge/frame_body.hpp"
#include "bridge/line_protocol.hpp"
#include "bridge/lone_surrogates.hpp"
#include "ipc/arg_reader.hpp"
#include "util/concat.hpp"

namespace pelbrook {
namespace {

// Deeper lines are refused before they can cost much to build or to free.
constexpr std::size_t kMaxDepth = 127;

// Walks the line for the JSON reader and remembers how far it has read, which
// is where a fault is reported.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator(const char* at, const char** furthest) : at_(at), furthest_(furthest) {}
  reference operator*() const { return *at_; }
  CountingIterator& operator++() {
    if (++at_ > *furthest_) *furthest_ = at_;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator& other) const { return at_ == other.at_; }

 private:
  const char* at_;
  const char** furthest_;
};

// The JSON reader's own message without its "[json.exception…]" and position prefix.
std::string reader_reason(const nlohmann::detail::exception& error) {
  std::string_view text = error.what();
  if (auto bracket = text.find("] "); bracket != std::string_view::npos) text.remove_prefix(bracket + 2);
  if (text.starts_with("parse error")) {
    if (auto colon = text.find(": "); colon != std::string_view::npos) text.remove_prefix(colon + 2);
  }
  return std::string(text);
}

class FrameReader {
 public:
  FrameReader(const char* begin, const char* const* furthest) : begin_(begin), furthest_(furthest) {}

  // The JSON reader's events.
  bool null() { return scalar(Json(nullptr)); }
  bool boolean(bool value) { return scalar(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return scalar(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return scalar(Json(value)); }
  bool number_float(Json::number_float_t value, const std::string&) { return scalar(Json(value)); }
  bool string(std::string& value) { return scalar(Json(std::move(value))); }
  bool binary(Json::binary_t&) { return true; }  // the text reader never gives binary values
  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(std::string& name);
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error);

  std::expected<Frame, std::string> finish();

 private:
  enum class Form { none, object, array };

  bool scalar(Json value);
  bool open(Json container);
  bool close();
  bool read_kind(const Json& value);
  bool expecting_kind() const {
    return depth_ == 1 && (form_ == Form::object ? kind_next_ : (form_ == Form::array && !kind_));
  }
  // Where the next value of the body value under construction goes.
  Json* place(Json value);
  void finish_body_value();
  bool reject(std::string reason);
  std::string at_position(std::string_view reason) const;

  const char* begin_;
  const char* const* furthest_;
  std::size_t depth_ = 0;  // open arrays and objects, the frame's own included
  Form form_ = Form::none;
  std::optional<FrameKind> kind_;
  bool kind_next_ = false;
  std::string member_key_;   // object form: the key of the member being read
  Json building_;            // the body value being read
  std::vector<Json*> open_;  // its open arrays and objects, innermost last
  Json* element_ = nullptr;  // the member slot a key has opened in the innermost object
  std::vector<std::string> repeated_;
  FrameBody body_;
  std::optional<std::string> error_;
  bool trailing_ = false;
};

std::string FrameReader::at_position(std::string_view reason) const {
  const std::string_view read(begin_, static_cast<std::size_t>(*furthest_ - begin_));
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(read.begin(), read.end(), '\n'));
  const std::size_t line_start = read.rfind('\n') == std::string_view::npos ? 0 : read.rfind('\n') + 1;
  return concat(reason, " at line ", line, " column ", read.size() - line_start);
}

bool FrameReader::reject(std::string reason) {
  error_ = at_position(reason);
  return false;
}

bool FrameReader::read_kind(const Json& value) {
  kind_next_ = false;
  if (!value.is_string()) return reject(invalid_type_text(value, "variant identifier"));
  const auto& name = value.get_ref<const std::string&>();
  if (name == "response")
    kind_ = FrameKind::response;
  else if (name == "error")
    kind_ = FrameKind::error;
  else if (name == "event")
    kind_ = FrameKind::event;
  else
    return reject(concat("unknown variant `", name, "`, expected one of `response`, `error`, `event`"));
  return true;
}

bool FrameReader::key(std::string& name) {
  if (depth_ == 1) {
    if (name == "kind") {
      if (kind_) return reject("duplicate field `kind` in internally tagged enum Frame");
      kind_next_ = true;
    } else {
      member_key_ = std::move(name);
    }
    return true;
  }
  Json& object = *open_.back();
  if (open_.size() == 1 && object.contains(name)) repeated_.push_back(name);
  element_ = &object[std::move(name)];
  return true;
}

Json* FrameReader::place(Json value) {
  if (open_.empty()) {
    building_ = std::move(value);
    return &building_;
  }
  Json& parent = *open_.back();
  if (parent.is_array()) {
    parent.push_back(std::move(value));
    return &parent.back();
  }
  *element_ = std::move(value);
  return element_;
}

void FrameReader::finish_body_value() {
  body_.values.push_back(
      {form_ == Form::object ? std::move(member_key_) : std::string(), std::move(building_), std::move(repeated_)});
  building_ = Json();
  repeated_.clear();
}

bool FrameReader::scalar(Json value) {
  if (depth_ == 0) return reject(invalid_type_text(value, "internally tagged enum Frame"));
  if (expecting_kind()) return read_kind(value);
  place(std::move(value));
  if (open_.empty()) finish_body_value();
  return true;
}

bool FrameReader::open(Json container) {
  if (depth_ + 1 > kMaxDepth) return reject("recursion limit exceeded");
  if (depth_ == 0) {
    form_ = container.is_object() ? Form::object : Form::array;
    body_.array_form = form_ == Form::array;
    ++depth_;
    return true;
  }
  if (expecting_kind()) return read_kind(container);
  open_.push_back(place(std::move(container)));
  ++depth_;
  return true;
}

bool FrameReader::close() {
  --depth_;
  if (depth_ == 0) {
    return kind_ ? true : reject("missing field `kind` in internally tagged enum Frame");
  }
  open_.pop_back();
  if (open_.empty()) finish_body_value();
  return true;
}

bool FrameReader::parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
  if (form_ != Form::none && depth_ == 0) {
    trailing_ = true;
    error_ = at_position("trailing characters");
  } else {
    error_ = at_position(reader_reason(error));
  }
  return false;
}

std::expected<Frame, std::string> FrameReader::finish() {
  if (error_ && !trailing_) return fail(std::move(*error_));
  // The body is judged before what follows it, as a reader that stops at the
  // end of the value would.
  auto frame = decode_frame_body(*kind_, std::move(body_));
  if (!frame) return frame;
  if (trailing_) return fail(std::move(*error_));
  return frame;
}

std::expected<Frame, std::string> read_frame(std::string_view line) {
  const char* furthest = line.data();
  FrameReader reader(line.data(), &furthest);
  CountingIterator first(line.data(), &furthest);
  CountingIterator last(line.data() + line.size(), &furthest);
  Json::sax_parse(first, last, &reader);
  return reader.finish();
}

}  // namespace

std::expected<Frame, std::string> deserialize_frame(std::string_view line) {
  // JSON text holds no raw NUL anywhere; the reader below would stop at one
  // and take what follows for the end of the line.
  if (const auto nul = line.find('\0'); nul != std::string_view::npos) {
    return std::unexpected(concat("invalid character NUL at line 1 column ", nul + 1));
  }
  if (const std::optional<std::string> mended = mend_lone_surrogates(line)) return read_frame(*mended);
  return read_frame(line);
}

}  // namespace pelbrook
