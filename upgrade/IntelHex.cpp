/*
 * Parses Intel HEX text into one contiguous image. Each line is decoded and its length and
 * checksum are checked. Address records set the base on which the data records are placed, and
 * each data record is bounds-checked and kept with its absolute address. After the end record, the
 * records are sorted by address, rejected if any overlap, and copied into a buffer prefilled with
 * 0xFF.
 */
#include "upgrade/IntelHex.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "upgrade/HexText.h"

namespace kivrel::upgrade {

namespace {

struct DataRecord {
    uint64_t address;
    std::vector<uint8_t> bytes;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The bytes of one record line after its ':', false when a character is not a hex digit or the
// count is odd.
bool DecodeRecord(const std::string& line, std::vector<uint8_t>& bytes) {
    // A record needs the colon and an even number of hex characters after it: ":00000001FF" has
    // ten characters, which make five bytes.
    if (line.size() < 1 || line[0] != ':' || (line.size() - 1) % 2 != 0) return false;
    bytes.clear();
    for (size_t i = 1; i + 1 < line.size(); i += 2) {
        const int high = HexDigit(line[i]);
        const int low = HexDigit(line[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return true;
}

}  // namespace

bool ReadIntelHex(const std::string& text, uint32_t low, uint64_t high, HexImage& image, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    std::vector<DataRecord> records;
    uint64_t base = 0;
    bool ended = false;
    // Counts every line read, blank ones included, so that messages name the file's own line.
    int number = 0;
    std::vector<uint8_t> bytes;
    while (std::getline(lines, line)) {
        ++number;
        // Stripping trailing CR and blanks lets files with CRLF endings or trailing spaces parse.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.empty()) continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (ended) {
            error = where + "data after the end record";
            return false;
        }
        // A record is count, two address bytes, type, data and checksum, so its size is the count
        // plus five; ":00000001FF" has count 0 and five bytes.
        if (!DecodeRecord(line, bytes) || bytes.size() < 5 || bytes[0] + 5u != bytes.size()) {
            error = where + "not an Intel HEX record";
            return false;
        }
        // All bytes, the checksum included, must sum to zero modulo 256: 00+00+00+01+FF is 0x100,
        // which wraps to 0.
        uint8_t sum = 0;
        for (const uint8_t byte : bytes) sum = static_cast<uint8_t>(sum + byte);
        if (sum != 0) {
            error = where + "record checksum does not hold";
            return false;
        }
        const uint8_t count = bytes[0];
        const uint16_t offset = static_cast<uint16_t>(bytes[1] << 8 | bytes[2]);
        const uint8_t type = bytes[3];
        const uint8_t* data = bytes.data() + 4;
        switch (type) {
            case 0x00:
                // An empty data record is neither bounds-checked nor kept, so it cannot widen the
                // image.
                if (count == 0) break;
                // Checked here, before any image is made: an address far away must not become a
                // gap of gigabytes.
                if (base + offset < low || base + offset + count > high) {
                    error = where + "data at " + HexText(static_cast<uint32_t>(base + offset), 8) +
                            " lies outside " + HexText(low, 8) + " to " +
                            HexText(static_cast<uint32_t>(high - 1), 8);
                    return false;
                }
                records.push_back({base + offset, std::vector<uint8_t>(data, data + count)});
                break;
            case 0x01:
                ended = true;
                break;
            case 0x02:
            case 0x04:
                if (count != 2) {
                    error = where + "address record with " + std::to_string(count) + " data bytes";
                    return false;
                }
                // Type 02 gives a segment shifted left by 4, type 04 the upper 16 address bits: 04
                // with data 08 00 sets base 0x08000000, and 02 with 10 00 sets 0x10000.
                base = static_cast<uint64_t>(data[0] << 8 | data[1]) << (type == 0x02 ? 4 : 16);
                break;
            case 0x03:
            case 0x05:
                break;  // start addresses: the load address of the firmware file says where to run
            default:
                error = where + "unknown record type " + std::to_string(type);
                return false;
        }
    }
    if (!ended) {
        error = "no end record (type 01)";
        return false;
    }
    if (records.empty()) {
        error = "no data records";
        return false;
    }
    // Sorting turns the overlap check into a single pass; stability keeps file order among records
    // at one address, and the second of two such records always overlaps the first.
    std::stable_sort(records.begin(), records.end(),
                     [](const DataRecord& a, const DataRecord& b) { return a.address < b.address; });
    const uint64_t first = records.front().address;
    uint64_t end = first;
    for (const DataRecord& record : records) {
        // end is where the previous record stopped; a record starting exactly at end is adjacent
        // and allowed, while one starting before it overlaps.
        if (record.address < end) {
            char where[48];
            std::snprintf(where, sizeof where, "records overlap at address 0x%08llX",
                          static_cast<unsigned long long>(record.address));
            error = where;
            return false;
        }
        end = record.address + record.bytes.size();
    }
    image.address = static_cast<uint32_t>(first);
    // Bytes that no record covers stay 0xFF; the size spans from the lowest to the highest data
    // byte.
    image.bytes.assign(end - first, 0xFF);
    for (const DataRecord& record : records) {
        std::copy(record.bytes.begin(), record.bytes.end(), image.bytes.begin() + (record.address - first));
    }
    return true;
}

}  // namespace kivrel::upgrade
