// A small libusb client of the emulated gamepad for the launcher's tests, independent of the
// configurator: GamepadTestClient EXIT_CODE [--through-unplug]
// Opens CEEA:3B5D, sends three 32-byte output reports (0x01 to 0x20), reads one input report
// and checks that it is the launcher's 20-byte stick report. With --through-unplug it then
// reads until the device goes, waits for it to come back, opens it again and reads once more.
// Ends with EXIT_CODE when all went well, else with a code from 10 up naming the failing step.
#include <libusb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr int kTimeoutMs = 2000;

libusb_device_handle* OpenGamepad(libusb_context* ctx) {
    libusb_device_handle* handle = libusb_open_device_with_vid_pid(ctx, 0xCEEA, 0x3B5D);
    if (!handle) return nullptr;
    libusb_set_auto_detach_kernel_driver(handle, 1);
    if (libusb_claim_interface(handle, 0) != 0) {
        libusb_close(handle);
        return nullptr;
    }
    return handle;
}

bool ReadStickReport(libusb_device_handle* handle) {
    unsigned char in[1024];
    int got = 0;
    const int r = libusb_interrupt_transfer(handle, 0x81, in, sizeof in, &got, kTimeoutMs);
    if (r != 0 || got != 20 || in[0] != 1) {
        std::fprintf(stderr, "client: input report: %s, %d bytes\n", libusb_error_name(r), got);
        return false;
    }
    return true;
}

// Reads until the transfers fail because the device is gone; false if it never goes.
bool ReadUntilGone(libusb_device_handle* handle) {
    unsigned char in[64];
    int got = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (libusb_interrupt_transfer(handle, 0x81, in, sizeof in, &got, 100) == LIBUSB_ERROR_NO_DEVICE)
            return true;
    }
    return false;
}

libusb_device_handle* WaitAndReopen(libusb_context* ctx) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (libusb_device_handle* handle = OpenGamepad(ctx)) return handle;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const int exitCode = std::atoi(argv[1]);
    const bool throughUnplug = argc > 2 && std::strcmp(argv[2], "--through-unplug") == 0;
    libusb_context* ctx = nullptr;
    if (libusb_init(&ctx) != 0) return 10;
    libusb_device_handle* handle = OpenGamepad(ctx);
    if (!handle) return 11;
    unsigned char out[32];
    for (int i = 0; i < 32; ++i) out[i] = static_cast<unsigned char>(i + 1);
    for (int n = 0; n < 3; ++n) {
        int sent = 0;
        if (libusb_interrupt_transfer(handle, 0x01, out, sizeof out, &sent, kTimeoutMs) != 0 || sent != 32)
            return 12;
    }
    if (!ReadStickReport(handle)) return 13;
    if (throughUnplug) {
        if (!ReadUntilGone(handle)) return 14;
        libusb_close(handle);
        handle = WaitAndReopen(ctx);
        if (!handle) return 15;
        if (!ReadStickReport(handle)) return 16;
    }
    libusb_release_interface(handle, 0);
    libusb_close(handle);
    libusb_exit(ctx);
    return exitCode;
}
