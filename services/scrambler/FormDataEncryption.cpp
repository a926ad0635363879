/*
 * Replaces the marked form fields of a download request with their scrambles, and restores them
 * from a plain list of entries. The constructor hands the request to a shared chain that walks the
 * marked entries one at a time, key before value, each step starting the next from its callback.
 * The static forms do the same work at once, or fold the marked entries into one query-like text
 * under a single key. That text relies on the escaping helpers, which keep separators inside a key
 * or value from being read as structure.
 */
#include "services/scrambler/FormDataEncryption.h"

#include "engine/runtime/Debug.h"

#include "foundation/serialization/SimpleDataSerializer.h"
#include "services/downloads/DownloadRequest.h"
#include "services/scrambler/BasicEncryption.h"

#include <cctype>
#include <utility>

namespace {

const SimpleDataSerializer& QueryStringParser() {
    static const SimpleDataSerializer parser('&', '=', std::string());
    return parser;
}

// The parameter is unsigned char because std::isalnum has undefined behaviour for negative values
// other than EOF, which a plain char above 0x7F may be.
bool IsUnreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The length a scrambler routine counts: UTF-16 code units.
std::size_t CharacterCount(std::string_view text) {
    // Continuation bytes (10xxxxxx) are skipped and each lead byte counts once: a two-byte "é"
    // gives 1, a four-byte emoji gives 2.
    std::size_t count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++count;
        if ((c & 0xF8) == 0xF0) ++count;   // a four-byte sequence is two code units
    }
    return count;
}

}  // namespace

// The running chain; callbacks of the scrambler hold it, so it outlives its owner when it must.
struct FormDataEncryption::Chain : std::enable_shared_from_this<FormDataEncryption::Chain> {
    std::shared_ptr<DownloadRequest> request;
    DOnComplete onComplete;
    // Index into request->formData of the entry in work; -1 means ended or stopped, and a late
    // callback then does nothing.
    int changeIndex = 0;

    // Gives -1 when no marked entry is left; `from` may equal the list size, as it does after the
    // last entry.
    int NextMarked(int from) const {
        for (int i = from; i < static_cast<int>(request->formData.size()); ++i)
            if (request->formData[static_cast<std::size_t>(i)].doEncrypt) return i;
        return -1;
    }

    void Start() {
        changeIndex = NextMarked(0);
        if (changeIndex < 0) {
            Complete();
            return;
        }
        ScrambleKey();
    }

    // Calls `then` with the scramble, at once or from the resumable routine.
    void Scramble(const std::string& text, void (Chain::*then)(const std::string&)) {
        // A text of 200 characters still goes the immediate way, 201 takes the routine. On the
        // immediate way `then` runs inside this call and may finish the whole chain, so callers do
        // nothing after Scramble.
        if (CharacterCount(text) > static_cast<std::size_t>(BasicEncryption::CHARACTER_THRESHOLD)) {
            // The captured shared pointer keeps the chain and its request alive while the job
            // waits or runs, even when the owner is already gone.
            BasicEncryption::Instance().encrypt(text, [self = shared_from_this(), then](const std::string& result) { ((*self).*then)(result); });
            return;
        }
        (this->*then)(BasicEncryption::Instance().encryptImmediate(text));
    }

    void ScrambleKey() { Scramble(Entry().key, &Chain::OnKeyScrambled); }

    void OnKeyScrambled(const std::string& scrambledKey) {
        // Frames may have passed since the job was queued, so the index is checked again before
        // Entry() uses it on a list that other holders of the request can change.
        if (changeIndex < 0 || changeIndex >= static_cast<int>(request->formData.size())) return;
        if (scrambledKey.empty()) {
            kiln::Debug::LogError("Uh oh. Encryption failed!");
            changeIndex = -1;
            return;
        }
        Entry().key = scrambledKey;
        if (Entry().value.empty()) {
            OnValueScrambled(std::string());   // an empty value stays empty and the chain goes on
            return;
        }
        Scramble(Entry().value, &Chain::OnValueScrambled);
    }

    void OnValueScrambled(const std::string& scrambledValue) {
        if (changeIndex < 0 || changeIndex >= static_cast<int>(request->formData.size())) return;
        // An empty result is a failure only if there was something to scramble; the empty value
        // passed on by OnKeyScrambled gets through here.
        if (scrambledValue.empty() && !Entry().value.empty()) {
            kiln::Debug::LogError("Uh oh. Encryption failed!");
            changeIndex = -1;
            return;
        }
        Entry().value = scrambledValue;
        changeIndex = NextMarked(changeIndex + 1);
        if (changeIndex < 0) {
            Complete();
            return;
        }
        ScrambleKey();
    }

