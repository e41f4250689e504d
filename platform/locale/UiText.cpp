/*
 * The catalogue in use is one atomic pointer that UseCatalogue sets and Tr reads on any thread.
 */
#include "platform/locale/UiText.h"

#include <atomic>

#include "platform/locale/MessageCatalogue.h"

namespace kivrel::platform::locale {

namespace {

std::atomic<const MessageCatalogue*> g_catalogue{nullptr};

}  // namespace

const char* TrIfTranslated(UiText text) {
    const MessageCatalogue* catalogue = g_catalogue.load(std::memory_order_acquire);
    const char* translation =
        catalogue != nullptr ? catalogue->Find(text.Context(), text.Original()) : nullptr;
    return translation != nullptr ? translation : "";
}

const char* Tr(UiText text) {
    const char* translation = TrIfTranslated(text);
    // An empty result means no translation, so the original is shown.
    return translation[0] != '\0' ? translation : text.Original();
}

void UseCatalogue(const MessageCatalogue* catalogue) {
    // Release pairs with the acquire load, so a reader that sees the pointer also sees the fully
    // parsed catalogue.
    g_catalogue.store(catalogue, std::memory_order_release);
}

}  // namespace kivrel::platform::locale
