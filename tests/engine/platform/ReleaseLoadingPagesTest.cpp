#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "engine/platform/Platform.h"

namespace {

constexpr std::size_t kFileBytes = 64 * 4096;

// The resident bytes of the process's mapping that starts at `at`, as the kernel counts them.
std::size_t ResidentBytes(const void* at) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    const auto begin = reinterpret_cast<std::uintptr_t>(at);
    while (std::getline(smaps, line)) {
        unsigned long from = 0, to = 0;
        char dash = 0;
        if (std::sscanf(line.c_str(), "%lx%c%lx ", &from, &dash, &to) == 3 && dash == '-') {
            inside = from == begin;
            continue;
        }
        unsigned long kilobytes = 0;
        if (inside && std::sscanf(line.c_str(), "Rss: %lu kB", &kilobytes) == 1) return kilobytes * 1024;
    }
    return 0;
}

// A file of known bytes mapped privately, as the loader maps a library's parts.
class MappedFile {
  public:
    explicit MappedFile(const TestFolder& folder) {
        const std::string path = (folder.path() / "library.bin").string();
        std::vector<unsigned char> bytes(kFileBytes);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(i * 7 + 3);
        // Written to disk first: a library's file is, and the kernel counts pages not yet written
        // back as dirty.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::fsync(fd) != 0) {
            ::close(fd);
            return;
        }
        data_ = static_cast<unsigned char*>(
            ::mmap(nullptr, kFileBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0));
        ::close(fd);
    }
    ~MappedFile() {
        if (data_ != MAP_FAILED) ::munmap(data_, kFileBytes);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool mapped() const { return data_ != MAP_FAILED; }
    unsigned char* data() { return data_; }
    // Reads every page, as running code in it would.
    unsigned ReadAll() const {
        unsigned sum = 0;
        for (std::size_t i = 0; i < kFileBytes; i += 4096)
            sum += data_[i];
        return sum;
    }
    void MakeReadOnly() { ::mprotect(data_, kFileBytes, PROT_READ); }

  private:
    unsigned char* data_ = static_cast<unsigned char*>(MAP_FAILED);
};

TEST(ReleaseLoadingPages, GivesBackTheReadPagesOfAFileMappedOnlyToBeRead) {
    TestFolder folder("loading-pages");
    MappedFile file(folder);
    ASSERT_TRUE(file.mapped());
    file.MakeReadOnly();
    const unsigned before = file.ReadAll();
    ASSERT_GT(ResidentBytes(file.data()), 0u);

    EXPECT_GE(tf::platform::ReleaseLoadingPages(), ResidentBytes(file.data()));
    EXPECT_EQ(ResidentBytes(file.data()), 0u);
    // Read again, the pages are the file's as before.
    EXPECT_EQ(file.ReadAll(), before);
}

// The loader writes a library's relocated tables into its private mapping and then makes it
// read-only: those pages are the process's own and would be lost, not read back.
TEST(ReleaseLoadingPages, KeepsAReadOnlyMappingTheProcessWroteTo) {
    TestFolder folder("loading-pages");
    MappedFile file(folder);
    ASSERT_TRUE(file.mapped());
    std::memset(file.data(), 0xAB, 4096);
    file.MakeReadOnly();
    file.ReadAll();
    const std::size_t resident = ResidentBytes(file.data());

    tf::platform::ReleaseLoadingPages();
    EXPECT_EQ(ResidentBytes(file.data()), resident);
    for (std::size_t i = 0; i < 4096; ++i)
        ASSERT_EQ(file.data()[i], 0xAB) << "byte " << i;
}

}  // namespace
