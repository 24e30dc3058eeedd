#pragma once

// One line of what a stand-in saw, written straight to standard output, where the test reads it.
// Unbuffered, so that lines from the program, the engine and the plug-ins keep their order.
#ifdef __cplusplus
extern "C" {
#endif

void StandInRecord(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The COM apartment of the calling thread: "single-threaded", "multi-threaded", "other", or "none"
// when COM is not initialised on it.
const char *StandInComApartment(void);

#ifdef __cplusplus
}
#endif
