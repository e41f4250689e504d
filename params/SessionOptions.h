#pragma once
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace kivrel::params {

// How the tool reaches a device.
struct SessionOptions {
    int comNumber = 0;  // the port; 0: the remote controller's by MAIN_VID/MAIN_PID of the settings
    std::chrono::milliseconds timeout{5000};         // for each download or upload
    std::filesystem::path settingsFile;              // the Setting.ini the window would read
    std::FILE* statusLog = nullptr;                  // the window's status texts as lines, or nothing
    const std::atomic<bool>* interrupted = nullptr;  // set by Ctrl+C
};

}  // namespace kivrel::params
