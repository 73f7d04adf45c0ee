// What both platforms' threads start with: the function and its argument, handed to the new thread on the
// heap (the thread frees it), since the systems' thread calls take a single pointer.
#pragma once

struct ThreadStart {
  void (*run)(void*);
  void* argument;
};

// Runs what `start` (a ThreadStart made with new) says, freeing it first.
inline void RunThreadStart(void* start) {
  const ThreadStart what = *static_cast<ThreadStart*>(start);
  delete static_cast<ThreadStart*>(start);
  what.run(what.argument);
}
