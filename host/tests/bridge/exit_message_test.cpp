/*
 * Checks the sentence that reports a worker's end, built from its exit code and the most telling
 * line of its stderr. Lines go through push_stderr_line into a StderrTail, which keeps the newest
 * ones and, apart from them, the first fatal one. describe_bridge_exit then picks from both, so
 * the tests cover the choice of line, its cutting and the tail's limits.
 */
#include <gtest/gtest.h>

#include "bridge/exit_message.hpp"
#include "bridge/stderr_tail.hpp"

namespace pelbrook {
namespace {

// Lines are given oldest first and pushed one by one, so that first_fatal is set along the way as
// well.
StderrTail tail_of(std::initializer_list<std::string> lines) {
  StderrTail tail = new_stderr_tail(kStderrTailLimit);
  for (const std::string& line : lines) push_stderr_line(tail, line);
  return tail;
}

std::string describe(std::optional<std::uint32_t> code, const StderrTail& tail) {
  return describe_bridge_exit(code, tail.first_fatal, tail.lines);
}

std::string exited(const std::string& parts) { return "bridge exited (" + parts + "); the next request restarts it"; }

// Codes up to 255 are printed in decimal and larger ones as eight hex digits: 256 becomes
// 0x00000100 and 3221225477 becomes 0xC0000005. The chosen line is trimmed. "Uncaught TypeError:
// not a name" does not count as an error line, so the older "Error: plain" is taken.
TEST(ExitMessage, CodeAndTellingLineByTheRulesInOrder) {
  const std::string stack = "    at main (/app/dist/desktop-bridge.js:10:5)";
  const struct {
    std::optional<std::uint32_t> code;
    StderrTail tail;
    std::string expected;
  } cases[] = {
      {std::nullopt, tail_of({}), "bridge exited; the next request restarts it"},
      {0, tail_of({}), exited("code 0")},
      {255, tail_of({}), exited("code 255")},
      {256, tail_of({}), exited("code 0x00000100")},
      {3221225477u, tail_of({}), exited("code 0xC0000005")},
      // An error line is found behind Node's stack lines.
      {1, tail_of({"starting", "TypeError: x is not a function", stack, stack}),
       exited("code 1: TypeError: x is not a function")},
      {std::nullopt, tail_of({"  TypeError [ERR_X]: bad  ", stack}), exited("TypeError [ERR_X]: bad")},
      {std::nullopt, tail_of({"Error: plain", "Uncaught TypeError: not a name"}), exited("Error: plain")},
      // A fatal line beats a newer error line, even after it has left the tail.
      {134, tail_of({"FATAL ERROR: Reached heap limit", "RangeError: later"}),
       exited("code 134: FATAL ERROR: Reached heap limit")},
      {std::nullopt, tail_of({"<--- Last few GCs --->", "allocation failed - JavaScript heap out of memory"}),
       exited("allocation failed - JavaScript heap out of memory")},
      // Node's banner, blank lines and the caret are noise; JSON lines never tell.
      {std::nullopt, tail_of({"  const x = y;  ", "^", "", "Node.js v20.11.0"}), exited("const x = y;")},
      {std::nullopt, tail_of({"(Use `node --trace-warnings ...` to show where)", "{\"level\":\"fatal error\"}"}),
       "bridge exited; the next request restarts it"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(c.code, c.tail), c.expected);
}

TEST(ExitMessage, ChosenLineIsCutAt160Characters) {
  const std::string ascii(200, 'x');
  EXPECT_EQ(describe(std::nullopt, tail_of({ascii})), exited(std::string(160, 'x')));
  std::string wide;
  // "é" takes two bytes in UTF-8, so these are 322 bytes. The expected text has 160 characters in
  // 320 bytes; a cut by bytes would leave only 80 characters.
  for (int i = 0; i < 161; ++i) wide += "é";
  std::string first160;
  for (int i = 0; i < 160; ++i) first160 += "é";
  EXPECT_EQ(describe(std::nullopt, tail_of({wide})), exited(first160));
}

TEST(StderrTail, KeepsTheNewest40AndTheFirstFatalLine) {
  StderrTail tail = tail_of({"fatal error: first", "Out Of Memory: second"});
  for (int i = 1; i <= 50; ++i) push_stderr_line(tail, "line " + std::to_string(i));
  ASSERT_EQ(tail.lines.size(), 40u);
  EXPECT_EQ(tail.lines.front(), "line 11");
  EXPECT_EQ(tail.lines.back(), "line 50");
  // The second fatal line does not replace the first, and the first outlives its own removal from
  // `lines`.
  EXPECT_EQ(tail.first_fatal, "fatal error: first");
  EXPECT_EQ(describe(std::nullopt, tail), exited("fatal error: first"));
}

// Case does not matter. A line that opens with a brace after blanks is taken as JSON and never
// fatal, and the word "fatal" alone is not enough.
TEST(StderrTail, LooksFatal) {
  EXPECT_TRUE(looks_fatal("FATAL ERROR: CALL_AND_RETRY_LAST"));
  EXPECT_TRUE(looks_fatal("<--- JS stacktrace ---> Heap Limit reached"));
  EXPECT_FALSE(looks_fatal(" \t{\"msg\":\"fatal error\"}"));
  EXPECT_FALSE(looks_fatal("Error: fatal"));
}

}  // namespace
}  // namespace pelbrook
