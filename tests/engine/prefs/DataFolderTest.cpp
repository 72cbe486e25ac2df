/*
 * Checks where the game keeps its data: a folder named on the command line, or the user's own
 * folder for the app's name. OverrideFromArgs reads the flag, Resolve turns an optional override
 * into an existing folder or nothing, and FromArgs goes from the arguments to the folder in one
 * call. The tests work on real folders, and one changes XDG_DATA_HOME for the whole process and
 * puts it back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/DataFolder.h"

namespace fs = std::filesystem;
using tf::DataFolder;

namespace {

// A folder of its own for each object, removed with all its contents at the end. The process id
// separates test programs running at once, and the counter separates objects within one.
class TempFolder {
  public:
    TempFolder() {
        static int counter = 0;
        path_ = fs::temp_directory_path() /
                ("tilefall-datafolder-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // Process ids are reused, so a folder left by an earlier run may bear the same name.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        // The error code overload does not throw on a failed removal; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Puts the program's name in front, since the first argument is not an option.
std::optional<fs::path> Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "tilefall");
    return DataFolder::OverrideFromArgs(static_cast<int>(args.size()), args.data());
}

}  // namespace

TEST(DataFolder, AnOverrideIsCreatedWhenMissing) {
    TempFolder folder;
    const fs::path wanted = folder.path() / "nested" / "save";
    EXPECT_EQ(DataFolder::Resolve("Example", wanted), wanted);
    EXPECT_TRUE(fs::is_directory(wanted));
    EXPECT_EQ(DataFolder::Resolve("Example", wanted), wanted);  // and an existing one is used as it is
}

TEST(DataFolder, AnOverrideThatCannotBeCreatedIsLoggedAndEmpty) {
    TempFolder folder;
    // A plain file as the parent makes creation fail whatever rights the user has. The temporary
    // stream closes at the end of the statement, so the file is there for the call.
    std::ofstream(folder.path() / "file") << "not a folder";
    tf::LogCapture log;
    EXPECT_EQ(DataFolder::Resolve("Example", folder.path() / "file" / "save"), std::nullopt);
    EXPECT_TRUE(log.ContainsPart("could not be created"));
}

TEST(DataFolder, WithoutAnOverrideItIsTheUsersFolderOfTheAppsName) {
    TempFolder folder;
    const char* previous = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer getenv returned.
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("XDG_DATA_HOME", folder.path().c_str(), 1);

    const auto resolved = DataFolder::Resolve("Example");
    const char* noArgs[] = {"tilefall"};
    const auto fromArgs = DataFolder::FromArgs("Example", 1, noArgs);

    if (saved) {
        ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    // Path comparison treats a trailing slash as a difference, so the result must come without
    // one.
    EXPECT_EQ(resolved, folder.path() / "Example" / "Example");
    EXPECT_EQ(fromArgs, resolved);
    EXPECT_TRUE(fs::is_directory(folder.path() / "Example" / "Example"));
}

TEST(DataFolder, DataDirFlagIsReadFromTheCommandLine) {
    struct Case {
        std::vector<const char*> args;
        std::optional<fs::path> folder;
        bool logged;
    };
    // The value may follow as its own argument or after an equals sign, and the last flag wins. A
    // missing or empty value, or another flag in its place, is logged and gives no folder. A
    // longer flag with the same beginning is ignored silently.
    const std::vector<Case> cases = {
        {{}, std::nullopt, false},
        {{"--frames", "120", "--seed", "7"}, std::nullopt, false},
        {{"--data-dir", "/tmp/a"}, fs::path("/tmp/a"), false},
        {{"--frames", "120", "--data-dir=/tmp/b", "--seed", "7"}, fs::path("/tmp/b"), false},
        {{"--data-dir", "/tmp/a", "--data-dir", "/tmp/c"}, fs::path("/tmp/c"), false},
        {{"--data-dir"}, std::nullopt, true},
        {{"--data-dir="}, std::nullopt, true},
        {{"--data-dir", "--frames", "120"}, std::nullopt, true},
        {{"--data-directory", "/tmp/a"}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* a : c.args)
            shown += std::string(a) + " ";
        tf::LogCapture log;
        EXPECT_EQ(Parse(c.args), c.folder) << shown;
        EXPECT_EQ(log.ContainsPart("--data-dir"), c.logged) << shown;
    }
}

TEST(DataFolder, FromArgsCreatesTheNamedFolder) {
    TempFolder folder;
    const std::string wanted = (folder.path() / "run").string();
    const char* args[] = {"tilefall-sim", "--data-dir", wanted.c_str()};
    EXPECT_EQ(DataFolder::FromArgs("Example", 3, args), fs::path(wanted));
    EXPECT_TRUE(fs::is_directory(wanted));
}
