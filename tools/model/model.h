// The bobling model as the generator builds it: an indexed triangle mesh with
// smooth vertex normals, then the same triangles as strips.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace model {

struct Vec {
    double x = 0, y = 0, z = 0;
};

inline Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec operator*(Vec a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline double Dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec Cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

using Triangle = std::array<uint16_t, 3>;

struct TriangleMesh {
    std::vector<Vec> positions;
    std::vector<Vec> normals;
    std::vector<Triangle> faces; // front side: (b - a) x (c - a) points outward
};

struct Strips {
    std::vector<uint16_t> indices; // all strips, one after the other
    std::vector<uint16_t> lengths; // triangles per strip
};

// The creature: body, neck, head and bill, fitted into the model's bounding box.
TriangleMesh BuildCreature();

// Covers every face exactly once with strips in the Direct3D strip order
// (odd triangles have their first two indices swapped), keeping the winding.
Strips Stripify(const TriangleMesh &mesh);

// Expands strips back into triangles in face winding.
std::vector<Triangle> StripTriangles(const Strips &strips);

} // namespace model
