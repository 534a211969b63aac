#pragma once
// For benchmarks: with PELBROOK_LOOP_PROBE set, the GTK main loop reports on
// standard error, once a second, the longest it went without running a
// short timer ("loop-max-gap-ms N"): how long the window could not paint.
namespace pelbrook {

void attach_loop_probe();

}  // namespace pelbrook
