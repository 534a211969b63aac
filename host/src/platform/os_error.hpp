#pragma once
// The display text of an operating-system error: "{message} (os error {code})".
#include <string>
#include <system_error>

namespace pelbrook {

std::string os_error_text(int code);
std::string os_error_text(const std::error_code& error);

}  // namespace pelbrook
