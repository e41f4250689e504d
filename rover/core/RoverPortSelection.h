#pragma once
#include <cstdint>

#include "rover/core/RoverView.h"

namespace kivrel::rover::core {

// The port box rover_id::kPortList (1268) and the choice it holds: the index of the selected entry (the value
// kept as COM_NUM), the number of entries of the last fill, and the port number of the selected entry. Window
// thread only.
class RoverPortSelection {
public:
    explicit RoverPortSelection(IRoverView& view) : m_view(view) {}

    /// The index read from the settings, before the first fill.
    void SetStoredIndex(int32_t index) { m_com_index = index; }
    /// -1 when nothing is selected.
    int32_t ComIndex() const { return m_com_index; }

    /// Refills the box from the present ports, selects the stored entry (nothing when the stored
    /// index names no entry) and returns the port number of the selection (0 when none).
    int32_t RefillAndSelectStored();

    /// Takes the box's selection as the stored index and returns its port number (0 when none).
    int32_t GetSelectedComNumber();

private:
    IRoverView& m_view;
    int32_t m_com_index = 0;
    int32_t m_com_count = 0;
};

}  // namespace kivrel::rover::core
