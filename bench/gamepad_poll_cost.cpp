// What the emulated USB gamepad costs a libusb client shaped like the gamepad viewer: a reader
// thread that keeps one 1024-byte IN transfer with a 100 ms time-out pending, and a 32-byte
// output report every 20 ms from another thread, both on one claimed handle. Prints, for an idle second (no
// input reports) and for a second of input reports at 50 Hz: the CPU time of the whole process (client,
// libusb and emulator), the number of transfers, and the delay from queueing an input report to the reader
// having it. Starts itself again under umockdev's preload library when needed.
#include <libusb.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchHelp.h"
#include "sim/serve/GamepadEmulator.h"
#include "sim/serve/UmockdevPreload.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Reader {
    libusb_device_handle* handle = nullptr;
    std::atomic<bool> stop{false};
    std::atomic<int> transfers{0};
    std::mutex mutex;
    std::vector<Clock::time_point> arrivals;

    void Run() {
        unsigned char buffer[1024];
        while (!stop) {
            int got = 0;
            const int r = libusb_interrupt_transfer(handle, 0x81, buffer, sizeof buffer, &got, 100);
            ++transfers;
            if (r == 0 && got > 0) {
                std::lock_guard lock(mutex);
                arrivals.push_back(Clock::now());
            }
        }
    }
};

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
    if (kivrel::bench::AnsweredHelp(
            argc, argv,
            "Usage: gamepad_poll_cost\n"
            "What the emulated USB gamepad costs a libusb client shaped like the gamepad\n"
            "viewer, for an idle second and a second of 50 Hz input reports: CPU of the\n"
            "process, transfers, and the delay from an input report to the reader.\n"))
        return 0;
    std::string error;
    if (!kivrel::sim::serve::RunUnderUmockdevPreload(argv, error)) {
        std::fprintf(stderr, "gamepad_poll_cost: %s\n", error.c_str());
        return 1;
    }
    kivrel::sim::serve::GamepadEmulator emulator;
    if (!emulator.Start(error)) {
        std::fprintf(stderr, "gamepad_poll_cost: %s\n", error.c_str());
        return 1;
    }
    libusb_context* ctx = nullptr;
    libusb_init(&ctx);
    libusb_device_handle* handle = libusb_open_device_with_vid_pid(ctx, 0xCEEA, 0x3B5D);
    if (!handle) {
        std::fprintf(stderr, "gamepad_poll_cost: the emulated gamepad was not found\n");
        return 1;
    }
    libusb_set_auto_detach_kernel_driver(handle, 1);
    if (libusb_claim_interface(handle, 0) != 0) {
        std::fprintf(stderr, "gamepad_poll_cost: cannot claim interface 0\n");
        return 1;
    }

    Reader reader;
    reader.handle = handle;
    std::thread thread([&] { reader.Run(); });

    for (const bool reports : {false, true}) {
        const int transfersBefore = reader.transfers;
        {
            std::lock_guard lock(reader.mutex);
            reader.arrivals.clear();
        }
        std::vector<Clock::time_point> queued;
        int outputs = 0;
        const double cpuBefore = CpuSeconds();
        const Clock::time_point start = Clock::now();
        for (int tick = 1; tick <= 50; ++tick) {
            std::this_thread::sleep_until(start + tick * std::chrono::milliseconds(20));
            if (reports) {
                queued.push_back(Clock::now());
                emulator.QueueInputReport(std::vector<uint8_t>(20, static_cast<uint8_t>(tick)));
            }
            unsigned char report[32];
            for (int i = 0; i < 32; ++i) report[i] = static_cast<unsigned char>(i + 1);
            int sent = 0;
            if (libusb_interrupt_transfer(handle, 0x01, report, 32, &sent, 100) == 0) ++outputs;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const double cpu = CpuSeconds() - cpuBefore;
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        std::vector<double> delays;
        {
            std::lock_guard lock(reader.mutex);
            for (size_t i = 0; i < std::min(queued.size(), reader.arrivals.size()); ++i)
                delays.push_back(
                    std::chrono::duration<double, std::milli>(reader.arrivals[i] - queued[i]).count());
        }
        std::printf("%-22s cpu %5.1f %% of one core, %4d IN transfers, %3d OUT reports, %3zu/%zu reports",
                    reports ? "50 Hz input reports:" : "idle (no reports):", 100.0 * cpu / wall,
                    reader.transfers - transfersBefore, outputs, delays.size(), queued.size());
        if (!delays.empty())
            std::printf(", delay p50 %.2f ms p99 %.2f ms", Percentile(delays, 0.5), Percentile(delays, 0.99));
        std::printf("\n");
    }
    reader.stop = true;
    thread.join();
    libusb_release_interface(handle, 0);
    libusb_close(handle);
    libusb_exit(ctx);
    return 0;
}
