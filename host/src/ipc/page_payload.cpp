#include "ipc/page_payload.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ipc/lone_surrogates.hpp"

namespace pelbrook {
namespace {

// Builds the value like the library's own parser (a key given twice keeps its
// last member), except for byte arrays directly below the top-level object.
class PayloadBuilder : public nlohmann::json_sax<Json> {
 public:
  Json result;
  bool failed = false;

  bool null() override { return scalar(nullptr); }
  bool boolean(bool value) override { return scalar(value); }
  bool number_integer(number_integer_t value) override {
    if (collecting_ && value >= 0 && value <= 255) return collect(static_cast<std::uint8_t>(value));
    return scalar(value);
  }
  bool number_unsigned(number_unsigned_t value) override {
    if (collecting_ && value <= 255) return collect(static_cast<std::uint8_t>(value));
    return scalar(value);
  }
  bool number_float(number_float_t value, const string_t&) override { return scalar(value); }
  bool string(string_t& value) override { return scalar(std::move(value)); }
  bool binary(binary_t& value) override { return scalar(std::move(value)); }

  bool start_object(std::size_t) override {
    if (!deeper()) return false;
    settle_bytes();
    open(Json::object());
    return true;
  }
  bool key(string_t& name) override {
    key_ = std::move(name);
    return true;
  }
  bool end_object() override {
    --depth_;
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    if (!deeper()) return false;
    settle_bytes();
    // A candidate for bytes: an array whose parent is the top-level object.
    if (stack_.size() == 1 && stack_.back()->is_object()) {
      collecting_ = true;
      bytes_.clear();
      bytes_key_ = key_;
      return true;
    }
    open(Json::array());
    return true;
  }
  bool end_array() override {
    --depth_;
    if (collecting_) {
      collecting_ = false;
      Json value = bytes_.empty() ? Json::array() : Json::binary(std::move(bytes_));
      bytes_ = {};
      (*stack_.back())[bytes_key_] = std::move(value);
      return true;
    }
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    failed = true;
    return false;
  }

 private:
  // Deeper values are refused: what works on them later (writing, comparing,
  // freeing) may recurse once per level.
  bool deeper() {
    if (++depth_ <= kMaxPayloadDepth) return true;
    failed = true;
    return false;
  }

  bool collect(std::uint8_t byte) {
    bytes_.push_back(byte);
    return true;
  }

  // Anything but a byte inside a candidate makes it an ordinary array: the
  // bytes so far become numbers and building goes on as usual.
  void settle_bytes() {
    if (!collecting_) return;
    collecting_ = false;
    Json array = Json::array();
    array.get_ref<Json::array_t&>().reserve(bytes_.size());
    for (std::uint8_t byte : bytes_) array.push_back(byte);
    bytes_ = {};
    key_ = bytes_key_;
    open(std::move(array));
  }

  bool scalar(Json value) {
    settle_bytes();
    place(std::move(value));
    return true;
  }

  Json* place(Json value) {
    if (stack_.empty()) {
      result = std::move(value);
      return &result;
    }
    Json& parent = *stack_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    Json& slot = parent[key_];
    slot = std::move(value);
    return &slot;
  }

  void open(Json container) { stack_.push_back(place(std::move(container))); }

  std::vector<Json*> stack_;
  std::size_t depth_ = 0;
  std::string key_;
  bool collecting_ = false;
  std::vector<std::uint8_t> bytes_;
  std::string bytes_key_;
};

}  // namespace

Json parse_page_payload(std::string_view text) {
  // The JSON library reads a NUL as the end of the text, so a value followed by a NUL and
  // anything at all would pass as whole. The page's JSON text never holds a raw NUL.
  if (text.find('\0') != std::string_view::npos) return nullptr;
  // Lone surrogates come from ordinary strings of the page; they are read as
  // U+FFFD rather than costing the whole call.
  const std::optional<std::string> mended = replace_lone_surrogate_escapes(text);
  if (mended) text = *mended;
  PayloadBuilder builder;
  const bool ok = Json::sax_parse(text.begin(), text.end(), &builder);
  if (!ok || builder.failed) return nullptr;
  return std::move(builder.result);
}

Json plain_json(const Json& value) {
  if (!value.is_binary()) return value;
  Json array = Json::array();
  for (std::uint8_t byte : value.get_binary()) array.push_back(byte);
  return array;
}

}  // namespace pelbrook
