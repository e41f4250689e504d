#include <errno.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <utility>

#include "platform/os/SerialDevice.h"

namespace kivrel::platform::os {

namespace {

struct BaudEntry {
    uint32_t rate;
    speed_t code;
};

constexpr std::array<BaudEntry, 10> kBaudRates = {{{9600, B9600},
                                                   {19200, B19200},
                                                   {38400, B38400},
                                                   {57600, B57600},
                                                   {115200, B115200},
                                                   {230400, B230400},
                                                   {460800, B460800},
                                                   {500000, B500000},
                                                   {921600, B921600},
                                                   {1000000, B1000000}}};

int ErrorOf(int result) { return result == 0 ? 0 : errno; }

}  // namespace

SerialDevice::~SerialDevice() { Close(); }

int SerialDevice::Open(const std::string& path) {
    Close();
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    m_fd = fd;
    return 0;
}

int SerialDevice::CheckTerminal() const {
    termios tio{};
    return ErrorOf(tcgetattr(m_fd, &tio));
}

int SerialDevice::SetExclusive() {
    // The kernel lets root open a tty that another program holds exclusively; the flag is still
    // there to read, so root is kept out like everybody else instead of talking over the holder.
    int held = 0;
    if (ioctl(m_fd, TIOCGEXCL, &held) == 0 && held != 0) return EBUSY;
    // Under umockdev's preload library (kivrel-sim gamepad) a tty opened by path answers TIOCEXCL
    // with ENOTTY although its line works: it is then used without the exclusive flag.
    const int error = ErrorOf(ioctl(m_fd, TIOCEXCL));
    if (error == 0) m_bExclusive = true;
    return error == ENOTTY ? 0 : error;
}

int SerialDevice::Configure(const SerialLineSettings& settings) {
    speed_t speed = 0;
    for (const BaudEntry& entry : kBaudRates) {
        if (entry.rate == settings.baudRate) speed = entry.code;
    }
    if (speed == 0) return EINVAL;
    termios tio{};
    if (tcgetattr(m_fd, &tio) != 0) return errno;
    cfmakeraw(&tio);
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    if (settings.parity == SerialParity::Even) tio.c_cflag |= PARENB;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // Reads return what is queued at once; waiting is WaitForAny's job.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    return ErrorOf(tcsetattr(m_fd, TCSANOW, &tio));
}

int SerialDevice::SetModemLines(bool dtr, bool rts) {
    const int raise = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
    const int lower = (dtr ? 0 : TIOCM_DTR) | (rts ? 0 : TIOCM_RTS);
    // A pseudo-terminal has no modem lines and answers ENOTTY: there is nothing to switch.
    if (raise != 0 && ioctl(m_fd, TIOCMBIS, &raise) != 0 && errno != ENOTTY) return errno;
    if (lower != 0 && ioctl(m_fd, TIOCMBIC, &lower) != 0 && errno != ENOTTY) return errno;
    return 0;
}

int SerialDevice::Flush() { return ErrorOf(tcflush(m_fd, TCIOFLUSH)); }

void SerialDevice::RequestLowLatency() {
    serial_struct serial{};
    // Drivers without the serial ioctls (a pseudo-terminal) refuse both: nothing to tune there.
    if (ioctl(m_fd, TIOCGSERIAL, &serial) != 0) return;
    serial.flags |= ASYNC_LOW_LATENCY;
    ioctl(m_fd, TIOCSSERIAL, &serial);
}

long SerialDevice::Read(uint8_t* buffer, size_t capacity) {
    for (;;) {
        const ssize_t count = read(m_fd, buffer, capacity);
        if (count >= 0) return count;
        if (errno != EINTR) return -errno;
    }
}

long SerialDevice::Write(const uint8_t* bytes, size_t count) {
    for (;;) {
        const ssize_t written = write(m_fd, bytes, count);
        if (written >= 0) return written;
        if (errno != EINTR) return -errno;
    }
}

void SerialDevice::TakeFrom(SerialDevice& other) {
    Close();
    m_bExclusive = other.m_bExclusive.exchange(false);
    m_fd = other.m_fd.exchange(-1);
}

int SerialDevice::Close() {
    const int fd = m_fd.exchange(-1);
    if (fd < 0) return 0;
    // A pty's tty outlives our descriptor while its master is open, and the exclusive flag with
    // it: without this, a user other than root could not open the port again. Only a flag of our
    // own is cleared: the flag belongs to the tty, and another holder's must stay.
    if (m_bExclusive.exchange(false)) ioctl(fd, TIOCNXCL);
    // Linux releases the descriptor even when close reports EINTR, so that counts as closed.
    if (close(fd) == 0 || errno == EINTR) return 0;
    return errno;
}

}  // namespace kivrel::platform::os
