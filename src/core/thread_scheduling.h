#pragma once
// How the scheduler treats the calling thread.

namespace rivel {

// Asks for short time slices: the thread then runs as soon as it wakes, ahead
// of threads that hold every core, instead of at the next scheduler tick (up to
// 4 ms later; more when it wakes several times in a row). Its share of the
// processor is unchanged. For the window's thread, which wakes every few
// milliseconds beside the workers of a long operation. Where the system knows
// no such request (Linux before 6.12, other policies) nothing changes.
void AskForShortTimeSlices();

}  // namespace rivel
