#pragma once
#include <cstddef>

namespace kivrel::platform::qt {

/// Gives back the pages of the font files FreeType has mapped into this process: a Chinese face
/// is several megabytes, and hinting its glyphs at start-up leaves most of it resident though
/// the glyphs, once drawn, live in Qt's caches. The mappings stay; a glyph loaded later reads
/// its pages again from the page cache. Returns the bytes that were resident. Window thread.
std::size_t ReleaseFontFilePages();

}  // namespace kivrel::platform::qt
