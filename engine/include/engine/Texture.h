#pragma once
// Pictures loaded from files, and the cache that shares them by name.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

// A picture file known by its size; backends attach their own pixel data on first draw.
class Texture : public Ref {
  public:
    // Hands the backend data back to the cache's backend.
    ~Texture() override;

    // The resource name the texture was loaded under.
    const std::string& name() const { return name_; }
    // The resolved file path (empty for placeholders and generated textures).
    const std::string& fullPath() const { return fullPath_; }
    // Size in pixels, which is also its size in design points.
    Size size() const { return size_; }
    // True when the file was missing or unreadable and a placeholder stands in.
    bool isPlaceholder() const { return placeholder_; }

    // Backend data, owned by the renderer that set it; it is told when the texture goes.
    void* backendHandle = nullptr;

  private:
    friend class TextureCache;
    Texture(std::string name, std::string fullPath, Size size, bool placeholder);

    std::string name_;
    std::string fullPath_;
    Size size_;
    bool placeholder_;
};

// Owns the textures' backend data (the renderer that draws them).
class TextureBackend {
  public:
    virtual ~TextureBackend() = default;
    // A texture with this handle is gone: free what the handle stands for.
    virtual void releaseBackendHandle(void* handle) = 0;
};

// Loads each picture once and hands out the shared texture.
class TextureCache {
  public:
    static TextureCache& instance();

    // The texture for a resource name. A missing or unreadable picture is logged once and
    // replaced by a placeholder of kPlaceholderSize, so callers always get a texture.
    Texture* addImage(const std::string& name);
    // The cached texture, or null.
    Texture* textureForName(const std::string& name) const;
    // Forget every texture's backend data (context lost).
    void invalidateBackendHandles();
    // Drop every texture (tests only).
    void removeAll();
    // Drop the textures nothing but the cache holds (those of screens that have gone) with
    // their pixels; a later addImage loads them again. Returns how many went.
    size_t removeUnused();
    // The backend told when a texture with backend data goes; null for none.
    void setBackend(TextureBackend* backend) { backend_ = backend; }
    TextureBackend* backend() const { return backend_; }
    // Changes whenever textures leave the cache: a kept texture pointer is looked up again
    // when this differs from the value it was found under.
    unsigned generation() const { return generation_; }

    static constexpr Size kPlaceholderSize{64, 64};

  private:
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    TextureBackend* backend_ = nullptr;
    unsigned generation_ = 0;
};

}  // namespace engine
