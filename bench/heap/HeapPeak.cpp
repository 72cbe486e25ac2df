// The heap a program holds at its highest, beside the process's peak resident size: loaded into the
// game with LD_PRELOAD by scripts/bench-table, it reads the allocator's own count of the bytes in use
// (arenas and mapped blocks, the graphics driver's allocations included) every few milliseconds and
// writes the highest to the file TILEFALL_HEAP_REPORT names when the program exits. Nothing in the
// game is changed or linked for it.
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {
constexpr auto kSampleEvery = std::chrono::milliseconds(5);

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

class HeapPeak {
  public:
    HeapPeak() {
        const char* path = std::getenv("TILEFALL_HEAP_REPORT");
        if (!path || !*path) return;
        path_ = path;
        sampler_ = std::thread([this] {
            while (!done_.load(std::memory_order_relaxed)) {
                Sample();
                std::this_thread::sleep_for(kSampleEvery);
            }
        });
    }
    ~HeapPeak() {
        if (!path_) return;
        done_ = true;
        sampler_.join();
        Sample();
        if (std::FILE* f = std::fopen(path_, "w")) {
            std::fprintf(f, "heap_peak_mb %.1f\nheap_at_exit_mb %.1f\n", double(peak_) / (1024.0 * 1024.0),
                         double(HeapInUse()) / (1024.0 * 1024.0));
            std::fclose(f);
        }
    }

  private:
    void Sample() {
        const size_t now = HeapInUse();
        size_t seen = peak_.load(std::memory_order_relaxed);
        while (now > seen && !peak_.compare_exchange_weak(seen, now)) {
        }
    }

    const char* path_ = nullptr;
    std::atomic<bool> done_{false};
    std::atomic<size_t> peak_{0};
    std::thread sampler_;
};

HeapPeak heapPeak;
}  // namespace
