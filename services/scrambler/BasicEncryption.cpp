/*
 * Scrambles text by a reversible recipe. The UTF-16 units are taken last to first, each is raised
 * by its position plus SCRAMBLE_OFFSET and written as four base-16 digits, a random filler goes in
 * before every third digit, the whole is reversed, and the digits are swapped for the letters of a
 * key. The immediate forms do this in one call; the Encrypt and Decrypt routines spread the same
 * passes over frames and answer through the instance's callbacks. encrypt and decrypt queue their
 * jobs so that one routine runs at a time. The default key and the instance share one context
 * slot.
 */
#include "services/scrambler/BasicEncryption.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/Random.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace {

constexpr std::string_view LOG_TAG = "[BasicEncryption] ";
constexpr std::uint32_t MAX_GROUP_VALUE = 0xFFFF;

// Kept together in one context slot, so the default key and the instance belong to the same
// context.
struct Statics {
    std::string keyDefault{BasicEncryption::KEY_DEFAULT_START};
    kiln::Ref<BasicEncryption> instance;
};

kiln::ContextSlot<Statics> g_statics;

// ---- UTF-8 <-> UTF-16 (bad bytes read as U+FFFD) -------------------------------------

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::uint32_t code = 0xFFFD;
        std::size_t length = 1;
        if (c < 0x80) {
            code = c;
        } else if ((c >> 5) == 0x6 || (c >> 4) == 0xE || (c >> 3) == 0x1E) {
            length = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
            std::uint32_t value = c & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
            // Tested before the loop reads any following byte, so a sequence cut off at the end of
            // the text is refused without reading past it.
            bool ok = i + length <= text.size();
            for (std::size_t k = 1; ok && k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                ok = (next >> 6) == 0x2;
                value = (value << 6) | (next & 0x3F);
            }
            // A longer form than the value needs is refused: the bytes C0 80 decode to 0, which is
            // below 0x80.
            const bool overlong = (length == 2 && value < 0x80) || (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
            // A refused sequence uses up only its first byte. The bytes after it are looked at on
            // their own, so a letter behind a broken lead byte survives.
            if (ok && !overlong && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF))
                code = value;
            else
                length = 1;
        }
        i += length;
        // Values past 16 bits become two units and so take two positions in the scheme. U+1F600
        // less 0x10000 is 0xF600, which splits into D83D and DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

// Expects no surrogates and nothing above U+10FFFF; ToUtf8 sees to both. Example: U+00E9 gives
// 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t code = text[i];
        // The test on i + 1 comes before the read of the next unit. A full pair is joined and both
        // units are used up; anything else falls through to the lone surrogate case.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;   // a lone surrogate cannot be written as UTF-8
        }
        AppendUtf8(out, code);
    }
    return out;
}

// ---- The scheme, shared by every form -------------------------------------------------------

void AppendHex4(std::string& out, std::uint32_t value) {
    // Writes the highest four bits first and drops everything above 16 bits, so callers must
    // refuse or split larger values beforehand.
    for (int shift = 12; shift >= 0; shift -= 4) out += BasicEncryption::bases[(value >> shift) & 0xF];
}

