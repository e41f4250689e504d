#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/os/WaitHandle.h"

namespace kivrel::platform::os {

enum class SerialParity { None, Even };

// The line of a serial device: raw bytes, 8 data bits, 1 stop bit, no flow control of any kind.
struct SerialLineSettings {
    uint32_t baudRate = 115200;
    SerialParity parity = SerialParity::None;
};

// One open serial device, step by step, so that a caller can name the step that failed. Each step
// returns 0 or the system's error number. Signalled for WaitForAny while bytes are queued or the
// device has hung up. Reads and writes never block.
class SerialDevice : public WaitHandle {
public:
    SerialDevice() = default;
    ~SerialDevice() override;
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    /// Opens path for reading and writing, never as the controlling terminal.
    int Open(const std::string& path);
    /// Whether the device is a terminal with line settings at all (a mapped plain file is not).
    int CheckTerminal() const;
    /// No other open of the device succeeds until Close. EBUSY when another program holds it so
    /// already (also for root, whom the kernel would let in). A device that has no such flag at all
    /// (ENOTTY) counts as done.
    int SetExclusive();
    int Configure(const SerialLineSettings& settings);
    /// Sets DTR and RTS as given. A device without modem lines (a pseudo-terminal) counts as done.
    int SetModemLines(bool dtr, bool rts);
    /// Discards what is queued in both directions.
    int Flush();
    /// Asks the driver to hand over received bytes at once instead of holding them for its
    /// latency timer (up to 16 ms on USB adapters). Quietly nothing where unsupported.
    void RequestLowLatency();

    /// Bytes read (> 0), 0 when the device hung up, or minus the error number (-EAGAIN: nothing
    /// queued).
    long Read(uint8_t* buffer, size_t capacity);
    /// Bytes written (>= 0), or minus the error number (-EAGAIN: the output queue is full).
    long Write(const uint8_t* bytes, size_t count);

    /// Any thread that owns the device. Releases the exclusive flag and closes; 0 or the error
    /// number of a failed close (the device counts as closed all the same). Harmless when closed.
    int Close();
    bool IsOpen() const { return m_fd >= 0; }
    /// Owner's thread: takes over other's open device (other is closed first when this one is).
    void TakeFrom(SerialDevice& other);

    int NativeDescriptor() const override { return m_fd; }

private:
    std::atomic<int> m_fd{-1};              // read by IsOpen on any thread
    std::atomic<bool> m_bExclusive{false};  // this descriptor set the tty's exclusive flag
};

}  // namespace kivrel::platform::os
