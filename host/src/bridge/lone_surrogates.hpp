#pragma once
// A lone surrogate escape ("\ud800" with no partner) is valid JSON text but
// names no character; JavaScript writes one for a string cut inside a pair.
// Worker lines read each as U+FFFD rather than failing the whole line.
#include <optional>
#include <string>
#include <string_view>

namespace pelbrook {

// The text with every lone surrogate escape inside a string written as
// "\ufffd" (as long as the escape, so positions in the text still hold), or
// none when it holds none.
std::optional<std::string> mend_lone_surrogates(std::string_view text);

}  // namespace pelbrook