int DigitIndex(char c) {
    const std::size_t at = BasicEncryption::bases.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::optional<std::uint32_t> ParseHex4(std::string_view digits) {
    if (digits.size() != 4) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        const int d = DigitIndex(c);
        if (d < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(d);
    }
    return value;
}

// Digits of step 1, or nullopt when a group needs more than four of them.
std::optional<std::string> GroupDigits(const std::u16string& text) {
    const std::size_t n = text.size();
    std::string digits;
    digits.reserve(4 * n);
    for (std::size_t g = 0; g < n; ++g) {
        // For "AB", group 0 is 'B' plus 0 plus the offset and group 1 is 'A' plus 1 plus the
        // offset.
        const std::uint32_t value = text[n - 1 - g] + static_cast<std::uint32_t>(g) + BasicEncryption::SCRAMBLE_OFFSET;
        // A high unit or a far position can push the sum past four digits. Cutting it would lose
        // the part TextOfDigits needs to get the unit back.
        if (value > MAX_GROUP_VALUE) return std::nullopt;
        AppendHex4(digits, value);
    }
    return digits;
}

// The filler carries no information, since unscrambling drops it by its position. It does let the
// same text come out differently from call to call.
char RandomFiller() { return BasicEncryption::bases[static_cast<std::size_t>(kiln::Random::Range(0, 16))]; }

// One filler for every three full digits: two characters make 8 digits and 8 / 3 = 2 fillers, 10
// letters in all.
std::size_t ScrambledLength(std::size_t characters) { return 4 * characters + (4 * characters) / 3; }

// The character count a scrambled text of this length holds, when it fits the pattern.
std::optional<std::size_t> CharactersOf(std::size_t scrambledLength) {
    // The division rounds down, so for a fitting length the estimate is never too high and the
    // loop only has to step up. Length 10 starts at 1 and reaches 2, which fits; length 7 also
    // reaches 2, but that needs 10 letters, so it is refused. Length 0 fits with no characters.
    std::size_t n = scrambledLength * 3 / 16;
    while (ScrambledLength(n) < scrambledLength) ++n;
    if (ScrambledLength(n) != scrambledLength) return std::nullopt;
    return n;
}

// The result is a view into the override or into the default key's own string, so it lasts only as
// long as that text stays unchanged.
std::optional<std::string_view> ChooseKey(std::optional<std::string_view> keyOverride) {
    const std::string_view key = keyOverride ? *keyOverride : std::string_view(BasicEncryption::keyDefault());
    if (!BasicEncryption::IsEncryptionKeyValid(key)) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "Invalid key: a key is 16 different letters 'a' to 'z'");
        return std::nullopt;
    }
    return key;
}

void LogTooLong() {
    kiln::Debug::LogError(std::string(LOG_TAG) + "A character does not fit four digits at its position; nothing was scrambled");
}

void LogNotScrambled(std::string_view why) {
    kiln::Debug::LogError(std::string(LOG_TAG) + "Not a scrambled text (" + std::string(why) + "); nothing was unscrambled");
}

// H from a scrambled text: letters back to digits, reversed, fillers dropped.
std::optional<std::string> DigitsOfScrambled(std::string_view input, std::string_view key) {
    if (!CharactersOf(input.size())) {
        LogNotScrambled("its length fits no text");
        return std::nullopt;
    }
    std::string digits;
    digits.reserve(input.size());
    for (std::size_t q = 0; q < input.size(); ++q) {
        // Reading from the end undoes the reversal, so q is the position in the text as it was
        // before it was reversed. Fillers are looked up like the rest, so a foreign letter fails
        // the text even in a filler's place.
        const std::size_t at = key.find(input[input.size() - 1 - q]);
        if (at == std::string_view::npos) {
            LogNotScrambled("a letter outside the key");
            return std::nullopt;
        }
        // Scrambling lays out digit, digit, filler, digit and repeats that, which puts the fillers
        // at positions 2, 6, 10 and so on.
        if (q % 4 != 2) digits += BasicEncryption::bases[at];
    }
    return digits;
}

std::optional<std::u16string> TextOfDigits(std::string_view digits) {
    const std::size_t n = digits.size() / 4;
    std::u16string text(n, u'\0');
    for (std::size_t g = 0; g < n; ++g) {
        const std::optional<std::uint32_t> value = ParseHex4(digits.substr(4 * g, 4));
        const std::uint32_t minus = static_cast<std::uint32_t>(g) + BasicEncryption::SCRAMBLE_OFFSET;
        // The subtraction is unsigned and would wrap round to a huge value for a smaller group.
        if (!value || *value < minus) {
            LogNotScrambled("a group below its offset");
            return std::nullopt;
        }
        // Group 0 holds the last unit, so the text is filled from its end.
        text[n - 1 - g] = static_cast<char16_t>(*value - minus);
    }
    return text;
}

}  // namespace

// ---- Statics -------------------------------------------------------------------------

std::string& BasicEncryption::keyDefault() {
    // A reference that can be written through: a new key counts for later calls that use the
    // default, and texts scrambled under the old one need the old one to be read.
    return g_statics->keyDefault;
}

