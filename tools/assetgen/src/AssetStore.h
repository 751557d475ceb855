#pragma once

#include <cairo.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "Canvas.h"

namespace assetgen {

// One picture or frame kept for the contact sheet.
struct Preview {
    std::string label;
    Surface picture;
};

// Writes every asset under the resource folder and remembers what it wrote for the manifest.
class AssetStore {
  public:
    // Writes below root, creating folders as needed.
    explicit AssetStore(std::filesystem::path root);

    // Writes a picture as PNG and lists it with its size; a sheet texture asks for no preview.
    void writePng(const std::string& relPath, cairo_surface_t* picture, bool preview = true);
    // Writes a picture as baseline JPEG (alpha dropped onto black) and lists it with its size.
    void writeJpeg(const std::string& relPath, cairo_surface_t* picture, int quality);
    // Writes a text file byte for byte and lists it.
    void writeText(const std::string& relPath, const std::string& content);
    // Lists a file that another tool wrote at relPath.
    void listFile(const std::string& relPath);
    // Lists a frame of a sprite sheet with its size.
    void listFrame(const std::string& sheet, const std::string& frame, int width, int height);
    // Keeps a copy of a picture for the contact sheet.
    void keepPreview(const std::string& label, cairo_surface_t* picture);
    // From now on the pictures are drawn again with English texts: only those that drew a text
    // since the previous write are written, under "en/"; everything else is skipped.
    void beginEnglishPass();
    // Waits for the PNGs still being compressed; stops the generator if one could not be written.
    void finishPngs();
    // Writes manifest.txt: every listed line, sorted.
    void writeManifest();

    // Full path of a file below the root.
    std::filesystem::path pathOf(const std::string& relPath) const;
    // The pictures kept for the contact sheet, in the order they were made.
    const std::vector<Preview>& previews() const { return previews_; }

  private:
    void prepareFolder(const std::filesystem::path& file) const;
    // True when this write goes ahead: always, or in the English pass for a picture with text.
    bool takesWrite(bool picture);

    std::filesystem::path root_;
    std::vector<std::string> manifest_;
    // PNGs still being compressed, finished before the manifest is written.
    std::vector<std::pair<std::filesystem::path, std::future<bool>>> pendingPngs_;
    std::vector<Preview> previews_;
    bool englishPass_ = false;
    long textsAtLastWrite_ = 0;
};

}  // namespace assetgen
