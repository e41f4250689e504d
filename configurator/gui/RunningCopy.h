#pragma once
#include <QString>
#include <filesystem>
#include <functional>

#include "platform/qt/SingleInstance.h"

class QWidget;

namespace kivrel::configurator::gui {

// A program started while a copy of it runs on the same display: the later copy hands its file to
// the running one, as a double-click on a parameter file does, and ends.

/// Window thread of the running copy: brings window forward and opens file (empty: none) with
/// open, as "打开参数文件" does; not while the window waits for an answer in a box of its own.
platform::qt::SingleInstance::Answer AnswerLaterStart(
    QWidget& window, const std::function<bool(const std::filesystem::path&)>& open,
    const std::filesystem::path& file);

/// The later copy: says on standard error what became of its start and returns its exit status,
/// 0 when the running copy did what it was asked.
int ReportHandOver(platform::qt::SingleInstance::Start start, const QString& programName,
                   const std::filesystem::path& file);

}  // namespace kivrel::configurator::gui
