#pragma once

#include <filesystem>
#include <random>
#include <string>

// A new, empty folder under the system's temporary folder, named prefix and
// a random number; the caller removes it.
inline std::filesystem::path MakeScratchFolder(const std::string& prefix) {
    std::random_device random;
    std::filesystem::path folder;
    do {
        folder = std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
    } while (!std::filesystem::create_directory(folder));
    return folder;
}

// A path as the UTF-8 the tool takes on its command line; path.string()
// would give the ANSI code page on Windows, which cannot hold most names.
inline std::string Utf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}
