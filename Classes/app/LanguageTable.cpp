// The language table: every Chinese text the game shows, beside its English text.
#include <iterator>

#include "app/Language.h"

namespace Language {
namespace {

constexpr Row kRows[] = {
    {"确定", "OK"},
};

}  // namespace

const Row* tableBegin() {
    return std::begin(kRows);
}

const Row* tableEnd() {
    return std::end(kRows);
}

}  // namespace Language
