// The desktop: the game owns its loop and its window's size (a wide one shows a portrait column),
// the save file lives on disk, threads are there for the asking, and a game controller's rumble
// is the vibration.
#include <cstdint>
#include <memory>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __linux__
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "engine/platform/Platform.h"
#include "engine/platform/SdlVibration.h"

namespace tf::platform {

void Start() {
#ifdef __GLIBC__
    // One heap for every thread: the software rasteriser's threads and the sound worker would
    // otherwise each get an arena of their own, whose pages stay with the process after use.
    mallopt(M_ARENA_MAX, 1);
#endif
}

#ifdef __linux__
namespace {

// The read-only parts of the loaded libraries and of the program, page by page: a page that is the
// file's (the kernel's page map says so) is given back, and a later read maps it again from the
// file cache; a page the process wrote is its own copy and is kept. The loader's lock is held
// meanwhile, so no library can be unloaded and its addresses reused by another thread between the
// reading of the page map and the giving back. A file mapped some other way may be unmapped by its
// owner at any moment, and is left alone.
struct Release {
    int pageMap;
    std::uintptr_t page;
    std::vector<std::uint64_t> entries;
    std::size_t bytes = 0;
};

constexpr std::uint64_t kPresent = 1ull << 63, kFilePage = 1ull << 61;

void ReleaseFilePages(Release& release, std::uintptr_t begin, std::uintptr_t end) {
    const std::size_t pages = (end - begin) / release.page;
    release.entries.resize(pages);
    const auto offset = static_cast<off_t>(begin / release.page * sizeof(std::uint64_t));
    const ssize_t read =
        pread(release.pageMap, release.entries.data(), pages * sizeof(std::uint64_t), offset);
    if (read != static_cast<ssize_t>(pages * sizeof(std::uint64_t))) return;
    // Runs of resident pages of the file, each given back at once.
    std::size_t run = 0;
    for (std::size_t i = 0; i <= pages; ++i) {
        const bool file =
            i < pages && (release.entries[i] & (kPresent | kFilePage)) == (kPresent | kFilePage);
        if (file) continue;
        if (i > run && madvise(reinterpret_cast<void*>(begin + run * release.page), (i - run) * release.page,
                               MADV_DONTNEED) == 0)
            release.bytes += (i - run) * release.page;
        run = i + 1;
    }
}

int ReleaseLoadedObject(dl_phdr_info* info, std::size_t, void* data) {
    Release& release = *static_cast<Release*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        // A writable segment holds the relocated tables, made read-only after loading.
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W)) continue;
        const std::uintptr_t first = info->dlpi_addr + segment.p_vaddr;
        ReleaseFilePages(release, first & ~(release.page - 1),
                         (first + segment.p_memsz + release.page - 1) & ~(release.page - 1));
    }
    return 0;
}

}  // namespace

// On Linux. The software rasteriser's compiler alone keeps some 40 MB of its library resident after
// loading: the loader's relocation tables and the code that registers its options at start, never
// run again.
std::size_t ReleaseLoadingPages() {
#ifdef __GLIBC__
    // And the free pages loading left inside the heap, such as those of the shader compiler.
    malloc_trim(0);
#endif
    Release release{
        open("/proc/self/pagemap", O_RDONLY), static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)), {}};
    if (release.pageMap < 0) return 0;
    dl_iterate_phdr(ReleaseLoadedObject, &release);
    close(release.pageMap);
    return release.bytes;
}
#else
std::size_t ReleaseLoadingPages() {
    return 0;
}
#endif

int RunFrames(std::function<bool()> frame, std::function<int()> finish) {
    while (frame()) {
    }
    return finish();
}

bool PacesFrames() {
    return false;
}

bool HasThreads() {
    return true;
}

std::uint32_t WindowFlags(std::uint32_t asked) {
    return asked;
}

// The canvas's reference shape, 1080 x 1920: a column no wider keeps all 1920 reference pixels of
// the layout's height, so every screen fits and every button is in reach.
float WidestGameAspect() {
    return 9.0f / 16.0f;
}

void BeginFrame(SDL_Window*) {}

void FrameShown(long, double) {}

void SceneShown(const std::string&) {}

// A game controller plugged in at any time rumbles; without one a vibration does nothing.
std::function<void(std::int64_t)> Vibration() {
    auto device = std::make_shared<SdlVibration>();
    if (!device->started()) return {};
    return [device](std::int64_t milliseconds) { device->Vibrate(milliseconds); };
}

}  // namespace tf::platform
