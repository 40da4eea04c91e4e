// Our stand-in for the Windows fiber calls, over ucontext. One thread of the process runs
// fibers; a fiber is an opaque handle. Each created fiber has its own stack (a guard page
// below it, so an overflow ends the process at once); a fiber's entry must never return
// (the process is aborted when it does). AddressSanitizer is told of every stack switch.
#pragma once

#include <cstddef>

using FIBER_START_ROUTINE = void (*)(void* parameter);

// Makes the calling thread a fiber (the first call only; later calls return the same
// fiber). parameter is kept as its fiber data.
void* ConvertThreadToFiber(void* parameter);
// Ends the thread's fiber form; true when it was a fiber and is not running another.
bool ConvertFiberToThread();
// A new fiber with its own stack (stack_size 0: the default, 8 MiB; at least 256 KiB),
// that runs start(parameter) at its first switch. Null when no stack can be had.
void* CreateFiber(std::size_t stack_size, FIBER_START_ROUTINE start, void* parameter);
// Saves the running fiber and continues fiber at the point where it last switched away
// (or at its entry). Switching to the running fiber does nothing.
void SwitchToFiber(void* fiber);
// Frees a created fiber and its stack. The running fiber and the thread's own fiber are
// never freed (the call does nothing for them).
void DeleteFiber(void* fiber);
// The running fiber, null before ConvertThreadToFiber.
void* GetCurrentFiber();
// The fiber data given when the running fiber was made.
void* GetFiberData();
