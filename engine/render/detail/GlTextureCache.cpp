/*
 * Maps each texture's instance id to a GL copy in one process-wide table. Bind reuses a copy while
 * its update count matches the texture's and otherwise uploads the pixels again; DropDestroyed
 * deletes the copies whose texture no longer exists. Both reach the table through Current(), which
 * empties it in a new window so that names from a dead context are neither bound nor deleted.
 */
#include "engine/render/detail/GlTextureCache.h"

#include "engine/render/Texture2D.h"
#include "engine/render/detail/GlProgram.h"

#include "engine/core/Ref.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <map>

namespace kiln::detail {

namespace {

struct GpuTexture {
    GLuint id = 0;
    std::uint32_t updateCount = 0;
};

struct Cache {
    std::map<InstanceID, GpuTexture> textures;
};

Cache& C() {
    // Never freed; its address is also the owner key given to CurrentWindowFor.
    static auto* cache = new Cache();
    return *cache;
}

constexpr const char* kWindowMark = "kiln.passTextures";

// The copies of an earlier window's context died with it.
Cache& Current() {
    Cache& c = C();
    if (CurrentWindowFor(&c, kWindowMark) == WindowContext::New) c = Cache();
    return c;
}

}  // namespace

unsigned GlTextureCache::Bind(Texture2D& texture) {
    GpuTexture& gpu = Current().textures[texture.GetInstanceID()];
    if (gpu.id && gpu.updateCount == texture.updateCount()) {
        glBindTexture(GL_TEXTURE_2D, gpu.id);
        return gpu.id;
    }
    // A stale copy keeps its GL name and is filled again; id 0 marks a new entry.
    if (!gpu.id) glGenTextures(1, &gpu.id);
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    UploadTexturePixels(texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gpu.updateCount = texture.updateCount();
    return gpu.id;
}

void GlTextureCache::DropDestroyed() {
    Cache& c = Current();
    for (auto it = c.textures.begin(); it != c.textures.end();) {
        if (Ref<Texture2D>::FromInstanceID(it->first)) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.id);
        it = c.textures.erase(it);
    }
}

}  // namespace kiln::detail
