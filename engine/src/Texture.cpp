/*
 * Keeps one shared texture per picture name and substitutes a placeholder when the picture cannot
 * be used. Only the size is read from the file here; the drawing data hangs on a backend handle
 * that the texture gives back through the cache's backend when it dies. Textures are reference
 * counted, and the cache holds one reference to each, which is how unused ones are recognised.
 * Dropping entries raises a generation counter.
 */
#include "engine/Texture.h"

#include "engine/FileUtils.h"
#include "engine/ImageInfo.h"
#include "engine/Log.h"

namespace engine {

Texture::Texture(std::string name, std::string fullPath, Size size, bool placeholder)
    : name_(std::move(name)), fullPath_(std::move(fullPath)), size_(size), placeholder_(placeholder) {}

// A texture without a handle has nothing to give back, and without a backend the handle is simply
// dropped.
Texture::~Texture() {
    if (!backendHandle)
        return;
    if (TextureBackend* backend = TextureCache::instance().backend())
        backend->releaseBackendHandle(backendHandle);
}

TextureCache& TextureCache::instance() {
    // Never destroyed, so objects released late at exit still find it.
    static TextureCache* cache = new TextureCache();
    return *cache;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end())
        return it->second.get();
    const std::string fullPath = FileUtils::instance().fullPathForFilename(name);
    int width = 0;
    int height = 0;
    Texture* texture = nullptr;
    const bool readable = readImageSize(fullPath, width, height);
    if (readable && width <= kMaxPictureSide && height <= kMaxPictureSide) {
        texture = new Texture(name, fullPath, Size(float(width), float(height)), false);
    } else if (readable) {
        log("texture: picture \"%s\" declares %d x %d pixels, more than the %d x %d a picture may have; "
            "drawing a placeholder",
            name.c_str(), width, height, kMaxPictureSide, kMaxPictureSide);
        texture = new Texture(name, "", kPlaceholderSize, true);
    } else {
        log("texture: cannot load picture \"%s\" (%s); drawing a placeholder", name.c_str(),
            FileUtils::instance().isFileExist(fullPath) ? "not a PNG or JPEG picture" : "file missing");
        texture = new Texture(name, "", kPlaceholderSize, true);
    }
    // Placeholders are stored under the name too, so a bad picture is logged once and not tried
    // again until its entry is removed.
    textures_.emplace(name, RefPtr<Texture>(texture));
    texture->release();  // the cache's RefPtr holds the only reference
    return texture;
}

Texture* TextureCache::textureForName(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::invalidateBackendHandles() {
    // The handles are cleared without being released, so this fits only when the backend has
    // already lost or freed what they stood for.
    for (auto& [name, texture] : textures_) texture->backendHandle = nullptr;
}

void TextureCache::removeAll() {
    // A texture still referenced elsewhere lives on outside the cache, and the next addImage for
    // its name makes a second object.
    textures_.clear();
    ++generation_;
}

size_t TextureCache::removeUnused() {
    // The cache's own reference is the only one left: no sprite, frame or label draws it.
    const size_t removed =
        std::erase_if(textures_, [](const auto& entry) { return entry.second->referenceCount() == 1; });
    if (removed > 0)
        ++generation_;
    return removed;
}

}  // namespace engine
