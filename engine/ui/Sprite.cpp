/*
 * Creates sprites from JSON resource files and from code. The file loader sets each JSON member by
 * reflection, then checks the result as a whole and fills in the rectangle and scale where they
 * are unusable. A file that cannot be read or parsed gives null, while a bad member is only
 * logged.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/FileText.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/detail/UiRegistration.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace kiln {

namespace {

constexpr float kDefaultPixelsPerUnit = 100.0f;

std::unique_ptr<Object> LoadSpriteResource(const Resources::LoadRequest& request) {
    const std::string shown = "Resources/" + request.resourcePath + ".sprite.json";
    std::string bytes;
    if (!ReadWholeFile(request.filePath, bytes)) {
        Debug::LogError("Sprite: cannot read '" + shown + "'");
        return nullptr;
    }
    Json j;
    std::string parseError;
    if (!ParseJsonText(bytes, j, parseError) || !j.is_object()) {
        Debug::LogError("Sprite: '" + shown + "' is not a JSON object" + (parseError.empty() ? "" : " (" + parseError + ")"));
        return nullptr;
    }
    auto sprite = std::make_unique<Sprite>();
    // One member at a time, so a bad one is logged and the others still apply.
    for (const auto& [key, value] : j.items()) {
        std::string error;
        if (!Reflection::SetField(*sprite, key, value, &error))
            Debug::LogError("Sprite: '" + shown + "' member '" + key + "': " + error);
    }
    const Texture2D* texture = sprite->texture();
    if (!j.contains("texture")) Debug::LogError("Sprite: '" + shown + "' member 'texture': missing");
    // Done after the loop because it needs the texture, whatever the order of the members. A rect
    // of width 0 on a 256 by 128 texture becomes [0, 0, 256, 128].
    if (texture && (sprite->rect().width <= 0.0f || sprite->rect().height <= 0.0f))
        Reflection::SetField(*sprite, "rect", Json::array({0, 0, texture->width(), texture->height()}));
    // Negated rather than written as <= 0 so that NaN is caught as well.
    if (!(sprite->pixelsPerUnit() > 0.0f)) {
        Debug::LogError("Sprite: '" + shown + "' member 'pixelsPerUnit': must be above 0");
        Reflection::SetField(*sprite, "pixelsPerUnit", kDefaultPixelsPerUnit);
    }
    return sprite;
}

}  // namespace

Sprite::Sprite() = default;
Sprite::~Sprite() = default;

// These names are the member keys the loader accepts in a sprite file, so renaming one changes the
// file format.
void Sprite::Reflect(TypeBuilder<Sprite>& type) {
    type.Field("texture", &Sprite::_texture)
        .Field("rect", &Sprite::_rect)
        .Field("pivot", &Sprite::_pivot)
        .Field("pixelsPerUnit", &Sprite::_pixelsPerUnit)
        .Field("border", &Sprite::_border);
}

Sprite* Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border) {
    KILN_ASSERT(rect.width >= 0.0f && rect.height >= 0.0f, "give a sprite a rectangle of non-negative size");
    auto sprite = std::make_unique<Sprite>();
    sprite->_texture = texture;
    // Each side is clamped by itself: -4 by 10 becomes 0 by 10.
    sprite->_rect = Rect(rect.x, rect.y, Mathf::Max(rect.width, 0.0f), Mathf::Max(rect.height, 0.0f));
    sprite->_pivot = pivot;
    sprite->_pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : kDefaultPixelsPerUnit;
    sprite->_border = border;
    if (texture) sprite->SetName(texture->name());
    // Ownership moves to the object store; the caller must not delete the returned pointer.
    return static_cast<Sprite*>(detail::ObjectStore::Get().Adopt(std::move(sprite)));
}

Texture2D* Sprite::texture() const { return _texture.Get(); }

void detail::RegisterSprite() { Resources::RegisterLoader(".sprite.json", Sprite::StaticType(), &LoadSpriteResource); }

}  // namespace kiln
