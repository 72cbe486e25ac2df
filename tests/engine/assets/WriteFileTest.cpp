// A file written is checked to its last byte and its close: a full disk, a folder or a folder that
// is not there is a reason, never a quiet success.
#include "engine/assets/WriteFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(WriteFile, EveryByteReachesTheFileOrTheReasonIsSaid) {
    const fs::path folder = fs::temp_directory_path() / "tilefall-write-file-test";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string large(1 << 20, 'x');  // past any buffer, so some bytes leave before the close
    struct Case {
        fs::path file;
        std::string bytes;
        /// The reason, or empty when the file is written.
        std::string error;
    };
    const Case cases[] = {
        {folder / "report.json", "{\"attempts\": []}\n", ""},
        {folder / "empty.txt", "", ""},
        {folder / "large.bin", large, ""},
        {"/dev/full", "{}", "No space left on device"},
        {"/dev/full", large, "No space left on device"},
        {folder, "{}", "Is a directory"},
        {folder / "none" / "report.json", "{}", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string() + ", " + std::to_string(c.bytes.size()) + " bytes");
        std::string error;
        EXPECT_EQ(tf::WriteFile(c.file, c.bytes, &error), c.error.empty());
        EXPECT_EQ(error, c.error);
        if (c.error.empty()) {
            std::ifstream in(c.file, std::ios::binary);
            std::ostringstream back;
            back << in.rdbuf();
            EXPECT_EQ(back.str(), c.bytes);
        }
    }
    fs::remove_all(folder);
}

}  // namespace
