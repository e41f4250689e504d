#pragma once
#include <chrono>
#include <functional>

namespace kivrel::tests::support {

/// Polls done() on the calling thread until it holds; false when it still does not after timeout.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace kivrel::tests::support
