#pragma once
// JSON text may escape half of a UTF-16 surrogate pair on its own
// (`JSON.stringify("abc\ud83d")` and Python's `json.dump` both write one).
// Such an escape names no character; the JSON library refuses the whole
// document for it. Readers of outside JSON take it as U+FFFD instead, as a
// browser's decoder does with a broken sequence.
#include <optional>
#include <string>
#include <string_view>

namespace pelbrook {

// `text` with every lone surrogate escape (`\uD800`–`\uDFFF` not part of a
// high-low pair) written as `\uFFFD`, or nothing when it holds none. The
// length never changes, and nothing but such escapes is touched.
std::optional<std::string> replace_lone_surrogate_escapes(std::string_view text);

}  // namespace pelbrook
