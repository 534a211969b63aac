#pragma once
// For benchmarks: with PELBROOK_LOOP_PROBE set to a file, the GTK main loop
// appends to it, once a second, the longest it went without running a short
// timer, as "<wall-clock ms> loop-max-gap-ms <N>": how long the window could
// not paint or answer.
namespace pelbrook {

void attach_loop_probe();

}  // namespace pelbrook
