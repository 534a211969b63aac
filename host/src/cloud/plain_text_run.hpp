#pragma once
// The run of bytes inside a JSON string that stand for themselves, in the
// source and in Json's written form alike: printable ASCII (and DEL) other
// than the quote and the backslash. Step chunks are mostly such runs, so they
// are scanned sixteen bytes at a time where the processor allows.
#include <cstddef>

namespace pelbrook {

// The first byte in [at, end) that is not plain (a quote, a backslash, a
// control character or any byte of 0x80 and above), or `end`.
const unsigned char* skip_plain_text(const unsigned char* at, const unsigned char* end);

}  // namespace pelbrook
