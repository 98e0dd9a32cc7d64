// winter-assetcheck <asset-root>: one line per problem of the tree; exit status 1 when any.
#include <cstdio>

#include "tools/assetcheck/AssetChecker.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <asset-root>\n", argv[0]);
        return 2;
    }
    const std::vector<winter::assetcheck::Problem> problems = winter::assetcheck::checkAssetTree(argv[1]);
    for (const winter::assetcheck::Problem& problem : problems) {
        std::printf("%s\n", problem.line().c_str());
    }
    if (problems.empty()) {
        std::printf("winter-assetcheck: %s is complete\n", argv[1]);
    }
    return problems.empty() ? 0 : 1;
}
