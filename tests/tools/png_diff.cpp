// Checks the screenshots of a windowed run.
//   png_diff check FILE WIDTH HEIGHT MIN_COLOURS
//       FILE is a PNG of WIDTHxHEIGHT with at least MIN_COLOURS distinct colours (not blank).
//   png_diff differ A B MIN_FRACTION [X0 Y0 X1 Y1]
//       at least MIN_FRACTION (0..1) of the pixels of the region differ clearly between A and B;
//       the region is given in fractions of the picture (top-left origin), the whole picture by default.
//   png_diff plain FILE X0 Y0 X1 Y1
//       every pixel of the region (as above) has one and the same colour.
// Exits 0 when the check holds, 1 when it does not, 2 on bad arguments or unreadable files.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_set>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> rgba{nullptr, stbi_image_free};
    const unsigned char* At(int x, int y) const {
        return rgba.get() + (static_cast<size_t>(y) * width + x) * 4;
    }
};

bool Load(const char* path, Picture& out) {
    int channels = 0;
    out.rgba.reset(stbi_load(path, &out.width, &out.height, &channels, 4));
    if (!out.rgba) {
        std::fprintf(stderr, "png_diff: %s is not a readable PNG (%s)\n", path, stbi_failure_reason());
        return false;
    }
    return true;
}

bool Number(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == '\0' && end != text;
}

int Check(int argc, char** argv) {
    double w = 0, h = 0, minColours = 0;
    if (argc != 6 || !Number(argv[3], w) || !Number(argv[4], h) || !Number(argv[5], minColours)) return 2;
    Picture p;
    if (!Load(argv[2], p)) return 2;
    if (p.width != static_cast<int>(w) || p.height != static_cast<int>(h)) {
        std::printf("%s: %dx%d, expected %dx%d\n", argv[2], p.width, p.height, int(w), int(h));
        return 1;
    }
    std::unordered_set<unsigned> colours;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* c = p.At(x, y);
            colours.insert(unsigned(c[0]) << 16 | unsigned(c[1]) << 8 | c[2]);
        }
    std::printf("%s: %dx%d, %zu colours\n", argv[2], p.width, p.height, colours.size());
    return colours.size() >= minColours ? 0 : 1;
}

int Differ(int argc, char** argv) {
    double minFraction = 0, r[4] = {0, 0, 1, 1};
    if ((argc != 5 && argc != 9) || !Number(argv[4], minFraction)) return 2;
    if (argc == 9)
        for (int i = 0; i < 4; ++i)
            if (!Number(argv[5 + i], r[i])) return 2;
    Picture a, b;
    if (!Load(argv[2], a) || !Load(argv[3], b)) return 2;
    if (a.width != b.width || a.height != b.height) {
        std::printf("%s and %s differ in size\n", argv[2], argv[3]);
        return 1;
    }
    const int x0 = int(r[0] * a.width), y0 = int(r[1] * a.height);
    const int x1 = int(r[2] * a.width), y1 = int(r[3] * a.height);
    long changed = 0, total = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++total) {
            const unsigned char* p = a.At(x, y);
            const unsigned char* q = b.At(x, y);
            // A clear difference, not a rounding of the same colour.
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 48) ++changed;
        }
    const double fraction = total ? double(changed) / total : 0.0;
    std::printf("%s vs %s in [%.2f %.2f %.2f %.2f]: %.1f%% of the pixels differ (need %.1f%%)\n", argv[2],
                argv[3], r[0], r[1], r[2], r[3], fraction * 100.0, minFraction * 100.0);
    return fraction >= minFraction ? 0 : 1;
}

int Plain(int argc, char** argv) {
    double r[4] = {0, 0, 1, 1};
    if (argc != 7) return 2;
    for (int i = 0; i < 4; ++i)
        if (!Number(argv[3 + i], r[i])) return 2;
    Picture p;
    if (!Load(argv[2], p)) return 2;
    const int x0 = int(r[0] * p.width), y0 = int(r[1] * p.height);
    const int x1 = int(r[2] * p.width), y1 = int(r[3] * p.height);
    if (x1 <= x0 || y1 <= y0) return 2;
    const unsigned char* first = p.At(x0, y0);
    long others = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* c = p.At(x, y);
            if (c[0] != first[0] || c[1] != first[1] || c[2] != first[2]) ++others;
        }
    std::printf("%s in [%.2f %.2f %.2f %.2f]: %ld pixels differ from (%d, %d, %d)\n", argv[2], r[0], r[1],
                r[2], r[3], others, first[0], first[1], first[2]);
    return others == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    int rc = 2;
    if (mode == "check") rc = Check(argc, argv);
    if (mode == "differ") rc = Differ(argc, argv);
    if (mode == "plain") rc = Plain(argc, argv);
    if (rc == 2)
        std::fprintf(stderr,
                     "usage: png_diff check FILE WIDTH HEIGHT MIN_COLOURS\n"
                     "       png_diff differ A B MIN_FRACTION [X0 Y0 X1 Y1]\n"
                     "       png_diff plain FILE X0 Y0 X1 Y1\n");
    return rc;
}
