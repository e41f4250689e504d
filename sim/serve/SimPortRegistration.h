#pragma once
#include <filesystem>
#include <string>

namespace kivrel::sim::serve {

// The simulator's entry in the port map file that the programs read: a [COMn] section with
// device, vid, pid and description. It never takes a number that another entry holds, except
// the entry of a simulator process that no longer runs.
class SimPortRegistration {
public:
    struct Entry {
        int comNumber = 0;  // kLowestFree, kHighestFree or the number itself
        std::string devicePath;
        std::string vid;  // 4 hex digits or empty (then no ids are written)
        std::string pid;
        std::string description;
    };

    explicit SimPortRegistration(std::filesystem::path mapFile) : m_mapFile(std::move(mapFile)) {}
    ~SimPortRegistration();
    SimPortRegistration(const SimPortRegistration&) = delete;
    SimPortRegistration& operator=(const SimPortRegistration&) = delete;

    /// Any one thread. Writes the entry; false with the reason in error when the number is taken,
    /// no number is free, a text is unfit for the file or the file cannot be written.
    bool Register(const Entry& entry, std::string& error);
    /// Removes the section written by Register, keeping every other line. Harmless when not registered.
    void Unregister();

    /// The COM number registered, 0 when none.
    int ComNumber() const { return m_comNumber; }
    const std::filesystem::path& MapFile() const { return m_mapFile; }

    // Numbers below are left to the automatic entries of real serial devices.
    static constexpr int kFirstAutomaticCom = 20;
    static constexpr int kLastCom = 255;
    /// The lowest free number from kFirstAutomaticCom up.
    static constexpr int kLowestFree = 0;
    /// The highest free number, for a port that is found by its USB ids and never picked by number
    /// (the slave MCU's): the low numbers stay free for the ports that users pick.
    static constexpr int kHighestFree = -1;

private:
    /// With the map locked. Removes the section of a simulator that no longer runs on the way.
    bool IsTaken(int number) const;

    std::filesystem::path m_mapFile;
    int m_comNumber = 0;
    std::string m_devicePath;
};

}  // namespace kivrel::sim::serve
