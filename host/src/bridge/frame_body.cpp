/*
 * Turns the members or elements left after `kind` into a typed frame. The kind selects one
 * decoder, which has its fields located in the body by name or by position, checks the types it
 * depends on and then moves the values out. Error texts travel back through `std::expected`, and
 * the first fault found ends the decoding. The `id` is passed on as whatever JSON value it holds,
 * with no type check here.
 */
#include "bridge/frame_body.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "ipc/arg_reader.hpp"
#include "util/concat.hpp"

namespace pelbrook {
namespace {

std::string invalid_length(std::size_t found, std::string_view shape, std::size_t fields) {
  return concat("invalid length ", found, ", expected ", shape, " with ", fields,
                fields == 1 ? " element" : " elements");
}

// Picks the variant's fields out of the body, in declaration order: each must
// occur exactly once; other members are ignored.
template <std::size_t N>
std::expected<std::array<BodyValue*, N>, std::string> take_fields(FrameBody& body,
                                                                  const std::array<std::string_view, N>& names,
                                                                  std::string_view shape) {
  // These pointers refer into `body.values`, so the body must outlive them and its vector must not
  // grow. The decoders own their body by value, which also lets them move the values out.
  std::array<BodyValue*, N> fields{};
  if (body.array_form) {
    // Elements are matched by position, so the count must be exact: a response with three gives
    // "invalid length 3, expected struct variant Frame::Response with 2 elements".
    if (body.values.size() != N) return fail(invalid_length(body.values.size(), shape, N));
    for (std::size_t i = 0; i < N; ++i) fields[i] = &body.values[i];
    return fields;
  }
  for (BodyValue& member : body.values) {
    const auto name = std::find(names.begin(), names.end(), member.key);
    if (name == names.end()) continue;
    BodyValue*& field = fields[name - names.begin()];
    // A slot that is already filled means the name came twice. This is found while walking the
    // body, so a duplicate is reported ahead of a missing field.
    if (field) return fail(concat("duplicate field `", member.key, "` in ", shape));
    field = &member;
  }
  for (std::size_t i = 0; i < N; ++i) {
    if (!fields[i]) return fail(concat("missing field `", names[i], "` in ", shape));
  }
  return fields;
}

std::expected<std::string, std::string> text_field(Json& value) {
  if (!value.is_string()) return fail(invalid_type_text(value, "a string"));
  // Moves the text out and leaves the JSON value's string unspecified, so a field can be read this
  // way once.
  return std::move(value.get_ref<std::string&>());
}

// `error`: {"message": text} (other members ignored) or [text].
std::expected<std::string, std::string> decode_err_payload(BodyValue& error) {
  static constexpr std::string_view kShape = "struct ErrPayload";
  Json& value = error.value;
  if (value.is_array()) {
    if (value.size() != 1) return fail(invalid_length(value.size(), kShape, 1));
    return text_field(value[0]);
  }
  if (!value.is_object()) return fail(invalid_type_text(value, kShape));
  // The parsed object has kept just the last `message`, so a repeat can't be seen in `value` and
  // has to be looked up in the list recorded during reading.
  const auto& repeated = error.repeated_keys;
  if (std::find(repeated.begin(), repeated.end(), "message") != repeated.end()) {
    return fail(concat("duplicate field `message` in ", kShape));
  }
  auto message = value.find("message");
  if (message == value.end()) return fail(concat("missing field `message` in ", kShape));
  return text_field(*message);
}

std::expected<Frame, std::string> decode_response(FrameBody body) {
  static constexpr std::array<std::string_view, 2> kFields = {"id", "result"};
  auto fields = take_fields(body, kFields, "struct variant Frame::Response");
  if (!fields) return fail(fields.error());
  auto [id, result] = *fields;
  return FrameResponse{std::move(id->value), std::move(result->value)};
}

std::expected<Frame, std::string> decode_error(FrameBody body) {
  static constexpr std::array<std::string_view, 2> kFields = {"id", "error"};
  auto fields = take_fields(body, kFields, "struct variant Frame::Error");
  if (!fields) return fail(fields.error());
  auto [id, error] = *fields;
  // Runs after both fields are known to be present, so a missing `id` is reported before a
  // malformed error payload.
  auto message = decode_err_payload(*error);
  if (!message) return fail(message.error());
  return FrameError{std::move(id->value), std::move(*message)};
}

std::expected<Frame, std::string> decode_event(FrameBody body) {
  static constexpr std::array<std::string_view, 3> kFields = {"id", "event", "data"};
  auto fields = take_fields(body, kFields, "struct variant Frame::Event");
  if (!fields) return fail(fields.error());
  auto [id, event, data] = *fields;
  auto name = text_field(event->value);
  if (!name) return fail(name.error());
  return FrameEvent{std::move(id->value), std::move(*name), std::move(data->value)};
}

}  // namespace

std::expected<Frame, std::string> decode_frame_body(FrameKind kind, FrameBody body) {
  switch (kind) {
    case FrameKind::response:
      return decode_response(std::move(body));
    case FrameKind::error:
      return decode_error(std::move(body));
    case FrameKind::event:
      return decode_event(std::move(body));
  }
  // Reached just for a value outside the enumerators, since each case above returns.
  return fail("unknown frame kind");
}

}  // namespace pelbrook
