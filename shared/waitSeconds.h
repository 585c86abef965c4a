#pragma once

// Both waits count a 60-per-second tick and return only after strictly more
// than 60 x seconds ticks, having let the event loop run at least once.

// The server's wait: the event loop keeps running (timers, buttons, console
// output of workers) while it waits, without spinning a core.
void waitSeconds(double seconds);

// The worker's wait: event-loop turns of at most 10 ms, pauses in between.
void workerWaitSeconds(double seconds);

// Ticks at 60 per second since an arbitrary fixed start.
long long tickCount();
