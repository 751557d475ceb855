// Prints the bullet contrast table of a resource folder, worst pair first.
// usage: pelagor_contrast [RESOURCES] [ROWS]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ContrastTable.h"

// Prints three tables: the bullets' tones, the backdrops' tones, then the scored pairs. Errors go
// to stderr, so redirected output holds just the tables.
int main(int argc, char** argv) {
    const std::string resources = argc > 1 ? argv[1] : "Resources";
    // A row count of 0 stands for the whole table. Text that is not a number also parses as 0 and
    // so prints all pairs.
    const size_t rows = argc > 2 ? size_t(std::strtoul(argv[2], nullptr, 10)) : 0;
    contrast::Inputs inputs;
    std::string error;
    if (!contrast::loadInputs(resources, inputs, error)) {
        std::fprintf(stderr, "pelagor_contrast: %s\n", error.c_str());
        return 1;
    }
    std::printf("%-8s %8s %6s %6s\n", "bullet", "core", "rim", "width");
    for (const auto& [name, picture] : inputs.bullets) {
        const contrast::BulletTone t = contrast::bulletTone(picture);
        std::printf("%-8s %8.3f %6.3f %6d\n", name.c_str(), t.core, t.rim, t.opaqueWidth);
    }
    std::printf("\n%-14s %6s %9s\n", "backdrop", "mean", "brightest");
    for (const auto& [name, picture] : inputs.backdrops) {
        const contrast::BackdropTone t = contrast::backdropTone(picture);
        std::printf("%-14s %6.3f %9.3f\n", name.c_str(), t.mean, t.brightest);
    }
    std::printf("\n%-8s %-14s %6s %6s %6s\n", "bullet", "backdrop", "core", "rim", "score");
    const std::vector<contrast::Pair> table = contrast::contrastTable(inputs);
    // The limit cuts off the end of a sorted table, so 10 rows are the ten lowest scores. A limit
    // above the table's size prints what there is.
    for (size_t i = 0; i < table.size() && (rows == 0 || i < rows); ++i) {
        const contrast::Pair& p = table[i];
        std::printf("%-8s %-14s %6.2f %6.2f %6.2f\n", p.bullet.c_str(), p.backdrop.c_str(), p.coreContrast,
                    p.rimContrast, p.score());
    }
    return 0;
}
