// Start-up file loads: the base settings and the port map from a typical file, and from a 100 MB
// Setting.ini, which is refused by its size instead of being read (it once took 17 s to start);
// port maps of 8,000 and 60,000 entries (the most under the size cap), read alone and as
// kivrel-ports lists them (reading them once took time that grew with the square of their size).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/core/BaseSettings.h"
#include "bench/BenchFolder.h"
#include "platform/ports/PortMap.h"
#include "platform/ports/PortTable.h"
#include "platform/ports/SerialPortList.h"

namespace {

// A private folder with Setting.ini, a port map and a 100 MB settings file, removed at the end.
class Files {
public:
    Files() {
        std::ofstream(m_folder / "Setting.ini", std::ios::binary)
            << "[Settings]\r\nCOM_NUM=1\r\nVOLT_CALIB=1\r\nMAIN_VID=0403\r\nMAIN_PID=6015\r\nSLAV_VID="
               "10C4\r\n"
               "SLAV_PID=EA60\r\nUSER_VID=CEEA\r\nUSER_PID=3B5D\r\n";
        std::ofstream ports(m_folder / "ports.ini", std::ios::binary);
        ports << "[Ports]\r\nAutomatic=0\r\n";
        for (int n = 1; n <= 16; ++n) {
            ports << "[COM" << n << "]\r\ndevice=/dev/pts/" << n
                  << "\r\nvid=0403\r\npid=6015\r\ndescription=port\r\n";
        }
        for (const int entries : {8000, 60000}) {
            std::ofstream large(m_folder / ("ports-" + std::to_string(entries) + ".ini"), std::ios::binary);
            large << "[Ports]\r\nAutomatic=0\r\n";
            for (int n = 1; n <= entries; ++n) {
                large << "[COM" << n << "]\r\ndevice=/dev/pts/" << n << "\r\nvid=0403\r\npid=6015\r\n";
            }
        }
        std::ofstream(m_folder / "huge.ini", std::ios::binary) << "[Settings]\r\nVOLT_CALIB=1\r\n";
        std::filesystem::resize_file(m_folder / "huge.ini", 100u << 20);
    }
    std::filesystem::path operator/(const std::string& name) const { return m_folder / name; }

private:
    const kivrel::bench::BenchFolder m_folder{"settings_load_bench"};
};

const Files& TheFiles() {
    static const Files files;
    return files;
}

void BM_LoadBaseSettings(benchmark::State& state) {
    const auto file = TheFiles() / "Setting.ini";
    for (auto _ : state) benchmark::DoNotOptimize(kivrel::base::core::LoadBaseSettings(file));
}
BENCHMARK(BM_LoadBaseSettings);

void BM_LoadBaseSettingsFrom100MB(benchmark::State& state) {
    const auto file = TheFiles() / "huge.ini";
    for (auto _ : state) benchmark::DoNotOptimize(kivrel::base::core::LoadBaseSettings(file));
}
BENCHMARK(BM_LoadBaseSettingsFrom100MB);

void BM_ReadPortMapOf16Ports(benchmark::State& state) {
    const auto file = TheFiles() / "ports.ini";
    for (auto _ : state) benchmark::DoNotOptimize(kivrel::platform::ports::ReadPortMap(file));
}
BENCHMARK(BM_ReadPortMapOf16Ports);

std::filesystem::path LargePortMap(const benchmark::State& state) {
    return TheFiles() / ("ports-" + std::to_string(state.range(0)) + ".ini");
}

void BM_ReadLargePortMap(benchmark::State& state) {
    const auto file = LargePortMap(state);
    for (auto _ : state) benchmark::DoNotOptimize(kivrel::platform::ports::ReadPortMap(file));
}
BENCHMARK(BM_ReadLargePortMap)->Arg(8000)->Arg(60000)->Unit(benchmark::kMillisecond);

// What kivrel-ports does with the map: every port with its access and /dev/serial/by-id name.
void BM_PortTableOfLargePortMap(benchmark::State& state) {
    const auto file = LargePortMap(state);
    const kivrel::platform::ports::SerialDeviceRoots roots;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            kivrel::platform::ports::BuildPortTable(kivrel::platform::ports::ListSerialPorts(file, roots),
                                                    roots.m_dev / "serial" / "by-id", "0403", "6015"));
    }
}
BENCHMARK(BM_PortTableOfLargePortMap)->Arg(8000)->Arg(60000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
