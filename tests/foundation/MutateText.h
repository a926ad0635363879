#pragma once

#include <random>
#include <string>
#include <string_view>

namespace testing_support {

/// 1 to `maxEdits` random edits of `text` (insert, erase or replace one
/// character from `alphabet`), for the seeded bad-input tests of the parsers.
inline std::string MutateText(std::string text, std::mt19937& random, std::string_view alphabet, unsigned maxEdits) {
    const int edits = 1 + static_cast<int>(random() % maxEdits);
    for (int e = 0; e < edits; ++e) {
        const std::size_t at = random() % (text.size() + 1);
        const char c = alphabet[random() % alphabet.size()];
        switch (random() % 3) {
            case 0:
                text.insert(at, 1, c);
                break;
            case 1:
                if (at < text.size()) text.erase(at, 1);
                break;
            default:
                if (at < text.size()) text[at] = c;
                break;
        }
    }
    return text;
}

}  // namespace testing_support
