#pragma once

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

/// A folder of a test's own in the system's temporary folder. Its name is made unique as it is
/// made (`tilefall-<tag>-` and six random characters), so two runs at once never share a file, and
/// it goes, with everything in it, when this goes.
class TestFolder {
  public:
    explicit TestFolder(const std::string& tag) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("tilefall-" + tag + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        path_ = pattern;
    }
    ~TestFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// A file or folder inside.
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

/// Where a test program writes the pictures it draws, to look at when a check fails: the folder
/// named by TILEFALL_TEST_PICTURES, kept, when that is set; else a folder of the program's own that
/// goes when the program ends.
inline std::filesystem::path TestPictureFolder() {
    if (const char* kept = std::getenv("TILEFALL_TEST_PICTURES"); kept && *kept) {
        std::filesystem::create_directories(kept);
        return kept;
    }
    static const TestFolder folder("pictures");
    return folder.path();
}