    FormDataEntry& Entry() { return request->formData[static_cast<std::size_t>(changeIndex)]; }

    void Complete() {
        changeIndex = -1;
        // The callback is moved out of the member before it runs, so it can be called only once,
        // and by then changeIndex already reads -1.
        if (const DOnComplete callback = std::exchange(onComplete, nullptr)) callback(*request);
    }
};

// The chain must be owned by a shared_ptr before Start, because shared_from_this needs an owner.
// With only short or no marked texts, onComplete runs before this constructor returns.
FormDataEncryption::FormDataEncryption(std::shared_ptr<DownloadRequest> request, DOnComplete onComplete)
    : _chain(std::make_shared<Chain>()) {
    _chain->request = std::move(request);
    _chain->onComplete = std::move(onComplete);
    if (!_chain->request) {
        kiln::Debug::LogError("[FormDataEncryption] No request to scramble");
        _chain->changeIndex = -1;
        return;
    }
    _chain->Start();
}

int FormDataEncryption::_pChangeIndex() const { return _chain->changeIndex; }

// Works byte by byte, high half first: a space (0x20) becomes "%20" and "é" becomes "%C3%A9".
// Being unsigned, `c` gives table indexes from 0 to 15.
std::string FormDataEncryption::EscapeQueryText(std::string_view text) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (IsUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += DIGITS[c >> 4];
            out += DIGITS[c & 0xF];
        }
    }
    return out;
}

// "%3D" gives 3 * 16 + 13 = 61, the character '='. A '%' without two hexadecimal digits after it
// is kept as it is, and '+' is not turned into a space.
std::string FormDataEncryption::UnescapeQueryText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

void FormDataEncryption::EncryptImmediate(std::vector<FormDataEntry>& formData, std::optional<std::string_view> keyOverride,
                                          std::string_view singleKey) {
    if (singleKey.empty()) {
        for (FormDataEntry& entry : formData) {
            if (!entry.doEncrypt) continue;
            entry.key = BasicEncryption::EncryptImmediateFast(entry.key, keyOverride);
            entry.value = BasicEncryption::EncryptImmediateFast(entry.value, keyOverride);
        }
        return;
    }
    // An entry "a" with the value "x y" adds "a=x%20y&". After escaping, a bare '=' or '&' in the
    // text can only be a separator.
    std::string text;
    std::vector<FormDataEntry> kept;
    for (FormDataEntry& entry : formData) {
        if (!entry.doEncrypt) {
            kept.push_back(std::move(entry));
            continue;
        }
        text += EscapeQueryText(entry.key) + "=" + EscapeQueryText(entry.value) + "&";
    }
    // Unmarked entries keep their order and the single entry goes last. When nothing was marked
    // the text is empty and no entry is added.
    formData = std::move(kept);
    if (!text.empty()) formData.emplace_back(std::string(singleKey), BasicEncryption::EncryptImmediateFast(text, keyOverride), true);
}

void FormDataEncryption::DecryptImmediate(std::vector<FormDataEntry>& formData, std::optional<std::string_view> keyOverride,
                                          std::string_view singleKey) {
    if (singleKey.empty()) {
        for (FormDataEntry& entry : formData) {
            if (!entry.doEncrypt) continue;
            entry.key = BasicEncryption::DecryptImmediateFast(entry.key, keyOverride);
            entry.value = BasicEncryption::DecryptImmediateFast(entry.value, keyOverride);
        }
        return;
    }
    auto found = formData.begin();
    while (found != formData.end() && found->key != singleKey) ++found;
    if (found == formData.end()) return;
    // The value is unscrambled into a string of its own before the erase, which invalidates
    // `found`.
    std::string text = BasicEncryption::DecryptImmediateFast(found->value, keyOverride);
    formData.erase(found);
    if (!text.empty() && text.back() == '&') text.pop_back();   // the remainder after the last '&' is no pair
    if (text.empty()) return;
    // The pairs are gathered apart and appended after parsing, also when it stops early. Splitting
    // comes before unescaping, so an escaped '&' or '=' in a value does not cut it; a key without
    // a value gets an empty one.
    std::vector<FormDataEntry> added;
    std::string error;
    const bool isRead = QueryStringParser().DeserializePairs(
        text, {},
        [&](int, std::string_view key, std::optional<std::string_view> value) {
            added.emplace_back(UnescapeQueryText(key), UnescapeQueryText(value.value_or(std::string_view())), true);
        },
        &error);
    if (!isRead) kiln::Debug::LogError("[FormDataEncryption] DecryptImmediate: entry '" + std::string(singleKey) + "' holds no pairs: " + error);
    for (FormDataEntry& entry : added) formData.push_back(std::move(entry));
}
