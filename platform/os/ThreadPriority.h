#pragma once

namespace kivrel::platform::os {

// Time-critical priority for the link threads (sender, serial reader): a late tick or a late read
// shows as a jerky link, so they ask for real-time scheduling and carry on quietly without it.

enum class ThreadPriority {
    RealTime,  // SCHED_FIFO
    Raised,    // normal scheduling with a raised nice value
    Normal,    // the system refused both
};

/// Any thread: raises the calling thread as far as the system allows and says how far that was.
ThreadPriority RaiseCurrentThreadPriority();

/// Main thread, before any other thread starts: the "high priority class" of the programs, a raised
/// nice value that every thread started later inherits. Quietly does nothing where refused.
void RaiseProcessPriority();

/// The name of a priority for logs and measurements ("SCHED_FIFO", "raised nice", "normal").
const char* ThreadPriorityName(ThreadPriority priority);

}  // namespace kivrel::platform::os
