#pragma once

// Registers the result output's save and print operations with the engine,
// so that its save and print write and print for real. Call once at start-up,
// before the first inspection; calling it again changes nothing.
void registerResultOutput();
