// Peak signal-to-noise ratio of two pictures of the same size, over their
// red, green and blue channels (pixels as 0x..RRGGBB): how close a picture
// drawn another way is to a reference. Identical pictures give infinity.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace test_support {

inline double Psnr(const std::vector<uint32_t> &picture, const std::vector<uint32_t> &reference) {
    if (picture.size() != reference.size() || picture.empty())
        return 0.0;
    double squares = 0.0;
    for (size_t i = 0; i < picture.size(); ++i)
        for (int shift : {0, 8, 16}) {
            const double difference =
                double((picture[i] >> shift) & 0xFF) - double((reference[i] >> shift) & 0xFF);
            squares += difference * difference;
        }
    if (squares == 0.0)
        return std::numeric_limits<double>::infinity();
    const double meanSquare = squares / (3.0 * double(picture.size()));
    return 10.0 * std::log10(255.0 * 255.0 / meanSquare);
}

} // namespace test_support
