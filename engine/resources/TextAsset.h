#pragma once

#include "engine/core/Object.h"
#include "engine/core/Registration.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kiln {

/// A text or binary file from content/Resources (.txt, .json, .bytes, .csv,
/// .xml), loaded with Resources::Load<TextAsset>("PATH"). The content is read
/// whole and kept as it is (no newline or encoding changes). Owned by the
/// resource store; hold it as Ref<TextAsset>.
class TextAsset final : public Object {
    KILN_COMPONENT(TextAsset, kiln::Object);

public:
    TextAsset() = default;
    explicit TextAsset(std::string text) : _text(std::move(text)) {}

    /// A text asset made at run time, owned by the engine.
    static TextAsset* Create(std::string text, std::string_view name = {});

    const std::string& text() const { return _text; }
    /// The same content as bytes; valid while the asset lives.
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(_text.data()), _text.size()};
    }

private:
    std::string _text;
};

}  // namespace kiln
