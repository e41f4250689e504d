#include "configurator/gui/FontConfigurationPreload.h"

#include <fontconfig/fontconfig.h>

namespace kivrel::configurator::gui {

// FcInit keeps what it loaded as the process's configuration, the one Qt's font database asks for.
FontConfigurationPreload::FontConfigurationPreload() : m_thread([] { FcInit(); }) {}

void FontConfigurationPreload::Wait() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

FontConfigurationPreload::~FontConfigurationPreload() { Wait(); }

}  // namespace kivrel::configurator::gui
