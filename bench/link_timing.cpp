// Timing of the link threads: how evenly the sender ticks at 20 ms, and how soon bytes written by
// a device reach the serial port's receive callback. Each is measured idle and with every core
// busy, once at the priority the threads ask for (SCHED_FIFO where allowed) and once at normal
// priority. Usage: link_timing [ticks]   (default 500 ticks and 500 received bytes per case)
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench/BenchHelp.h"
#include "link/CRvkSerialPort.h"
#include "link/SenderThread.h"
#include "platform/os/ThreadPriority.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TestPortMap.h"

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr auto kPeriod = 20ms;
constexpr int kPort = 1;

struct Figures {
    double median_ms = 0;
    double p99_ms = 0;
    double max_ms = 0;
};

Figures Summarise(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) {
        return values[std::min(values.size() - 1, size_t(q * (values.size() - 1) + 0.5))];
    };
    return {at(0.5), at(0.99), values.back()};
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The measured thread asks for real-time priority itself; for the normal-priority cases the first
// callback on that thread drops it back to what every other thread has.
void DropToNormalPriority() {
    sched_param param{};
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &param);
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 0);
}

// Spinning threads on every core while it lives.
class BusyCores {
public:
    explicit BusyCores(bool on) {
        if (!on) return;
        for (unsigned i = 0; i < std::thread::hardware_concurrency(); ++i) {
            m_threads.emplace_back([this] {
                volatile unsigned long sink = 0;
                while (!m_stop.load(std::memory_order_relaxed)) sink = sink + 1;
            });
        }
    }
    ~BusyCores() {
        m_stop = true;
        for (auto& thread : m_threads) thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

Figures MeasureTicks(int ticks, bool normalPriority) {
    std::vector<Clock::time_point> stamps;
    stamps.reserve(ticks + 1);
    std::atomic<bool> done{false};
    kivrel::link::SenderThread sender;
    sender.Start(kPeriod, [&] {
        if (stamps.empty() && normalPriority) DropToNormalPriority();
        if (stamps.size() <= static_cast<size_t>(ticks)) stamps.push_back(Clock::now());
        if (stamps.size() > static_cast<size_t>(ticks)) done = true;
    });
    while (!done) std::this_thread::sleep_for(50ms);
    sender.Stop(nullptr);
    std::vector<double> deviations;
    for (size_t i = 1; i < stamps.size(); ++i)
        deviations.push_back(std::abs(Ms(stamps[i] - stamps[i - 1]) - Ms(kPeriod)));
    return Summarise(deviations);
}

struct Latency {
    std::atomic<int64_t> arrived{0};  // steady-clock ticks of the last callback
    bool normalPriority = false;
    bool dropped = false;
    static void Callback(void* context, const uint8_t*, uint32_t) {
        auto* self = static_cast<Latency*>(context);
        if (self->normalPriority && !self->dropped) {
            DropToNormalPriority();
            self->dropped = true;
        }
        self->arrived.store(Clock::now().time_since_epoch().count());
    }
};

Figures MeasureReceive(int samples, bool normalPriority) {
    kivrel::tests::support::PtyPair pty;
    kivrel::tests::support::TestPortMap map;
    map.Register(kPort, pty.SlavePath());
    Latency latency;
    latency.normalPriority = normalPriority;
    kivrel::link::CRvkSerialPort port;
    port.SetReceiveCallback(&Latency::Callback, &latency);
    if (!port.Open(kPort)) {
        std::fprintf(stderr, "cannot open the pseudo-terminal as a port\n");
        std::exit(1);
    }
    // The device side stands in for hardware, whose timing is not ours to measure: in the
    // real-time cases it writes at the same priority as the reader.
    if (!normalPriority) kivrel::platform::os::RaiseCurrentThreadPriority();
    std::vector<double> delays;
    const uint8_t byte = 0x55;
    for (int i = -1; i < samples; ++i) {  // the first byte only settles the reader's priority
        const int64_t before = latency.arrived.load();
        const Clock::time_point sent = Clock::now();
        pty.WriteToProgram(&byte, 1);
        const auto deadline = Clock::now() + 1s;
        while (latency.arrived.load() == before && Clock::now() < deadline) std::this_thread::sleep_for(50us);
        const Clock::time_point got{Clock::duration(latency.arrived.load())};
        if (i >= 0) delays.push_back(Ms(got - sent));
        std::this_thread::sleep_for(2ms);  // the next byte finds the reader asleep again
    }
    DropToNormalPriority();
    return Summarise(delays);
}

void Print(const char* what, const Figures& f) {
    std::printf("  %-34s median %7.3f ms   p99 %7.3f ms   max %7.3f ms\n", what, f.median_ms, f.p99_ms,
                f.max_ms);
}

// Idle and all cores busy, each with the link threads' priority and with normal priority; keeps
// the figures of the raised priority for the targets.
void MeasureFourCases(Figures (*measure)(int, bool), int count, kivrel::platform::os::ThreadPriority granted,
                      Figures (&raised)[2]) {
    for (bool busy : {false, true}) {
        for (bool normal : {false, true}) {
            BusyCores load(busy);
            const Figures f = measure(count, normal);
            if (!normal) raised[busy] = f;
            char label[64];
            std::snprintf(label, sizeof label, "%s, %s", busy ? "all cores busy" : "idle",
                          normal ? "normal priority" : kivrel::platform::os::ThreadPriorityName(granted));
            Print(label, f);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (kivrel::bench::AnsweredHelp(
            argc, argv,
            "Usage: link_timing [ticks]   (default 500 ticks and 500 received bytes per case)\n"
            "How evenly the sender ticks at 20 ms and how soon received bytes reach the\n"
            "serial port's callback, idle and with every core busy, at the threads' own\n"
            "priority and at normal priority (target: tick p99 <= 0.5 ms with real-time\n"
            "priority on an idle machine).\n"))
        return 0;
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;

    kivrel::platform::os::ThreadPriority granted = kivrel::platform::os::ThreadPriority::Normal;
    std::thread([&] { granted = kivrel::platform::os::RaiseCurrentThreadPriority(); }).join();
    const bool realTime = granted == kivrel::platform::os::ThreadPriority::RealTime;
    std::printf("link threads get: %s (SCHED_FIFO %s)\n", kivrel::platform::os::ThreadPriorityName(granted),
                realTime ? "allowed" : "refused");
    std::printf("cores: %u\n\n", std::thread::hardware_concurrency());

    Figures rtTicks[2];
    Figures rtReceive[2];
    std::printf("sender tick deviation from %lld ms, %d ticks\n", static_cast<long long>(kPeriod.count()),
                count);
    MeasureFourCases(MeasureTicks, count, granted, rtTicks);
    std::printf("\nreceive latency, byte written on the pty master to callback, %d bytes\n", count);
    MeasureFourCases(MeasureReceive, count, granted, rtReceive);
    if (realTime) {
        // The tick's target holds on an idle machine; the busy case is shown beside it.
        const double tickP99 = rtTicks[0].p99_ms;
        const double receiveP99 = std::max(rtReceive[0].p99_ms, rtReceive[1].p99_ms);
        std::printf(
            "\ntargets with SCHED_FIFO: p99 tick deviation <= 0.5 ms idle: %s (%.3f ms; busy %.3f ms); "
            "p99 receive latency < 1 ms: %s (%.3f ms)\n",
            tickP99 <= 0.5 ? "met" : "MISSED", tickP99, rtTicks[1].p99_ms,
            receiveP99 < 1.0 ? "met" : "MISSED", receiveP99);
    } else {
        std::printf("\ntargets apply to SCHED_FIFO, which this process was refused\n");
    }
    return 0;
}
