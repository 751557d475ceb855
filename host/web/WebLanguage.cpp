#include "WebLanguage.h"

#include <emscripten.h>

#include "app/Language.h"
#include "engine/FileUtils.h"
#include "engine/Texture.h"

namespace {
// The English twins' folder; the Chinese pictures are the root's own.
constexpr const char* kEnglishFolder = "en";
}  // namespace

void askForPicturesOfTheLanguage() {
    const bool english = Language::current() == Language::Code::English;
    EM_ASM(
        {
            if (Module.onLanguagePictures)
                Module.onLanguagePictures($0 ? 'en' : 'zh');
        },
        english);
}

void fetchPicturesOnEveryLanguageSwitch() {
    // An English player switching to Chinese has only the twins until the Chinese package comes;
    // the other way round the root pictures already stand in.
    engine::FileUtils::instance().setFallbackFolder(kEnglishFolder);
    Language::setChangeListener([](Language::Code) { askForPicturesOfTheLanguage(); });
}

extern "C" {

// The page calls this when a language's package has arrived after the start: pictures loaded
// meanwhile were the other language's, so the next screens load theirs again.
EMSCRIPTEN_KEEPALIVE void pelagor_web_pictures_arrived() {
    engine::TextureCache::instance().removeAll();
}

// The file a loaded picture came from, or "" when it is not loaded: for the browser test.
EMSCRIPTEN_KEEPALIVE const char* pelagor_web_picture_file(const char* name) {
    const engine::Texture* texture = engine::TextureCache::instance().textureForName(name);
    return texture ? texture->fullPath().c_str() : "";
}

}  // extern "C"
