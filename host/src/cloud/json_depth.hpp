#pragma once

namespace pelbrook {

// How deep stored JSON may nest: enough for any real run file, and far below
// what would exhaust a thread's stack when the value is copied or written out.
inline constexpr int kMaxJsonDepth = 512;

}  // namespace pelbrook
