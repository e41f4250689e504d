#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/os/Event.h"
#include "platform/os/SerialDevice.h"
#include "platform/window/OwnerWindow.h"

namespace kivrel::link {

// The serial port of both programs: opens a COM port by number (115200 8N1, DTR and RTS on, no
// flow control, low latency where the driver offers it), runs a reader thread that hands each received chunk
// to the receive callback, lets the sender write whole frames under the port lock, and reports failed system
// calls in one error box ("Application Error").
class CRvkSerialPort {
public:
    using ReceiveCallback = void (*)(void* context, const uint8_t* bytes, uint32_t count);

    CRvkSerialPort() = default;
    virtual ~CRvkSerialPort();
    CRvkSerialPort(const CRvkSerialPort&) = delete;
    CRvkSerialPort& operator=(const CRvkSerialPort&) = delete;

    /// Window thread, before the first Open. The callback runs on the reader thread with context.
    void SetReceiveCallback(ReceiveCallback callback, void* context);
    /// Window thread, before the first Open: parent of the error box, pumped while Close waits.
    void SetOwner(platform::window::IOwnerWindow* owner);

    /// Window thread. Closes first, then opens COM<number>. An absent number fails without a box.
    bool Open(int number);
    /// Window thread: errno of the device open that made the last Open fail without a box; 0 when
    /// there was no device to open or the open went through. For the message that names the cause.
    int LastOpenError() const { return m_nOpenError; }
    /// Any thread; harmless when closed. Waits for the reader, dispatching the owner's messages
    /// when called on the window thread.
    bool Close();
    /// Any thread. Closes the port, then shows "<name> Failed with the following error:\r\n<text>".
    /// The error is the errno that the failed call left.
    void ReportError(const std::string& name);

    /// Sender thread: one whole frame under the port lock. Closed port: sends nothing. A write
    /// that would block (the device stopped reading) is skipped like a pending write. Any other
    /// failure closes the port under the lock and then, with the lock released, reports "WriteFile()"
    /// (a box held open under the lock would block a Close on the window thread).
    void WriteFrame(const uint8_t* frame, size_t length);

    /// Any thread: whether a device is open (the handle is set).
    bool IsOpen() const { return m_hComm.IsOpen(); }
    /// Any thread: whether the reader thread runs.
    bool ReaderAlive() const { return m_bReaderAlive.load(); }

private:
    void ReaderThread();
    /// Hands over what the port has queued; false when it hung up or failed.
    bool ReadQueuedBytes();
    void ReportErrorCode(const std::string& name, int error);
    void StopReader();
    bool CloseHandles();
    void ShowFailure(const std::string& name, int error);

    ReceiveCallback m_pfnReceive = nullptr;
    void* m_pReceiveContext = nullptr;
    platform::window::IOwnerWindow* m_pOwner = nullptr;
    std::recursive_mutex m_csComm;  // guards m_hComm between a write and Close
    platform::os::SerialDevice m_hComm;
    std::thread m_pReaderThread;
    std::atomic<bool> m_bReaderAlive{false};
    platform::os::Event m_hThreadExitEvent;  // makes the reader end
    int m_nOpenError = 0;
    uint8_t m_rxBuffer[4096] = {};
};

}  // namespace kivrel::link
