#pragma once
// Decodes "%XX" escapes in the path of an address; a "%" that starts no
// escape stays as it is.
#include <string>
#include <string_view>

namespace pelbrook {

std::string percent_decode(std::string_view text);

}  // namespace pelbrook
