#pragma once
#include <QFont>
#include <string>

namespace kivrel::platform::qt {

/// The dialog font: family at pointSize, falling back to a monospace face and then to a
/// monospace CJK face, so that the Chinese captions never show as boxes.
QFont DialogFont(const std::string& family, int pointSize);

}  // namespace kivrel::platform::qt
