/*
 * Builds a throwaway copy of an asset tree, mostly out of links, with at most one file missing or
 * shortened. The constructors have linkAll recreate the directories and link the files; the faulty
 * one leaves out its target and then writes a shortened file in the gap, or nothing for Missing.
 * The copy lives as long as the object, and a constructor that fails after linking began removes
 * what it had made. The fault names used on the command line and in reports are mapped here too.
 */
#include "tools/faultsweep/FaultyTree.h"

#include <array>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace winter::faultsweep {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::pair<Fault, std::string_view>, 3> kNames = {{
    {Fault::Missing, "missing"},
    {Fault::Half, "half"},
    {Fault::FewBytes, "few-bytes"},
}};

// Hard links fail across file systems, for one. The fallback needs an absolute target, because a
// relative one would be resolved from the directory of the link.
void link(const fs::path& original, const fs::path& copy) {
    std::error_code error;
    fs::create_hard_link(original, copy, error);
    if (error) {
        fs::create_symlink(fs::absolute(original), copy);
    }
}

void writePrefix(const fs::path& original, const fs::path& copy, std::uintmax_t bytes) {
    std::ifstream in(original, std::ios::binary);
    std::string prefix(static_cast<std::size_t>(bytes), '\0');
    in.read(prefix.data(), static_cast<std::streamsize>(prefix.size()));
    // A file shorter than `bytes` gives fewer: asked for 8 of a 5-byte file, gcount is 5 and the
    // zero padding is cut off.
    prefix.resize(static_cast<std::size_t>(in.gcount()));
    std::ofstream out(copy, std::ios::binary | std::ios::trunc);
    out.write(prefix.data(), static_cast<std::streamsize>(prefix.size()));
    // Flushing here brings out write errors, such as a full disk, that the stream's destructor
    // would swallow.
    if (!out.flush()) {
        throw fs::filesystem_error("cannot write", copy, std::make_error_code(std::errc::io_error));
    }
}

}  // namespace

std::string_view faultName(Fault fault) {
    for (const auto& [known, name] : kNames) {
        if (known == fault) {
            return name;
        }
    }
    return "unknown";
}

std::optional<Fault> faultNamed(std::string_view name) {
    for (const auto& [fault, known] : kNames) {
        if (known == name) {
            return fault;
        }
    }
    return std::nullopt;
}

FaultyTree::FaultyTree(const fs::path& source, fs::path at, const std::string& asset, Fault fault)
    : m_root(std::move(at)) {
    const fs::path target = source / asset;
    if (!fs::is_regular_file(target)) {
        throw std::invalid_argument(asset + " is not a file of " + source.string());
    }
    // The target must be left out before writePrefix runs: opening a hard link with trunc would
    // cut the original file.
    linkAll(source, target);
    try {
        const fs::path copy = m_root / asset;
        if (fault == Fault::Half) {
            // Integer division rounds down: 7 bytes leave 3, and 1 byte leaves an empty file.
            writePrefix(target, copy, fs::file_size(target) / 2);
        } else if (fault == Fault::FewBytes) {
            writePrefix(target, copy, kFewBytes);
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the partial tree
        // is removed by hand.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
        throw;
    }
}

FaultyTree::FaultyTree(const fs::path& source, fs::path at) : m_root(std::move(at)) {
    linkAll(source, {});
}

void FaultyTree::linkAll(const fs::path& source, const fs::path& except) {
    fs::create_directories(m_root);
    try {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
            const fs::path copy = m_root / fs::relative(entry.path(), source);
            // The iterator gives a directory before its contents, so the parent of each copy
            // already exists.
            if (entry.is_directory()) {
                fs::create_directory(copy);
            } else if (entry.path() != except) {
                link(entry.path(), copy);
            }
        }
    } catch (...) {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
        throw;
    }
}

FaultyTree::~FaultyTree() {
    std::error_code ignored;
    // Removing a hard link drops one name of the file, and remove_all does not follow symbolic
    // links, so the source tree keeps its files.
    fs::remove_all(m_root, ignored);
}

}  // namespace winter::faultsweep
