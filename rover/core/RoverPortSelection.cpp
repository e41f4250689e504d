/*
 * Keeps the port box and the stored COM_NUM index in step. A refill selects the stored index only
 * if it still names an entry, and every read takes the box's selection back as the stored index.
 */
#include "rover/core/RoverPortSelection.h"

#include <string>
#include <vector>

#include "platform/ports/SerialPortDiscovery.h"

namespace kivrel::rover::core {

int32_t RoverPortSelection::RefillAndSelectStored() {
    const std::vector<std::string> names = platform::ports::ComPortNamesSorted();
    m_view.SetPortEntries(names);
    m_com_count = static_cast<int32_t>(names.size());
    // The stored index is checked against the new count. For example, a stored 3 with two ports
    // present leaves no selection, and the port number returned is then 0.
    m_view.SelectPort(0 <= m_com_index && m_com_index < m_com_count ? m_com_index : -1);
    return GetSelectedComNumber();
}

int32_t RoverPortSelection::GetSelectedComNumber() {
    // The box's selection overwrites the stored index, -1 included, so a later save of ComIndex
    // keeps the user's latest choice.
    m_com_index = m_view.SelectedPort();
    if (m_com_index < 0 || m_com_index >= m_com_count) return 0;
    return platform::ports::ComNumberFromName(m_view.PortEntry(m_com_index));
}

}  // namespace kivrel::rover::core
