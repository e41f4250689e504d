#include "platform/locale/MessageCatalogue.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <tuple>

namespace kivrel::platform::locale {

namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr size_t kHeaderBytes = 28;
// Separates a context from its original in a catalogue's keys, as msgfmt writes them.
constexpr char kContextEnd = '\x04';

// The file's 32-bit words in the byte order its magic number shows.
class Words {
public:
    Words(const std::string& bytes, bool bigEndian) : m_bytes(bytes), m_bBigEndian(bigEndian) {}
    uint32_t At(size_t offset) const {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) {
            const auto byte = static_cast<uint8_t>(m_bytes[offset + (m_bBigEndian ? i : 3 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    }

private:
    const std::string& m_bytes;
    bool m_bBigEndian;
};

// The string of descriptor i of the table at tableOffset, checked to lie in the file and to end in
// the NUL that msgfmt writes after it; nothing when it does not.
std::optional<std::string_view> StringAt(const std::string& bytes, const Words& words, uint64_t tableOffset,
                                         uint64_t i) {
    const uint64_t descriptor = tableOffset + 8 * i;
    const uint64_t length = words.At(descriptor);
    const uint64_t offset = words.At(descriptor + 4);
    if (offset + length >= bytes.size() || bytes[offset + length] != '\0') return std::nullopt;
    return std::string_view(bytes.data() + offset, length);
}

// Whether the header entry (the translation of the empty original) names UTF-8, or no charset.
bool HeaderIsUtf8(std::string_view header) {
    const size_t at = header.find("charset=");
    if (at == std::string_view::npos) return true;
    std::string charset(header.substr(at + 8, header.find_first_of(" ;\n", at + 8) - (at + 8)));
    std::transform(charset.begin(), charset.end(), charset.begin(),
                   [](char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
    return charset == "UTF-8" || charset == "ASCII" || charset == "US-ASCII";
}

}  // namespace

std::unique_ptr<const MessageCatalogue> MessageCatalogue::Parse(std::string bytes, std::string& why) {
    std::unique_ptr<MessageCatalogue> catalogue(new MessageCatalogue(std::move(bytes)));
    const std::string& stored = catalogue->m_bytes;
    if (stored.size() < kHeaderBytes) {
        why = "too short for a message catalogue";
        return nullptr;
    }
    const Words words(stored, Words(stored, true).At(0) == kMagic);
    if (words.At(0) != kMagic) {
        why = "not a GNU message catalogue";
        return nullptr;
    }
    // Major revision 1 adds system-dependent strings after the plain tables; those are all we read.
    if (words.At(4) >> 16 > 1) {
        why = "a message catalogue of an unknown revision";
        return nullptr;
    }
    const uint64_t count = words.At(8);
    const uint64_t originals = words.At(12);
    const uint64_t translations = words.At(16);
    if (originals + 8 * count > stored.size() || translations + 8 * count > stored.size()) {
        why = "a message catalogue whose tables lie outside it";
        return nullptr;
    }
    for (uint64_t i = 0; i < count; ++i) {
        const auto key = StringAt(stored, words, originals, i);
        const auto translation = StringAt(stored, words, translations, i);
        if (!key || !translation) {
            why = "a message catalogue with a string outside it";
            return nullptr;
        }
        if (key->empty()) {
            if (!HeaderIsUtf8(*translation)) {
                why = "a message catalogue that is not UTF-8";
                return nullptr;
            }
            continue;
        }
        // A plural entry holds its forms NUL-separated; the windows use the first (singular) ones.
        const std::string_view original = key->substr(0, key->find('\0'));
        if (translation->empty() || translation->front() == '\0') continue;
        const size_t contextEnd = original.find(kContextEnd);
        Entry entry{{}, original, translation->data()};
        if (contextEnd != std::string_view::npos) {
            entry.context = original.substr(0, contextEnd);
            entry.original = original.substr(contextEnd + 1);
        }
        catalogue->m_entries.push_back(entry);
    }
    std::stable_sort(catalogue->m_entries.begin(), catalogue->m_entries.end(),
                     [](const Entry& a, const Entry& b) {
                         return std::tie(a.context, a.original) < std::tie(b.context, b.original);
                     });
    return catalogue;
}

const char* MessageCatalogue::Find(const char* context, const char* original) const {
    const std::string_view wantedContext = context != nullptr ? context : "";
    const std::string_view wantedOriginal = original;
    const auto found =
        std::lower_bound(m_entries.begin(), m_entries.end(), std::tie(wantedContext, wantedOriginal),
                         [](const Entry& entry, const auto& wanted) {
                             return std::tie(entry.context, entry.original) < wanted;
                         });
    if (found == m_entries.end() || found->context != wantedContext || found->original != wantedOriginal) {
        return nullptr;
    }
    return found->translation;
}

}  // namespace kivrel::platform::locale
