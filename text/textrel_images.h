// Images compiled into the text tool: four 16 x 16 frame images in the ZNQT
// format and the 256 x 256 font with its six glyph tables.
#pragma once

#define TEXTREL_FRAME_SIZE 16
#define TEXTREL_ZNQT_HEADER_BYTES 16
#define TEXTREL_FRAME_IMAGE_BYTES                                                                  \
    (TEXTREL_ZNQT_HEADER_BYTES + TEXTREL_FRAME_SIZE * TEXTREL_FRAME_SIZE * 2)
#define TEXTREL_FONT_SIZE 256

// Frame images 1 to 4 at indices 0 to 3: bevelled translucent, plain
// translucent, bevelled opaque, plain opaque.
struct TextrelFrameImage {
    unsigned char bytes[TEXTREL_FRAME_IMAGE_BYTES];
};
extern const TextrelFrameImage textrelFrameImages[4];

// Glyph coverage 0-255, bottom row first.
extern const unsigned char textrelFontImage[TEXTREL_FONT_SIZE * TEXTREL_FONT_SIZE];

// Glyph places in texture units (texels / 256), indexed by character code;
// v is the top edge of the glyph's cell as seen upright.
extern const float textrelLargeU[256];
extern const float textrelLargeV[256];
extern const float textrelLargeWidth[256];
extern const float textrelSmallU[256];
extern const float textrelSmallV[256];
extern const float textrelSmallWidth[256];
