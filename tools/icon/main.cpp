// bobling_icon: draws the program's icon, a cheerful bobling floating on blue
// water, at 16, 32 and 48 pixels, and writes it as a 32-bit .ico file.
//
//   bobling_icon OUTPUT.ico
//
// The picture is computed from shapes with 4 x 4 samples per pixel, so the
// output is the same on every run.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSizes[] = {16, 32, 48};
constexpr int kSamples = 4;
constexpr double kPi = 3.14159265358979323846;

struct Colour {
    double r, g, b, a;
};

Colour Mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

double Distance(double x, double y, double cx, double cy) {
    return std::hypot(x - cx, y - cy);
}

// The water line, y down from the top, at x (both in 0..1).
double WaterLine(double x) {
    return 0.62 + 0.035 * std::sin(x * 2 * kPi * 1.5 + 0.6);
}

// The colour at a point of the unit square (y down).
Colour Shade(double x, double y) {
    const Colour clear{0, 0, 0, 0};
    // A rounded square holds the picture.
    const double corner = 0.2;
    double cx = std::fmin(std::fmax(x, corner), 1 - corner);
    double cy = std::fmin(std::fmax(y, corner), 1 - corner);
    if (Distance(x, y, cx, cy) > corner)
        return clear;

    const double water = WaterLine(x);
    Colour colour = y < water
                        ? Mix(Colour{0.62, 0.85, 1.0, 1}, Colour{0.82, 0.94, 1.0, 1}, y / water)
                        : Mix(Colour{0.16, 0.52, 0.86, 1}, Colour{0.06, 0.28, 0.62, 1},
                              (y - water) / (1 - water));

    // The bobling: a round orange body with a dark outline.
    const double bodyX = 0.5, bodyY = 0.5, radius = 0.27, outline = 0.045;
    double d = Distance(x, y, bodyX, bodyY);
    if (d < radius + outline) {
        Colour body = d < radius ? Mix(Colour{1.0, 0.78, 0.25, 1}, Colour{0.95, 0.5, 0.1, 1},
                                       std::fmin(1.0, Distance(x, y, 0.42, 0.38) / radius))
                                 : Colour{0.35, 0.17, 0.05, 1};
        // Eyes: white with dark pupils looking up a little.
        for (double eyeX : {0.41, 0.59}) {
            if (Distance(x, y, eyeX, 0.45) < 0.075)
                body = Colour{1, 1, 1, 1};
            if (Distance(x, y, eyeX + 0.008, 0.435) < 0.04)
                body = Colour{0.08, 0.05, 0.1, 1};
        }
        // A smile under the eyes.
        double smile = Distance(x, y, 0.5, 0.5);
        if (y > 0.54 && smile > 0.105 && smile < 0.145 && std::fabs(x - 0.5) < 0.11)
            body = Colour{0.35, 0.12, 0.05, 1};
        colour = body;
        // Under water the body shows through the blue.
        if (y > water)
            colour = Mix(colour, Colour{0.1, 0.45, 0.85, 1}, 0.4);
    }
    // A bright crest along the water line.
    if (std::fabs(y - water) < 0.018)
        colour = Mix(colour, Colour{1, 1, 1, 1}, 0.7);
    return colour;
}

void Put16(std::string *out, uint16_t v) {
    out->push_back(static_cast<char>(v & 0xFF));
    out->push_back(static_cast<char>(v >> 8));
}
void Put32(std::string *out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

// One icon image: BITMAPINFOHEADER with the doubled height, 32-bit BGRA rows
// bottom-up, then the AND mask (1 = transparent) in 32-bit-aligned rows.
std::string Image(int size) {
    std::vector<uint8_t> bgra(size * size * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    Colour c = Shade((px + (sx + 0.5) / kSamples) / size,
                                     (py + (sy + 0.5) / kSamples) / size);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            uint8_t *out = &bgra[((size - 1 - py) * size + px) * 4];
            double alpha = a / (kSamples * kSamples);
            auto channel = [&](double premultiplied) {
                return static_cast<uint8_t>(a > 0 ? std::lround(premultiplied / a * 255) : 0);
            };
            out[0] = channel(b);
            out[1] = channel(g);
            out[2] = channel(r);
            out[3] = static_cast<uint8_t>(std::lround(alpha * 255));
        }
    }
    std::string image;
    Put32(&image, 40);
    Put32(&image, static_cast<uint32_t>(size));
    Put32(&image, static_cast<uint32_t>(size * 2));
    Put16(&image, 1);
    Put16(&image, 32);
    Put32(&image, 0); // BI_RGB
    int maskStride = (size + 31) / 32 * 4;
    Put32(&image, static_cast<uint32_t>(size * size * 4 + maskStride * size));
    Put32(&image, 0);
    Put32(&image, 0);
    Put32(&image, 0);
    Put32(&image, 0);
    image.append(reinterpret_cast<const char *>(bgra.data()), bgra.size());
    for (int row = 0; row < size; ++row) {
        std::string mask(maskStride, '\0');
        for (int px = 0; px < size; ++px) {
            if (bgra[(row * size + px) * 4 + 3] == 0)
                mask[px / 8] = static_cast<char>(mask[px / 8] | (0x80 >> (px % 8)));
        }
        image += mask;
    }
    return image;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bobling_icon OUTPUT.ico\n");
        return 2;
    }
    const int count = sizeof kSizes / sizeof kSizes[0];
    std::string directory, images;
    Put16(&directory, 0);
    Put16(&directory, 1);
    Put16(&directory, count);
    uint32_t offset = 6 + 16 * count;
    for (int size : kSizes) {
        std::string image = Image(size);
        directory.push_back(static_cast<char>(size));
        directory.push_back(static_cast<char>(size));
        directory.push_back(0); // colour count
        directory.push_back(0);
        Put16(&directory, 1);  // planes
        Put16(&directory, 32); // bits per pixel
        Put32(&directory, static_cast<uint32_t>(image.size()));
        Put32(&directory, offset);
        offset += static_cast<uint32_t>(image.size());
        images += image;
    }
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << directory << images;
    file.close();
    if (!file) {
        std::fprintf(stderr, "bobling_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