// Makes a new object when the stored reference yields none. The new component starts with its own
// empty queue and callbacks, so nothing waiting on an earlier one carries over.
BasicEncryption& BasicEncryption::Instance() {
    keyDefault();
    if (BasicEncryption* existing = g_statics->instance.Get()) return *existing;
    kiln::GameObject* object = kiln::GameObject::Create("BasicEncryption");
    kiln::DontDestroyOnLoad(object);
    BasicEncryption* made = object->AddComponent<BasicEncryption>();
    g_statics->instance = made;
    return *made;
}

// The letters must differ because unscrambling finds a digit by its letter's first place in the
// key; a repeated letter would stand for two digits.
bool BasicEncryption::IsEncryptionKeyValid(std::string_view key) {
    if (key.size() != bases.size()) return false;
    std::array<bool, 26> seen{};
    for (char c : key) {
        // The range tests come first and keep the index into `seen` from 0 to 25.
        if (c < 'a' || c > 'z' || seen[static_cast<std::size_t>(c - 'a')]) return false;
        seen[static_cast<std::size_t>(c - 'a')] = true;
    }
    return true;
}

// ---- Immediate forms -------------------------------------------------------------------

std::string BasicEncryption::EncryptImmediateFast(std::string_view input, std::optional<std::string_view> keyOverride) {
    const std::optional<std::string_view> key = ChooseKey(keyOverride);
    // Failure gives an empty string, and so does an empty input; the logged error is what tells
    // them apart.
    if (!key) return {};
    const std::optional<std::string> digits = GroupDigits(ToUtf16(input));
    if (!digits) {
        LogTooLong();
        return {};
    }
    std::string mixed;
    mixed.reserve(ScrambledLength(digits->size() / 4));
    for (std::size_t p = 0; p < digits->size(); ++p) {
        // The count runs over the digits, not the output: digits 0 to 5 come out as 0, 1, filler,
        // 2, 3, 4, filler, 5.
        if (p % 3 == 2) mixed += RandomFiller();
        mixed += (*digits)[p];
    }
    std::reverse(mixed.begin(), mixed.end());
    // Digits and fillers both come from `bases`, so DigitIndex finds each of them and cannot give
    // -1 here.
    for (char& c : mixed) c = (*key)[static_cast<std::size_t>(DigitIndex(c))];
    return mixed;
}

std::string BasicEncryption::DecryptImmediateFast(std::string_view input, std::optional<std::string_view> keyOverride) {
    const std::optional<std::string_view> key = ChooseKey(keyOverride);
    if (!key) return {};
    // Needs the key the text was scrambled with. Another valid key either fails on a letter or a
    // group, or gives a different text.
    const std::optional<std::string> digits = DigitsOfScrambled(input, *key);
    if (!digits) return {};
    const std::optional<std::u16string> text = TextOfDigits(*digits);
    return text ? ToUtf8(*text) : std::string();
}

std::string BasicEncryption::encryptImmediate(std::string_view input) const { return EncryptImmediateFast(input); }

std::string BasicEncryption::GetEncryptedHexString(std::string_view input, int idx) {
    const std::u16string text = ToUtf16(input);
    if (idx < 0 || static_cast<std::size_t>(idx) >= text.size()) return {};
    // Here `idx` counts characters from the end of the text, which makes it the group number.
    const std::uint32_t value = text[text.size() - 1 - static_cast<std::size_t>(idx)] + static_cast<std::uint32_t>(idx) + SCRAMBLE_OFFSET;
    std::string out;
    // Where the full scramble refuses such a value, this writes eight digits: 0x10005 becomes 0001
    // followed by 0005.
    if (value > MAX_GROUP_VALUE) AppendHex4(out, value >> 16);
    AppendHex4(out, value & 0xFFFF);
    return out;
}

std::optional<std::string> BasicEncryption::GetDecryptedHexString(std::string_view input, int idx) {
    const std::optional<std::uint32_t> value = ParseHex4(input);
    if (!value || idx < 0) return std::nullopt;
    // Here `idx` is a digit position, unlike in GetEncryptedHexString, so positions 8 to 11 all
    // belong to group 2.
    const std::uint32_t minus = static_cast<std::uint32_t>(idx / 4) + SCRAMBLE_OFFSET;
    if (*value < minus) return std::nullopt;
    // Converts one unit alone, so half of a surrogate pair comes back as U+FFFD.
    return ToUtf8(std::u16string(1, static_cast<char16_t>(*value - minus)));
}

