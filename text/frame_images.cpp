// The four frame images, built at compile time from the bevel's grey levels.
#include "text/textrel_images.h"

namespace {

// Grey level per pixel, one hexadecimal digit each, bottom row first. Upright,
// the bevel is light at the top and left and dark at the bottom and right.
constexpr char bevelGreys[TEXTREL_FRAME_SIZE][TEXTREL_FRAME_SIZE * 2] = {
    "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "2 3 3 3 3 3 3 3 3 3 3 3 3 2 1 1",
    "6 8 9 9 9 9 9 9 9 9 9 9 8 5 2 1", "9 d e d d d d d d d d e d 8 3 1",
    "a e c a 9 b b b b b c d e 9 3 1", "a d 9 8 8 c f f f f f e e 9 3 1",
    "a d 9 6 6 c f f f f f e e 9 3 1", "a d 9 5 6 c f f f f f e e 9 3 1",
    "a d 9 5 6 c f f f f f e e 9 3 1", "a d 9 5 6 c f f f f f e e 9 3 1",
    "a d 9 5 5 9 c c c c c e e 9 3 1", "a d 9 5 3 5 6 6 6 6 8 e e 9 3 1",
    "a d 9 7 5 5 5 5 5 6 8 e e 9 3 1", "a e c 9 9 9 9 9 9 9 9 c e 9 3 1",
    "a d e d d d d d d d d e d 8 3 1", "8 a a a a a a a a a a a 9 6 2 1",
};

constexpr int HexDigit(char c) {
    return c <= '9' ? c - '0' : c - 'a' + 10;
}

// Alpha of the translucent bevel: a slightly see-through pane in its middle.
constexpr int BevelAlpha(int row, int column) {
    if (row >= 5 && row <= 9) {
        if (column == 5)
            return 14;
        if (column >= 6 && column <= 10)
            return 13;
    }
    if (row == 10 && column >= 5 && column <= 10)
        return 14;
    return 15;
}

constexpr void PutWord(TextrelFrameImage &image, int offset, unsigned word) {
    image.bytes[offset] = static_cast<unsigned char>(word & 0xFF);
    image.bytes[offset + 1] = static_cast<unsigned char>(word >> 8);
}

constexpr void PutDword(TextrelFrameImage &image, int offset, unsigned value) {
    PutWord(image, offset, value & 0xFFFF);
    PutWord(image, offset + 2, value >> 16);
}

// index 1..4: 1 translucent bevel, 2 translucent white, 3 opaque bevel, 4 opaque white.
constexpr TextrelFrameImage MakeFrameImage(int index) {
    TextrelFrameImage image{};
    image.bytes[0] = 'Z';
    image.bytes[1] = 'N';
    image.bytes[2] = 'Q';
    image.bytes[3] = 'T';
    PutDword(image, 4, TEXTREL_FRAME_IMAGE_BYTES - 8);
    PutDword(image, 8, 0x00000902);
    PutWord(image, 12, TEXTREL_FRAME_SIZE);
    PutWord(image, 14, TEXTREL_FRAME_SIZE);
    for (int row = 0; row < TEXTREL_FRAME_SIZE; ++row) {
        for (int column = 0; column < TEXTREL_FRAME_SIZE; ++column) {
            int bevel = index == 1 || index == 3;
            int grey = bevel ? HexDigit(bevelGreys[row][column * 2]) : 15;
            int alpha = index == 1 ? BevelAlpha(row, column) : index == 2 ? 13 : 15;
            unsigned word = unsigned(15 - alpha) << 12 | unsigned(grey) << 8 | unsigned(grey) << 4 |
                            unsigned(grey);
            PutWord(image, TEXTREL_ZNQT_HEADER_BYTES + (row * TEXTREL_FRAME_SIZE + column) * 2,
                    word);
        }
    }
    return image;
}

} // namespace

// constexpr gives the definition internal linkage; extern keeps it visible.
extern constexpr TextrelFrameImage textrelFrameImages[4] = {MakeFrameImage(1), MakeFrameImage(2),
                                                            MakeFrameImage(3), MakeFrameImage(4)};
