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
constexpr std::size_t kPage = 4096;

// This program's own read-only data, as a library's code and tables are: pages that are the
// file's, and pages the test writes into as the loader writes a library it relocates.
template <std::size_t Pages>
struct ReadOnlyPages {
    std::uint64_t words[Pages * kPage / 8];
};
template <std::size_t Pages>
constexpr ReadOnlyPages<Pages> MakePages() {
    ReadOnlyPages<Pages> p{};
    for (std::size_t i = 0; i < Pages * kPage / 8; ++i)
        p.words[i] = i * 0x9E3779B97F4A7C15ull + 3u;
    return p;
}
// A megabyte on its own 64 KB boundaries: the kernel maps a read page's neighbours within 64 KB with
// it, and the other data the test reads lies beyond them.
alignas(65536) constexpr ReadOnlyPages<256> kProgramBytes = MakePages<256>();
alignas(65536) constexpr ReadOnlyPages<16> kWrittenBytes = MakePages<16>();

// Reads every page through a volatile view, so the compiler cannot fold the reads of constants.
unsigned ReadPages(const void* at, std::size_t bytes) {
    const volatile unsigned char* p = static_cast<const volatile unsigned char*>(at);
    unsigned sum = 0;
    for (std::size_t i = 0; i < bytes; i += kPage / 4)
        sum += p[i];
    return sum;
}

// The resident bytes of the process's mapping that holds `at`, as the kernel counts them.
std::size_t ResidentBytes(const void* at) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    const auto address = reinterpret_cast<std::uintptr_t>(at);
    while (std::getline(smaps, line)) {
        unsigned long from = 0, to = 0;
        char dash = 0;
        if (std::sscanf(line.c_str(), "%lx%c%lx ", &from, &dash, &to) == 3 && dash == '-') {
            inside = from <= address && address < to;
            continue;
        }
        unsigned long kilobytes = 0;
        if (inside && std::sscanf(line.c_str(), "Rss: %lu kB", &kilobytes) == 1) return kilobytes * 1024;
    }
    return 0;
}

// How many of the pages from `at` are mapped in for the process (/proc/self/pagemap's present bit).
std::size_t PresentPages(const void* at, std::size_t bytes) {
    const int fd = ::open("/proc/self/pagemap", O_RDONLY);
    if (fd < 0) return 0;
    std::vector<std::uint64_t> entries(bytes / kPage);
    const auto offset = static_cast<off_t>(reinterpret_cast<std::uintptr_t>(at) / kPage * 8);
    const ssize_t read = ::pread(fd, entries.data(), entries.size() * 8, offset);
    ::close(fd);
    std::size_t present = 0;
    for (std::size_t i = 0; read > 0 && i < static_cast<std::size_t>(read) / 8; ++i)
        present += (entries[i] >> 63) & 1u;
    return present;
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
    unsigned ReadAll() const { return ReadPages(data_, kFileBytes); }
    void MakeReadOnly() { ::mprotect(data_, kFileBytes, PROT_READ); }

  private:
    unsigned char* data_ = static_cast<unsigned char*>(MAP_FAILED);
};

TEST(ReleaseLoadingPages, GivesBackTheReadPagesOfTheProgramsReadOnlyParts) {
    constexpr std::size_t kPages = sizeof kProgramBytes / kPage;
    const unsigned before = ReadPages(&kProgramBytes, sizeof kProgramBytes);
    ASSERT_EQ(PresentPages(&kProgramBytes, sizeof kProgramBytes), kPages);

    EXPECT_GE(tf::platform::ReleaseLoadingPages(), sizeof kProgramBytes);
    EXPECT_LT(PresentPages(&kProgramBytes, sizeof kProgramBytes), kPages / 4);
    // Read again, the pages are the file's as before.
    EXPECT_EQ(ReadPages(&kProgramBytes, sizeof kProgramBytes), before);
}

// The loader writes a library's relocated tables into its private mapping and then makes it
// read-only: those pages are the process's own and would be lost, not read back.
TEST(ReleaseLoadingPages, KeepsAReadOnlyPartTheProcessWroteTo) {
    unsigned char* page =
        reinterpret_cast<unsigned char*>(const_cast<std::uint64_t*>(kWrittenBytes.words)) + 8 * kPage;
    ASSERT_EQ(::mprotect(page, 2 * kPage, PROT_READ | PROT_WRITE), 0);
    std::memset(page, 0xAB, 2 * kPage);
    ASSERT_EQ(::mprotect(page, 2 * kPage, PROT_READ), 0);
    const std::size_t resident = ResidentBytes(page);

    tf::platform::ReleaseLoadingPages();
    EXPECT_EQ(ResidentBytes(page), resident);
    const volatile unsigned char* written = page;
    for (std::size_t i = 0; i < 2 * kPage; ++i)
        ASSERT_EQ(written[i], 0xAB) << "byte " << i;
}

// A file the program maps itself may be unmapped by it at any moment, on any thread, and its
// addresses given to new memory: such a mapping is left alone.
TEST(ReleaseLoadingPages, LeavesAFileTheProgramMappedItselfAlone) {
    TestFolder folder("loading-pages");
    MappedFile file(folder);
    ASSERT_TRUE(file.mapped());
    file.MakeReadOnly();
    file.ReadAll();
    const std::size_t resident = ResidentBytes(file.data());
    ASSERT_GT(resident, 0u);

    tf::platform::ReleaseLoadingPages();
    EXPECT_EQ(ResidentBytes(file.data()), resident);
}

}  // namespace
