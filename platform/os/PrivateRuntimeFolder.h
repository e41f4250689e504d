#pragma once
#include <filesystem>

namespace kivrel::platform::os {

/// Any thread. A folder for this user's lock files and sockets that no other user can write to:
/// $XDG_RUNTIME_DIR when it names a folder of this user's that only they may open, else
/// $XDG_CACHE_HOME/kivrel/runtime-<host> (~/.cache/... without XDG_CACHE_HOME), made such a folder.
/// Never a shared folder such as /tmp, where another user could take the names first. Empty when
/// there is no such folder.
std::filesystem::path PrivateRuntimeFolder();

}  // namespace kivrel::platform::os
