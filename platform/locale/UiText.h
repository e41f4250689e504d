#pragma once

namespace kivrel::platform::locale {

class MessageCatalogue;

// A fixed text of the windows, named by its Chinese original: the original is what the windows show
// without a catalogue (the C locale, a Chinese desktop) and the key under which the catalogues of
// po/ hold its translation. It converts to nothing by itself, so that no text reaches a window
// without passing through Tr. scripts/update-po.sh extracts every UiText("...") into the catalogues.
class UiText {
public:
    consteval explicit UiText(const char* original) : m_context(nullptr), m_original(original) {}
    /// The same original in another role, translated on its own: UiText("tooltip", "...") is the
    /// full text of a caption that a translation shortens to fit its control.
    consteval UiText(const char* context, const char* original) : m_context(context), m_original(original) {}

    constexpr const char* Context() const { return m_context; }
    constexpr const char* Original() const { return m_original; }

private:
    const char* m_context;
    const char* m_original;
};

/// Any thread. The text in the language of the windows: its translation in the catalogue in use, or
/// the original when there is none or the catalogue lacks it. Valid while that catalogue lives.
const char* Tr(UiText text);

/// Any thread. The translation of text in the catalogue in use, or "" when it has none: for what
/// only a translation needs, such as the tooltip with the full text of a caption it shortened.
const char* TrIfTranslated(UiText text);

/// Before any window or worker starts (tests: between their cases). Makes catalogue the one that
/// Tr translates with; nullptr gives the originals. The caller keeps it alive while it is in use.
void UseCatalogue(const MessageCatalogue* catalogue);

}  // namespace kivrel::platform::locale
