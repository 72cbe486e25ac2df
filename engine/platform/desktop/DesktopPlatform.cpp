// The desktop: the game owns its loop and its window's size (a wide one shows a portrait column),
// the save file lives on disk, threads are there for the asking, and a game controller's rumble
// is the vibration.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __linux__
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

// A mapping of a file that the process only reads, with no page of its own: every resident page of
// it is the file's, so giving it back loses nothing and a later read maps it again from the file
// cache. A mapping the process ever wrote (the relocated tables a library protects after loading)
// holds copies of its own and is kept.
struct FileMapping {
    std::uintptr_t begin = 0, end = 0;
    bool onlyRead = false;
    std::size_t residentBytes = 0;
};

std::vector<FileMapping> ReadFileMappings() {
    std::vector<FileMapping> mappings;
    std::FILE* smaps = std::fopen("/proc/self/smaps", "r");
    if (!smaps) return mappings;
    char line[4096];
    while (std::fgets(line, sizeof line, smaps)) {
        unsigned long begin = 0, end = 0, offset = 0, inode = 0;
        char perms[8] = "", device[32] = "", path[2] = "";
        const int fields = std::sscanf(line, "%lx-%lx %7s %lx %31s %lu %1s", &begin, &end, perms, &offset,
                                       device, &inode, path);
        if (fields >= 6) {
            // Private, never writable, and named by a file's path (not [heap], [stack] or [vdso]).
            const bool file = fields == 7 && path[0] == '/';
            mappings.push_back({begin, end, file && perms[1] != 'w' && perms[3] == 'p', 0});
            continue;
        }
        if (mappings.empty()) continue;
        FileMapping& m = mappings.back();
        unsigned long kilobytes = 0;
        if (std::sscanf(line, "Rss: %lu kB", &kilobytes) == 1) {
            m.residentBytes = kilobytes * 1024;
        } else if (std::sscanf(line, "Anonymous: %lu kB", &kilobytes) == 1) {
            // A page the process wrote is its own copy, counted here. A dirty page that is not is
            // the file's own, not yet written back (a library just built), and is kept by the file.
            if (kilobytes > 0) m.onlyRead = false;
        }
    }
    std::fclose(smaps);
    return mappings;
}

// The read-only parts of the loaded libraries and of the program: the loader's lock is held while
// they are given back, so none of them can be unloaded and its addresses reused by another thread
// between the reading of the mappings and the giving back. A file mapped some other way may be
// unmapped by its owner at any moment, and is left alone.
struct Release {
    const std::vector<FileMapping>* mappings;
    std::uintptr_t page;
    std::size_t bytes = 0;
};

int ReleaseLoadedObject(dl_phdr_info* info, std::size_t, void* data) {
    Release& release = *static_cast<Release*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        // A writable segment holds the relocated tables, made read-only after loading.
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W)) continue;
        const std::uintptr_t first = info->dlpi_addr + segment.p_vaddr;
        const std::uintptr_t begin = first & ~(release.page - 1);
        const std::uintptr_t end = (first + segment.p_memsz + release.page - 1) & ~(release.page - 1);
        for (const FileMapping& m : *release.mappings) {
            if (!m.onlyRead || m.residentBytes == 0 || m.begin < begin || m.end > end) continue;
            if (madvise(reinterpret_cast<void*>(m.begin), m.end - m.begin, MADV_DONTNEED) == 0)
                release.bytes += m.residentBytes;
        }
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
    const std::vector<FileMapping> mappings = ReadFileMappings();
    Release release{&mappings, static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE))};
    dl_iterate_phdr(ReleaseLoadedObject, &release);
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
