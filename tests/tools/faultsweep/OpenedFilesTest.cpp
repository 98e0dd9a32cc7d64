/*
 * Opens two of three files in a temporary tree and expects exactly those two back, as paths
 * relative to the root.
 */
#include "tools/faultsweep/OpenedFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/engine/services/TempDir.h"

namespace winter::faultsweep {
namespace {

TEST(OpenedFiles, NamesTheFilesOpenedInAnyDirectoryOfTheTreeOnly) {
    engine::test::TempDir tree;
    tree.write("PublicImage/loading.png", "p");
    tree.write("followMe/audio/t10gendu.wav", "w");
    tree.write("top.plist", "t");
    // The files are written before the watch starts, so loading.png, created but not opened again,
    // must not be reported.
    OpenedFiles opened{std::filesystem::path(tree.path())};
    std::ifstream(tree.path() + "followMe/audio/t10gendu.wav").get();
    std::ifstream(tree.path() + "top.plist").get();
    EXPECT_EQ(opened.collect(), (std::set<std::string>{"followMe/audio/t10gendu.wav", "top.plist"}));
}

}  // namespace
}  // namespace winter::faultsweep
