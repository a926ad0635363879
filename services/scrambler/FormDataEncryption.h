#pragma once

#include "services/downloads/FormDataEntry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class DownloadRequest;

/// Scrambles the form fields of a download request that are marked doEncrypt
/// with BasicEncryption (obfuscation only, not protection), and unscrambles
/// them on the other side.
///
/// Field by field (the constructor): each marked entry's key, then its value,
/// is replaced by its scramble, in list order, using the immediate form for
/// texts of up to CHARACTER_THRESHOLD characters and the resumable one beyond
/// (so `onComplete` may come frames later). `onComplete` comes once, after the
/// last marked entry, with the request; at once when nothing is marked. A key
/// that scrambles to nothing (an empty key, a refused key or text) logs the
/// error "Uh oh. Encryption failed!" and ends the chain without
/// `onComplete`: entries before it stay scrambled, the rest as they were. An
/// empty value stays empty. The chain keeps itself and the request alive
/// until it ends, whether or not this object is kept.
///
/// As one entry (singleEncryptedEntryKey not empty): the marked entries are
/// removed and written as "key=value&" for each (both percent-escaped: every
/// byte but letters, digits and "-._~" as %XX), and that text's scramble is
/// appended as one marked entry under the single key.
/// Main thread only.
class FormDataEncryption final {
public:
    using DOnComplete = std::function<void(DownloadRequest& request)>;

    FormDataEncryption(std::shared_ptr<DownloadRequest> request, DOnComplete onComplete);

    /// Immediate forms over any list; `encryptionKeyOverride` nullopt means the default key.
    static void EncryptImmediate(std::vector<FormDataEntry>& formData, std::optional<std::string_view> encryptionKeyOverride = std::nullopt,
                                 std::string_view singleEncryptedEntryKey = {});
    /// The reverse. With a single key: the first entry under that key is
    /// removed and each pair of its unscrambled text is appended as a marked
    /// entry (key and value unescaped; an empty value stays empty); no such
    /// entry changes nothing; a text that is not pairs is one error and adds
    /// the pairs read before the fault.
    static void DecryptImmediate(std::vector<FormDataEntry>& formData, std::optional<std::string_view> encryptionKeyOverride = std::nullopt,
                                 std::string_view singleEncryptedEntryKey = {});

    static std::string EscapeQueryText(std::string_view text);
    static std::string UnescapeQueryText(std::string_view text);

    /// The entry being worked on (-1 once the chain has ended or stopped).
    int _pChangeIndex() const;

private:
    struct Chain;
    std::shared_ptr<Chain> _chain;
};
