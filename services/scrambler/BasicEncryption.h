#pragma once

#include "engine/core/Behaviour.h"
#include "engine/runtime/Routine.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

/// A text scrambler: OBFUSCATION ONLY, not encryption. Anyone who has one
/// scrambled text and this file can read every other one; never use it to
/// protect secrets. It keeps form fields from being readable at a glance and
/// nothing more.
///
/// Scrambling a text of n characters (UTF-16 code units of the UTF-8 input):
///  1. groups: for g = 0 .. n-1 the code of character n-1-g, plus g, plus
///     SCRAMBLE_OFFSET, as four upper-case hexadecimal digits; joined, a digit
///     string H of 4n digits holding the text from its last character;
///  2. one random alphabet digit is put in front of every digit of H whose
///     position p has p mod 3 == 2 (4n + floor(4n/3) characters in all);
///  3. the whole string is reversed;
///  4. each alphabet digit becomes the key letter at the same index.
/// Unscrambling undoes the four steps (the fillers are the characters whose
/// position q, after reversing back, has q mod 4 == 2).
///
/// The key is 16 different lower-case letters (IsEncryptionKeyValid); the
/// default comes from the setting keyDefault, whose start value is the one
/// peers expect. A key that is not valid is refused: the error "[BasicEncryption]
/// Invalid key" and the empty text. So is a character whose group would need
/// more than four digits (long texts of very high code units), and a
/// scrambled text that no scrambling could have made (a letter outside the
/// key, a length outside the pattern): one error each and the empty text.
///
/// The immediate forms work at once. The routines (Encrypt, Decrypt) pause
/// one frame after every CHARACTER_THRESHOLD-th element of each of their four
/// passes (index 0 included), for long texts; encrypt/decrypt run them one at
/// a time: a call while one runs waits its turn, in call order, and its
/// callback is called when its own routine ends. Main thread only; the
/// fillers come from the engine's seeded random source.
class BasicEncryption final : public kiln::Behaviour {
    KILN_COMPONENT(BasicEncryption, kiln::Behaviour);

public:
    using ReturnFunction = std::function<void(const std::string& result)>;

    static constexpr int CHARACTER_THRESHOLD = 200;
    static constexpr std::string_view KEY_DEFAULT_START = "kdqmwzxrtfbnyhpc";
    static constexpr std::string_view bases = "0123456789ABCDEF";
    static constexpr int SCRAMBLE_OFFSET = 137;

    /// The default key; a setting, reset to KEY_DEFAULT_START with each test
    /// world. Checked at every use.
    static std::string& keyDefault();

    /// The component, made on first use on a new object "BasicEncryption"
    /// that is kept across scene loads.
    static BasicEncryption& Instance();

    static std::string EncryptImmediateFast(std::string_view input, std::optional<std::string_view> keyOverride = std::nullopt);
    static std::string DecryptImmediateFast(std::string_view input, std::optional<std::string_view> keyOverride = std::nullopt);
    /// EncryptImmediateFast with the default key.
    std::string encryptImmediate(std::string_view input) const;

    /// The group of character position `idx` (step 1) of `input`, as
    /// upper-case hexadecimal; "" when idx is out of range.
    static std::string GetEncryptedHexString(std::string_view input, int idx);
    /// The character (UTF-8) of the four-digit group `input` found at digit
    /// position `idx` of H (group idx / 4); nullopt for a malformed group.
    static std::optional<std::string> GetDecryptedHexString(std::string_view input, int idx);
    /// The character of the four digits of `buffer` that end `idx` digits
    /// before `charCount`; nullopt when they are out of range or malformed.
    static std::optional<std::string> GetDecryptedHexString2(std::string_view buffer, int charCount, int idx);

    /// 16 characters, each 'a'..'z', no two alike.
    static bool IsEncryptionKeyValid(std::string_view key);

    /// Resumable forms with the default key; at their end the result goes to
    /// the instance's returnOnEncryptionComplete / returnOnDecryptionComplete
    /// when set. Start them on this component (StartRoutine).
    static kiln::Routine Encrypt(std::string input);
    static kiln::Routine Decrypt(std::string input);

    /// Runs the scramble routine and gives the result to `callback`; while
    /// another routine of encrypt or decrypt runs, this one waits its turn.
    void encrypt(std::string input, ReturnFunction callback);
    void decrypt(std::string input, ReturnFunction callback);
    void encrpytionComplete(const std::string& result);
    void decrpytionComplete(const std::string& result);

    bool _pIsBusy() const { return _isBusy; }
    /// Jobs waiting for the running routine to end.
    std::size_t _pPendingCount() const { return _pending.size(); }

    ReturnFunction returnOnEncryptionComplete;
    ReturnFunction returnOnDecryptionComplete;

protected:
    void OnDestroy() override;

private:
    struct Job {
        bool isEncrypt;
        std::string input;
        ReturnFunction callback;
    };

    void StartJob(Job job);
    void RunNextJob();

    bool _isBusy = false;
    std::deque<Job> _pending;
};
