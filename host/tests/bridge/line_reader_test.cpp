/*
 * Checks how a stream of bytes is split into cleaned lines, first on single strings and then
 * through a real pipe. The pipe tests share a helper that writes from a thread while a coroutine
 * reads until the input ends. They cover lines larger than the read buffer, a last line without a
 * line feed, and lines cut at a bound.
 */
#include "bridge/line_reader.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

namespace pelbrook {
namespace {

namespace asio = boost::asio;

// The whole run of CR and LF at the end goes, but a CR inside the line and other white space stay.
// Stray bytes such as ff and fe each become one U+FFFD, while the unfinished sequence e2 82
// becomes a single one.
TEST(LineReader, CleansLineEnds) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\n", "a"},
      {"a\r\n", "a"},
      {"a\r\r\n", "a"},
      {"a\n\r\n", "a"},
      {"a\rb\n", "a\rb"},
      {" a \t\n", " a \t"},
      {"\n", ""},
      {"x\xff\xfey\n", "x\uFFFD\uFFFDy"},
      {"\xe2\x82\n", "\uFFFD"},
  };
  for (const auto& [raw, cleaned] : cases) EXPECT_EQ(clean_line(raw), cleaned);
}

// Everything written to a pipe, read back line by line.
std::vector<std::string> read_lines(const std::string& written, std::size_t bound = kMaxLineBytes,
                                    std::vector<bool>* cut = nullptr) {
  int ends[2];
  EXPECT_EQ(::pipe(ends), 0);
  // A pipe holds a limited amount, so writing a long text before reading would block for good.
  // Closing the write end is what lets the reader see the end of input.
  std::thread writer([&] {
    std::string_view rest = written;
    while (!rest.empty()) rest.remove_prefix(static_cast<std::size_t>(::write(ends[1], rest.data(), rest.size())));
    ::close(ends[1]);
  });
  asio::io_context context;
  auto lines = asio::co_spawn(
      context,
      [&]() -> asio::awaitable<std::vector<std::string>> {
        // The descriptor owns the read end and closes it when the coroutine finishes.
        asio::posix::stream_descriptor pipe(context, ends[0]);
        LineReader reader(pipe, bound);
        std::vector<std::string> found;
        while (auto line = co_await reader.next_line()) {
          found.push_back(*line);
          // The flag describes the line just returned, so it is read before the next call.
          if (cut) cut->push_back(reader.last_line_cut());
        }
        EXPECT_FALSE(reader.failure());
        co_return found;
      },
      asio::use_future);
  // This has to run before the join, because the writer may be waiting for the pipe to be emptied.
  context.run();
  writer.join();
  return lines.get();
}

// The long line takes more than three buffers, so it must be put together from several reads. A
// final line feed adds no empty line after it, and empty input gives no line at all.
TEST(LineReader, SplitsAtLineFeedsAndKeepsAnUnendedLastLine) {
  const std::string long_line(3 * kReaderBufferBytes + 5, 'L');
  EXPECT_EQ(read_lines("one\r\n\ntwo\n" + long_line + "\nlast"),
            (std::vector<std::string>{"one", "", "two", long_line, "last"}));
  EXPECT_EQ(read_lines(""), std::vector<std::string>{});
  EXPECT_EQ(read_lines("only\n"), std::vector<std::string>{"only"});
}

// With a bound of 8, exactly eight bytes pass uncut and the ninth causes the cut. The bound holds
// for the unended last line too, and "next" arrives whole because dropping stops at the line feed.
TEST(LineReader, CutsALineAtItsBoundAndDropsTheRestUpToTheLineFeed) {
  const std::string rest(5 * kReaderBufferBytes, 'r');  // dropped across several reads
  std::vector<bool> cut;
  EXPECT_EQ(read_lines("12345678\n123456789" + rest + "\nnext\n" + "abcdefghij", 8, &cut),
            (std::vector<std::string>{"12345678", "12345678", "next", "abcdefgh"}));
  EXPECT_EQ(cut, (std::vector<bool>{false, true, false, true}));
}

}  // namespace
}  // namespace pelbrook
