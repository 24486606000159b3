// The one clock of the tests and the benchmarks: seconds on the monotonic
// clock, which no change of the wall clock moves.
#pragma once

namespace harness {

double now();
// Sleeps for `seconds`.
void nap(double seconds);

} // namespace harness
