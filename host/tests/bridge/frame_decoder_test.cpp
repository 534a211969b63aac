/*
 * Feeds single lines from the worker to deserialize_frame and compares the outcome as text.
 * describe turns a decoded frame or a rejection into one string, so that a table row needs just
 * the input line and the expected string. The tests cover the accepted forms, the wording and
 * position of faults, lone surrogates and the nesting limit. The last one passes the decoded id on
 * to request_id_of, which decides whether it can name a request.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "bridge/line_protocol.hpp"

namespace pelbrook {
namespace {

// One line per frame, in a form a table can hold.
std::string describe(const std::expected<Frame, std::string>& decoded) {
  // The error is handled first because the visit below dereferences `decoded`, which is valid only
  // when it holds a frame.
  if (!decoded) return "rejected: " + decoded.error();
  return std::visit(
      [](const auto& frame) -> std::string {
        using Kind = std::decay_t<decltype(frame)>;
        // The frame types have different members, so the choice must be made by if constexpr; with
        // a plain if, each branch would have to compile for every type.
        if constexpr (std::is_same_v<Kind, FrameResponse>) {
          // The id is a JSON value and is dumped as one, so a string id shows its quotes:
          // id="run-1" against id=7.
          return "response id=" + frame.id.dump() + " result=" + frame.result.dump();
        } else if constexpr (std::is_same_v<Kind, FrameError>) {
          // The message is a plain string and is added without quotes or escapes.
          return "error id=" + frame.id.dump() + " message=" + frame.message;
        } else {
          return "event id=" + frame.id.dump() + " event=" + frame.event + " data=" + frame.data.dump();
        }
      },
      *decoded);
}

struct Case {
  std::string line;
  std::string expected;
};

// In the object form the keys may come in any order, even with `kind` last, and unknown keys are
// ignored. In the array form the kind comes first and the fields follow by position. A key
// repeated inside `result` keeps its last value, unlike a repeated field of the frame itself,
// which is rejected. Blanks and line ends around the frame do no harm.
TEST(FrameDecoder, AcceptsBothFormsAndEveryVariant) {
  const Case cases[] = {
      {R"({"kind":"response","id":7,"result":null})", "response id=7 result=null"},
      {R"({"id":7,"result":{"b":1,"a":[2,2.5,-3]},"kind":"response"})",
       R"(response id=7 result={"a":[2,2.5,-3],"b":1})"},
      {R"({"kind":"response","id":1,"result":2,"extra":{"x":[1]}})", "response id=1 result=2"},
      {R"({"kind":"response","id":1,"result":{"a":1,"a":2}})", R"(response id=1 result={"a":2})"},
      {R"({"kind":"error","id":3,"error":{"message":"boom","code":7}})", "error id=3 message=boom"},
      {R"({"kind":"error","id":3,"error":["boom"]})", "error id=3 message=boom"},
      {R"(["error",4,{"message":"x"}])", "error id=4 message=x"},
      {R"(["event",5,"progress",{}])", "event id=5 event=progress data={}"},
      {" \t{\"kind\":\"event\",\"id\":\"run-1\",\"event\":\"tick\",\"data\":null} \t\r\n",
       R"(event id="run-1" event=tick data=null)"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(deserialize_frame(c.line)), c.expected) << c.line;
}

// Faults in the text or in `kind` give a position, while faults in the body name the field or the
// type and have none. Columns count from 1 and point at the last character read: the closing quote
// of "Response" is column 18, and for `"kind":0` it is the comma after the number, column 10. A
// body fault is reported ahead of trailing characters, as the row with a missing `result` followed
// by x shows.
TEST(FrameDecoder, NamesWhatIsWrongAndWhere) {
  const Case cases[] = {
      // The text itself, the whole frame and its `kind`: with the position.
      {"",
       "rejected: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal at "
       "line 1 column 0"},
      {"   ",
       "rejected: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal "
       "at line 1 column 3"},
      {R"("text")",
       R"(rejected: invalid type: string "text", expected internally tagged enum Frame at line 1 column 6)"},
      {"42", "rejected: invalid type: integer `42`, expected internally tagged enum Frame at line 1 column 2"},
      {"[]", "rejected: missing field `kind` in internally tagged enum Frame at line 1 column 2"},
      {R"({"id":1,"result":2})", "rejected: missing field `kind` in internally tagged enum Frame at line 1 column 19"},
      {R"({"kind":"Response","id":1,"result":2})",
       "rejected: unknown variant `Response`, expected one of `response`, `error`, `event` at line 1 column 18"},
      // A number ends only at the character after it, where reading stopped.
      {R"({"kind":0,"id":1,"result":2})",
       "rejected: invalid type: integer `0`, expected variant identifier at line 1 "
       "column 10"},
      {R"({"kind":{},"id":1})", "rejected: invalid type: map, expected variant identifier at line 1 column 9"},
      {R"({"kind":"response","kind":"response","id":1,"result":2})",
       "rejected: duplicate field `kind` in internally tagged enum Frame at line 1 column 25"},
      {R"({"kind":"response","id":1,"result":2} x)", "rejected: trailing characters at line 1 column 39"},
      // Once taken whole: the reader stopped at the NUL and never saw the rest.
      {std::string(R"({"kind":"response","id":1,"result":2})") + '\0' + R"(,"result":"forged"})",
       "rejected: invalid character NUL at line 1 column 38"},
      {std::string(R"({"kind":"event","id":1,"event":"a)") + '\0' + R"(b","data":null})",
       "rejected: invalid character NUL at line 1 column 34"},
      {R"({"kind":"response","id":1,"result":tru})",
       "rejected: syntax error while parsing value - invalid literal; "
       "last read: '\"result\":tru}' at line 1 column 39"},
      {R"({"kind":"response","id":1,"result":1e400})", "rejected: number overflow parsing '1e400' at line 1 column 41"},
      // The body: what it misses or repeats, and the shape it should have.
      {R"({"kind":"response","id":1})", "rejected: missing field `result` in struct variant Frame::Response"},
      {R"({"kind":"response","id":1} x)", "rejected: missing field `result` in struct variant Frame::Response"},
      {R"({"kind":"event"})", "rejected: missing field `id` in struct variant Frame::Event"},
      {R"({"kind":"response","id":1,"id":1,"result":2})",
       "rejected: duplicate field `id` in struct variant Frame::Response"},
      {R"(["response",5])", "rejected: invalid length 1, expected struct variant Frame::Response with 2 elements"},
      {R"(["response",5,null,null])",
       "rejected: invalid length 3, expected struct variant Frame::Response with 2 elements"},
      {R"(["event",5,"tick"])", "rejected: invalid length 2, expected struct variant Frame::Event with 3 elements"},
      {R"({"kind":"event","id":1,"event":5,"data":null})", "rejected: invalid type: integer `5`, expected a string"},
      {R"({"kind":"error","id":1,"error":"boom"})",
       R"(rejected: invalid type: string "boom", expected struct ErrPayload)"},
      {R"({"kind":"error","id":1,"error":{}})", "rejected: missing field `message` in struct ErrPayload"},
      {R"({"kind":"error","id":1,"error":{"message":"a","message":"b"}})",
       "rejected: duplicate field `message` in struct ErrPayload"},
      {R"({"kind":"error","id":1,"error":{"message":5}})", "rejected: invalid type: integer `5`, expected a string"},
      {R"({"kind":"error","id":1,"error":["a","b"]})",
       "rejected: invalid length 2, expected struct ErrPayload with 1 element"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(deserialize_frame(c.line)), c.expected) << c.line;
}

TEST(FrameDecoder, ReadsLoneSurrogatesAsReplacementCharacters) {
  const Case cases[] = {
      {R"({"kind":"response","id":1,"result":"a\ud800b"})", "response id=1 result=\"a\uFFFDb\""},
      {R"({"kind":"response","id":1,"result":["\udc00\ud83d","\ud83d\ude00",{"\uDBFF":"\\ud800"}]})",
       "response id=1 result=[\"\uFFFD\uFFFD\",\"\U0001F600\",{\"\uFFFD\":\"\\\\ud800\"}]"},
      {R"({"kind":"event","id":1,"event":"e\ud800","data":null})", "event id=1 event=e\uFFFD data=null"},
      // Positions in a fault still count the text as the worker wrote it.
      {R"({"kind":"response","id":1,"result":"\ud800",})",
       "rejected: syntax error while parsing object key - unexpected '}'; expected string literal at line 1 "
       "column 45"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(deserialize_frame(c.line)), c.expected) << c.line;
}

// Builds a frame nested `levels` deep; nested(3) has the result [[]]. `levels` must be at least 1,
// because levels - 1 is unsigned and would wrap around at 0.
std::string nested(std::size_t levels) {
  // The frame's own object is the first level; the result holds the rest.
  return R"({"kind":"response","id":1,"result":)" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
}

TEST(FrameDecoder, NestsAtMost127Levels) {
  EXPECT_TRUE(deserialize_frame(nested(127)).has_value());
  const std::string deeper = nested(128);
  // The text before the brackets is 35 characters long and its object is level 1. The 127th
  // bracket opens level 128, and 35 + 127 gives column 162.
  EXPECT_EQ(describe(deserialize_frame(deeper)), "rejected: recursion limit exceeded at line 1 column 162");
  EXPECT_FALSE(deserialize_frame(nested(100000)).has_value());  // refused early, not by running out of stack
}

TEST(FrameDecoder, OnlyNonNegativeIntegersNameARequest) {
  // The largest id is 18446744073709551615. The row with a further 0 after it no longer fits in 64
  // bits and so names no request.
  const std::string max = std::to_string(std::numeric_limits<std::uint64_t>::max());
  // Each id is JSON text pasted into the frame, so R"("7")" is a string and not a number. 7.0 and
  // 1e2 have whole values but are written as floating-point numbers, and they are refused as well.
  const std::pair<std::string, std::optional<std::uint64_t>> cases[] = {
      {"7", 7},           {"0", 0},       {max, std::numeric_limits<std::uint64_t>::max()},
      {max + "0", {}},    {"7.0", {}},    {"1e2", {}},
      {"-1", {}},         {R"("7")", {}}, {"null", {}},
      {"{\"id\":7}", {}},
  };
  for (const auto& [id, expected] : cases) {
    auto frame = deserialize_frame(R"({"kind":"response","result":null,"id":)" + id + "}");
    // Decoding accepts every one of these ids, even null or an object. It is request_id_of that
    // turns the unusable ones into an empty optional, so a rejected frame here would be a failure
    // of its own.
    ASSERT_TRUE(frame.has_value()) << id << ": " << frame.error();
    EXPECT_EQ(request_id_of(std::get<FrameResponse>(*frame).id), expected) << id;
  }
}

}  // namespace
}  // namespace pelbrook
