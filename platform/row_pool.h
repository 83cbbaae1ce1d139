// Sharing work on the rows of the frame among the cores. Internal to the platform.
#pragma once
#include <functional>

// Calls job(first, last) for every band [first, last) of `band` rows that splits [0, rows),
// each band once, on this thread and on helper threads that sleep between calls; returns
// when every band is done. Bands run in any order and at the same time, so a job must
// touch only its own rows. From one thread at a time.
void ForEachRowBand(int rows, int band, const std::function<void(int, int)>& job);
