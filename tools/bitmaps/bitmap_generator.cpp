// Draws the pond's two textures as 256 x 256, 24-bit, bottom-up BMP files:
// a pebbled rock floor and a wall of irregular stone blocks. Both tile
// seamlessly, since every noise and pattern below repeats every 256 texels.
//
//   bitmap_generator <rock.bmp> <wall.bmp>
//
// Deterministic: the same files come out on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int size = 256;

struct Colour {
    float r, g, b;
};

Colour Mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour Scale(Colour c, float s) {
    return {c.r * s, c.g * s, c.b * s};
}

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

float Random(uint32_t x, uint32_t y, uint32_t seed) {
    return (Hash(x, y, seed) & 0xFFFFFF) / 16777216.0f;
}

int Wrap(int value, int period) {
    return ((value % period) + period) % period;
}

// Value noise on a lattice of `period` cells across the image, so that it
// wraps at the image's edges.
float PeriodicNoise(float x, float y, int period, uint32_t seed) {
    float fx = x * period / size, fy = y * period / size;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto at = [&](int ix, int iy) {
        return Random(uint32_t(Wrap(ix, period)), uint32_t(Wrap(iy, period)), seed);
    };
    float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    return top + (bottom - top) * ty;
}

// Fractal sum of octaves, 0..1.
float Fbm(float x, float y, int basePeriod, int octaves, uint32_t seed) {
    float sum = 0, amplitude = 0.5f, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += PeriodicNoise(x, y, basePeriod << i, seed + i) * amplitude;
        total += amplitude;
        amplitude *= 0.5f;
    }
    return sum / total;
}

// Distances to the nearest and second nearest feature point of a wrapping
// cellular pattern, and the nearest point's id.
struct Cell {
    float nearest, second;
    uint32_t id;
};

Cell Cellular(float x, float y, int cells, uint32_t seed) {
    float cellSize = float(size) / cells;
    int cx = int(x / cellSize), cy = int(y / cellSize);
    Cell result{1e9f, 1e9f, 0};
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            int ix = cx + dx, iy = cy + dy;
            uint32_t wx = uint32_t(Wrap(ix, cells)), wy = uint32_t(Wrap(iy, cells));
            float px = (ix + 0.15f + 0.7f * Random(wx, wy, seed)) * cellSize;
            float py = (iy + 0.15f + 0.7f * Random(wx, wy, seed + 1)) * cellSize;
            float d = std::hypot(x - px, y - py);
            if (d < result.nearest) {
                result.second = result.nearest;
                result.nearest = d;
                result.id = wy * cells + wx;
            } else if (d < result.second) {
                result.second = d;
            }
        }
    return result;
}

using Picture = std::vector<Colour>; // row 0 at the top

// Light from the upper left on a height field, for relief.
float Shade(const std::vector<float> &height, int x, int y, float strength) {
    auto h = [&](int ix, int iy) { return height[size_t(Wrap(iy, size)) * size + Wrap(ix, size)]; };
    float dx = h(x + 1, y) - h(x - 1, y);
    float dy = h(x, y + 1) - h(x, y - 1);
    return std::clamp(1.0f - (dx + dy) * strength, 0.55f, 1.35f);
}

// Pebbles and grit: rounded stones of varied tone packed in a darker gravel.
Picture RockFloor() {
    std::vector<float> height(size_t(size) * size);
    std::vector<float> tone(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Cell c = Cellular(float(x), float(y), 9, 101);
            float edge = c.second - c.nearest; // 0 on the border between stones
            float stone = std::clamp((edge - 2.0f) / 10.0f, 0.0f, 1.0f);
            stone = std::sqrt(stone);
            float grain = Fbm(float(x), float(y), 16, 4, 200);
            height[size_t(y) * size + x] = stone * 6 + grain * 2;
            tone[size_t(y) * size + x] = Random(c.id, 0, 300);
        }
    const Colour gravel = {0.30f, 0.27f, 0.22f};
    const Colour stones[3] = {{0.58f, 0.53f, 0.46f}, {0.47f, 0.45f, 0.43f}, {0.62f, 0.56f, 0.44f}};
    Picture picture(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            size_t i = size_t(y) * size + x;
            float t = tone[i] * 3;
            Colour stone = Mix(stones[int(t) % 3], stones[(int(t) + 1) % 3], t - int(t));
            float grit = Fbm(float(x), float(y), 32, 3, 400);
            float weight = std::clamp((height[i] - 1.5f) / 2.0f, 0.0f, 1.0f);
            Colour c = Mix(Scale(gravel, 0.7f + grit * 0.6f), stone, weight);
            c = Scale(c, (0.85f + 0.3f * Fbm(float(x), float(y), 8, 3, 500)) *
                             Shade(height, x, y, 0.18f));
            picture[i] = c;
        }
    return picture;
}