std::optional<std::string> BasicEncryption::GetDecryptedHexString2(std::string_view buffer, int charCount, int idx) {
    // Counts `idx` back from the end of the first `charCount` digits. With 12 digits and `idx` 0
    // the group starts at 8, so its offset is that of group 2, the first of three characters.
    // Fewer than four digits before that point give std::nullopt.
    const long end = static_cast<long>(charCount) - idx;
    if (idx < 0 || charCount > static_cast<int>(buffer.size()) || end < 4) return std::nullopt;
    const std::size_t start = static_cast<std::size_t>(end - 4);
    return GetDecryptedHexString(buffer.substr(start, 4), static_cast<int>(start));
}

// ---- Routines ------------------------------------------------------------------------------

kiln::Routine BasicEncryption::Encrypt(std::string input) {
    // Each pass pauses after every CHARACTER_THRESHOLD-th element, index 0 included.
    const std::optional<std::string_view> key = ChooseKey(std::nullopt);
    // The view points into the default key, which other code can change while the routine waits
    // for a frame; the copy keeps one key for the whole job.
    const std::string keyCopy = key ? std::string(*key) : std::string();
    const std::u16string text = ToUtf16(input);
    std::string digits;
    // Guards each later pass, so a failure skips them all and still reaches the callback, with an
    // empty string.
    bool isValid = key.has_value();
    for (std::size_t g = 0; isValid && g < text.size(); ++g) {
        const std::uint32_t value = text[text.size() - 1 - g] + static_cast<std::uint32_t>(g) + SCRAMBLE_OFFSET;
        if (value > MAX_GROUP_VALUE) {
            LogTooLong();
            isValid = false;
            break;
        }
        AppendHex4(digits, value);
        if (g % CHARACTER_THRESHOLD == 0) co_await kiln::NextFrame{};
    }
    std::string mixed;
    for (std::size_t p = 0; isValid && p < digits.size(); ++p) {
        if (p % 3 == 2) mixed += RandomFiller();
        mixed += digits[p];
        if (p % CHARACTER_THRESHOLD == 0) co_await kiln::NextFrame{};
    }
    std::string reversed;
    for (std::size_t i = 0; isValid && i < mixed.size(); ++i) {
        reversed += mixed[mixed.size() - 1 - i];
        if (i % CHARACTER_THRESHOLD == 0) co_await kiln::NextFrame{};
    }
    std::string result;
    for (std::size_t i = 0; isValid && i < reversed.size(); ++i) {
        result += keyCopy[static_cast<std::size_t>(DigitIndex(reversed[i]))];
        if (i % CHARACTER_THRESHOLD == 0) co_await kiln::NextFrame{};
    }
    // Asked before the slot is used, so a routine that resumes without its context ends without a
    // callback.
    if (!g_statics.HasValue()) co_return;
    if (BasicEncryption* instance = g_statics->instance.Get()) {
        const ReturnFunction callback = instance->returnOnEncryptionComplete;   // may be replaced by itself
        if (callback) callback(isValid ? result : std::string());
    }
}

