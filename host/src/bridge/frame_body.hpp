#pragma once
// The second step of decoding a frame: once the line has been read and its
// `kind` is known, the remaining members (object form) or elements (array
// form) are checked against the variant's fields.
#include <expected>
#include <string>
#include <vector>

#include "bridge/line_protocol.hpp"

namespace pelbrook {

enum class FrameKind { response, error, event };

struct BodyValue {
  std::string key;                         // empty in the array form
  Json value;                              // a repeated key inside keeps its last member
  std::vector<std::string> repeated_keys;  // keys given twice at the value's own top level
};

struct FrameBody {
  bool array_form = false;
  std::vector<BodyValue> values;  // in the order of the line
};

std::expected<Frame, std::string> decode_frame_body(FrameKind kind, FrameBody body);

}  // namespace pelbrook