// Courses of stone blocks of irregular length, with recessed mortar joints.
Picture StoneWall() {
    const int courses = 8, courseHeight = size / courses;
    std::vector<float> height(size_t(size) * size);
    std::vector<float> tone(size_t(size) * size);
    for (int y = 0; y < size; ++y) {
        int course = y / courseHeight;
        // Each course is cut into 4 blocks at jittered joints, shifted by course.
        int joints[5];
        int shift = int(Random(uint32_t(course), 7, 600) * 64);
        // The first joint lies inside the image; a later one may pass its
        // right edge, and the block it starts then wraps to the left.
        joints[0] = shift + 12;
        for (int j = 1; j < 4; ++j)
            joints[j] =
                joints[0] + j * 64 + int((Random(uint32_t(course), uint32_t(j), 601) - 0.5f) * 24);
        joints[4] = joints[0] + size;
        for (int x = 0; x < size; ++x) {
            int block = 0;
            int xs = x < joints[0] ? x + size : x;
            while (block < 3 && xs >= joints[block + 1])
                ++block;
            float wobble = (Fbm(float(x), float(y), 32, 2, 700) - 0.5f) * 3;
            float fromJoint = std::min(xs - joints[block], joints[block + 1] - xs) + wobble;
            float fromCourse =
                std::min(y % courseHeight, courseHeight - 1 - y % courseHeight) + wobble;
            float edge = std::min(fromJoint, fromCourse);
            float face = std::clamp((edge - 1.5f) / 3.0f, 0.0f, 1.0f);
            float rough = Fbm(float(x), float(y), 16, 4, 800);
            height[size_t(y) * size + x] = face * 5 + rough * 1.5f;
            tone[size_t(y) * size + x] = Random(uint32_t(course), uint32_t(block), 900);
        }
    }
    const Colour mortar = {0.36f, 0.34f, 0.31f};
    const Colour light = {0.66f, 0.60f, 0.52f}, dark = {0.45f, 0.40f, 0.36f};
    Picture picture(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            size_t i = size_t(y) * size + x;
            Colour stone = Mix(dark, light, tone[i]);
            float stain = Fbm(float(x), float(y), 4, 4, 1000);
            stone = Scale(stone, 0.8f + 0.4f * stain);
            float weight = std::clamp(height[i] / 4.0f, 0.0f, 1.0f);
            Colour c = Mix(Scale(mortar, 0.8f + 0.4f * Fbm(float(x), float(y), 64, 2, 1100)), stone,
                           weight);
            picture[i] = Scale(c, Shade(height, x, y, 0.12f));
        }
    return picture;
}

void PutLittleEndian(std::vector<unsigned char> &out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back((value >> (8 * i)) & 0xFF);
}

bool WriteBmp(const char *path, const Picture &picture) {
    const uint32_t rowBytes = size * 3; // already a multiple of 4
    const uint32_t pixelBytes = rowBytes * size;
    std::vector<unsigned char> file;
    file.push_back('B');
    file.push_back('M');
    PutLittleEndian(file, 14 + 40 + pixelBytes, 4);
    PutLittleEndian(file, 0, 4);
    PutLittleEndian(file, 14 + 40, 4);
    PutLittleEndian(file, 40, 4);   // BITMAPINFOHEADER
    PutLittleEndian(file, size, 4); // width
    PutLittleEndian(file, size, 4); // positive height: bottom-up
    PutLittleEndian(file, 1, 2);
    PutLittleEndian(file, 24, 2);
    PutLittleEndian(file, 0, 4); // BI_RGB
    PutLittleEndian(file, pixelBytes, 4);
    PutLittleEndian(file, 2835, 4); // 72 dpi
    PutLittleEndian(file, 2835, 4);
    PutLittleEndian(file, 0, 4);
    PutLittleEndian(file, 0, 4);
    for (int row = size - 1; row >= 0; --row)
        for (int x = 0; x < size; ++x) {
            const Colour &c = picture[size_t(row) * size + x];
            auto byte = [](float v) {
                return (unsigned char)std::lround(std::clamp(v, 0.0f, 1.0f) * 255);
            };
            file.push_back(byte(c.b));
            file.push_back(byte(c.g));
            file.push_back(byte(c.r));
        }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
    return bool(out);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s rock.bmp wall.bmp\n", argv[0]);
        return 2;
    }
    if (!WriteBmp(argv[1], RockFloor()) || !WriteBmp(argv[2], StoneWall())) {
        std::fprintf(stderr, "bitmap_generator: cannot write the bitmaps\n");
        return 1;
    }
    return 0;
}
