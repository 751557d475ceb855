#include "WebLanguage.h"

#include <emscripten.h>

#include "app/Language.h"
#include "engine/Texture.h"

void askForEnglishPicturesIfEnglish() {
    if (Language::current() == Language::Code::English)
        EM_ASM({ if (Module.onEnglishChosen) Module.onEnglishChosen(); });
}

// The page calls this when the English package has arrived after the start: pictures loaded
// meanwhile were the Chinese ones, so the next screens load theirs again.
extern "C" EMSCRIPTEN_KEEPALIVE void pelagor_web_english_arrived() { engine::TextureCache::instance().removeAll(); }