kiln::Routine BasicEncryption::Decrypt(std::string input) {
    const std::optional<std::string_view> key = ChooseKey(std::nullopt);
    const std::string keyCopy = key ? std::string(*key) : std::string();
    bool isValid = key.has_value();
    if (isValid && !CharactersOf(input.size())) {
        LogNotScrambled("its length fits no text");
        isValid = false;
    }
    std::string digits;
    for (std::size_t i = 0; isValid && i < input.size(); ++i) {
        // Swaps letters for digits before reversing, while the immediate form does both in one
        // step; the digits come out the same.
        const std::size_t at = keyCopy.find(input[i]);
        if (at == std::string::npos) {
            LogNotScrambled("a letter outside the key");
            isValid = false;
            break;
        }
        digits += bases[at];
        if (i % CHARACTER_THRESHOLD == 0) co_await kiln::NextFrame{};
    }
    std::string reversed;
    for (std::size_t i = 0; isValid && i < digits.size(); ++i) {
        reversed += digits[digits.size() - 1 - i];
        if (i % CHARACTER_THRESHOLD == 0) co_await kiln::NextFrame{};
    }
    std::string groups;
    for (std::size_t q = 0; isValid && q < reversed.size(); ++q) {
        if (q % 4 != 2) groups += reversed[q];
        if (q % CHARACTER_THRESHOLD == 0) co_await kiln::NextFrame{};
    }
    std::u16string text;
    for (std::size_t g = 0; isValid && g < groups.size() / 4; ++g) {
        const std::optional<std::uint32_t> value = ParseHex4(std::string_view(groups).substr(4 * g, 4));
        const std::uint32_t minus = static_cast<std::uint32_t>(g) + SCRAMBLE_OFFSET;
        if (!value || *value < minus) {
            LogNotScrambled("a group below its offset");
            isValid = false;
            break;
        }
        // Groups run from the last unit to the first, so each new one goes in front: 'B', then
        // "AB".
        text.insert(text.begin(), static_cast<char16_t>(*value - minus));
        if (g % CHARACTER_THRESHOLD == 0) co_await kiln::NextFrame{};
    }
    if (!g_statics.HasValue()) co_return;
    if (BasicEncryption* instance = g_statics->instance.Get()) {
        const ReturnFunction callback = instance->returnOnDecryptionComplete;
        if (callback) callback(isValid ? ToUtf8(text) : std::string());
    }
}

// ---- One routine at a time ------------------------------------------------------------------

void BasicEncryption::encrypt(std::string input, ReturnFunction callback) {
    Job job{true, std::move(input), std::move(callback)};
    // The queue is tested as well as the flag. A finished job lowers _isBusy before its callback
    // runs, and a request made in that callback must still line up behind those already waiting.
    if (_isBusy || !_pending.empty()) {
        _pending.push_back(std::move(job));   // waits instead of passing the text through unscrambled
        return;
    }
    StartJob(std::move(job));
}

void BasicEncryption::decrypt(std::string input, ReturnFunction callback) {
    Job job{false, std::move(input), std::move(callback)};
    // Shares the queue with encrypt, so mixed requests run in the order they were made.
    if (_isBusy || !_pending.empty()) {
        _pending.push_back(std::move(job));
        return;
    }
    StartJob(std::move(job));
}

void BasicEncryption::StartJob(Job job) {
    _isBusy = true;
    ReturnFunction done = [this, callback = std::move(job.callback)](const std::string& result) {
        // Lowered before the callback so that the callback can start a job at once when none is
        // waiting; RunNextJob then sees the flag up again and leaves the queue alone.
        _isBusy = false;
        if (callback) callback(result);
        RunNextJob();
    };
    if (job.isEncrypt) {
        // Set before the routine starts, because an empty text passes through every pass without
        // waiting for a frame and reaches the callback at once.
        returnOnEncryptionComplete = std::move(done);
        StartRoutine(Encrypt(std::move(job.input)));
    } else {
        returnOnDecryptionComplete = std::move(done);
        StartRoutine(Decrypt(std::move(job.input)));
    }
}

void BasicEncryption::RunNextJob() {
    if (_isBusy || _pending.empty()) return;
    // Taken out of the queue before it starts, so a job that finishes at once finds the next one
    // in front and not itself.
    Job next = std::move(_pending.front());
    _pending.pop_front();
    StartJob(std::move(next));
}

void BasicEncryption::encrpytionComplete(const std::string& result) {
    // Calls a copy, since the callback may lead to StartJob, which assigns this same field while
    // the function is still running.
    if (const ReturnFunction callback = returnOnEncryptionComplete) callback(result);
}

void BasicEncryption::decrpytionComplete(const std::string& result) {
    if (const ReturnFunction callback = returnOnDecryptionComplete) callback(result);
}

void BasicEncryption::OnDestroy() {
    _isBusy = false;
    // Waiting jobs are dropped without their callbacks being called.
    _pending.clear();
}
