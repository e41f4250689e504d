#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivrel::platform::locale {

// The translations of one GNU message catalogue (a .mo file that msgfmt made from a .po file),
// looked up by context and original. Read from untrusted bytes: every offset is checked, and a
// catalogue that is not UTF-8 is refused rather than shown as garbage.
class MessageCatalogue {
public:
    /// The catalogue in bytes, or nullptr with the reason in why.
    static std::unique_ptr<const MessageCatalogue> Parse(std::string bytes, std::string& why);

    // Its entries point into its bytes: it stays where it was made.
    MessageCatalogue(const MessageCatalogue&) = delete;
    MessageCatalogue& operator=(const MessageCatalogue&) = delete;

    /// Any thread. The translation of original in context (nullptr for none), or nullptr when the
    /// catalogue has none. Valid while the catalogue lives.
    const char* Find(const char* context, const char* original) const;
    size_t Size() const { return m_entries.size(); }

private:
    struct Entry {
        std::string_view context;
        std::string_view original;
        const char* translation;
    };
    explicit MessageCatalogue(std::string bytes) : m_bytes(std::move(bytes)) {}

    std::string m_bytes;
    std::vector<Entry> m_entries;  // by context, then original
};

}  // namespace kivrel::platform::locale
