#pragma once
/// Whether this build can start threads. The browser build runs without shared memory
/// (no thread can be started there: the attempt aborts), so what the engine would hand to
/// a thread is done on the game thread instead.
namespace engine {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

}  // namespace engine
