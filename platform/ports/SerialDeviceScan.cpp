/*
 * Lists the serial device nodes under the dev root without opening any of them. ScanSerialDevices
 * collects the names that ParseName accepts as a known kind followed by digits and sorts them by
 * kind, then by index. Inspect then checks each one against sysfs: it needs a driver link, and for
 * ttyS a nonzero UART type. It takes ids and a product string from the nearest USB ancestor that
 * UsbDeviceOf finds. The filesystem calls report errors through error_code, so a failed lookup
 * drops a candidate or ends a loop instead of throwing.
 */
#include "platform/ports/SerialDeviceScan.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/ports/UsbId.h"
#include "platform/profile/TextToNumber.h"

namespace kivrel::platform::ports {

namespace fs = std::filesystem;

namespace {

// The kinds in the order they are numbered.
constexpr std::array<std::string_view, 3> kKinds = {"ttyS", "ttyUSB", "ttyACM"};
// An index longer than this is no device the kernel would create.
constexpr size_t kMaxIndexDigits = 6;

// kind indexes kKinds and is the first sort key, so every ttyS sorts before every ttyUSB, and
// those before ttyACM.
struct Candidate {
    size_t kind;
    int index;
    std::string name;
};

// Each prefix is tried in turn, and a name that fails one kind may still match a later one.
// "ttyACM12" gives kind 2 and index 12, while "ttyS", "ttyUSB1a" or "console" give nothing.
std::optional<Candidate> ParseName(const std::string& name) {
    for (size_t kind = 0; kind < kKinds.size(); ++kind) {
        if (!name.starts_with(kKinds[kind])) continue;
        const std::string_view digits = std::string_view(name).substr(kKinds[kind].size());
        const bool allDigits = std::all_of(digits.begin(), digits.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        });
        // Six digits at most, so the index always fits an int.
        if (digits.empty() || digits.size() > kMaxIndexDigits || !allDigits) continue;
        return Candidate{kind, platform::profile::DecimalToInt(digits), name};
    }
    return std::nullopt;
}

// The first line of a sysfs attribute, trimmed; empty when it cannot be read.
std::string ReadAttribute(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

// The USB device above a tty's device: the nearest ancestor with idVendor and idProduct.
std::optional<fs::path> UsbDeviceOf(const fs::path& device, const fs::path& sysfsRoot) {
    std::error_code ec;
    // Both paths are made canonical so that the walk's directories compare equal to the root when
    // they reach it.
    const fs::path root = fs::weakly_canonical(sysfsRoot, ec);
    // The loop stops at the sysfs root, at the filesystem root ("/" has no relative path), or at
    // the first error. An error from exists below also ends it, because ec is shared.
    for (fs::path dir = fs::canonical(device, ec); !ec && dir != root && dir.has_relative_path();
         dir = dir.parent_path()) {
        if (fs::exists(dir / "idVendor", ec) && fs::exists(dir / "idProduct", ec)) return dir;
    }
    return std::nullopt;
}

std::optional<FoundSerialDevice> Inspect(const Candidate& candidate, const SerialDeviceRoots& roots) {
    const fs::path classDir = roots.m_sysfs / "class" / "tty" / candidate.name;
    const fs::path device = classDir / "device";
    std::error_code ec;
    // The driver link is what tells a device from a bare node: stale or phantom nodes have none.
    const fs::path driver = fs::read_symlink(device / "driver", ec);
    // read_symlink fails when "driver" is not a link, and exists fails when the link dangles;
    // either one means there is no bound driver.
    if (ec || !fs::exists(device / "driver", ec)) return std::nullopt;
    if (kKinds[candidate.kind] == "ttyS") {
        const std::string type = ReadAttribute(classDir / "type");
        // A ttyS whose type cannot be read, or reads as 0, is one of the phantom ports and is
        // dropped.
        if (type.empty() || platform::profile::DecimalToInt(type) == 0) return std::nullopt;
    }
    FoundSerialDevice found;
    found.m_devicePath = roots.m_dev / candidate.name;
    // The driver's name is the last part of the link target; a USB product string replaces it
    // below when there is one.
    found.m_strDeviceDesc = driver.filename().string();
    if (const auto usb = UsbDeviceOf(device, roots.m_sysfs)) {
        found.m_strVid = NormalizeUsbId(ReadAttribute(*usb / "idVendor"));
        found.m_strPid = NormalizeUsbId(ReadAttribute(*usb / "idProduct"));
        const std::string product = ReadAttribute(*usb / "product");
        if (!product.empty()) found.m_strDeviceDesc = product;
    }
    return found;
}

}  // namespace

std::vector<FoundSerialDevice> ScanSerialDevices(const SerialDeviceRoots& roots) {
    std::vector<Candidate> candidates;
    std::error_code ec;
    // An error stops the listing, and the candidates found up to then are kept.
    for (fs::directory_iterator it(roots.m_dev, ec), end; !ec && it != end; it.increment(ec)) {
        if (auto candidate = ParseName(it->path().filename().string())) candidates.push_back(*candidate);
    }
    // Directory order is unspecified, so sorting gives a stable order. The index is compared as a
    // number, so ttyS2 comes before ttyS10.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.index < b.index;
    });
    std::vector<FoundSerialDevice> devices;
    for (const Candidate& candidate : candidates) {
        if (auto device = Inspect(candidate, roots)) devices.push_back(std::move(*device));
    }
    return devices;
}

}  // namespace kivrel::platform::ports
