#pragma once
#include "platform/os/WaitHandle.h"

namespace kivrel::platform::os {

// A manual-reset event: once set it stays signalled until Reset, so a thread that is told to stop
// finds the request however late it looks.
class Event : public WaitHandle {
public:
    Event() = default;
    ~Event() override;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Owner's thread. False when the system has no event to give (errno tells why).
    bool Create();
    /// Owner's thread, with no thread waiting on it any more. Harmless when not created.
    void Close();
    bool IsCreated() const { return m_fd >= 0; }

    /// Any thread.
    void Set();
    void Reset();

    int NativeDescriptor() const override { return m_fd; }

private:
    int m_fd = -1;
};

}  // namespace kivrel::platform::os
