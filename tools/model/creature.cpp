// The creature is four smooth closed parts that overlap where they join: an
// egg-shaped body with an upswept tail, a neck, a round head and a flat bill.
// Each part is a deformed sphere whose poles lie on the x axis.
#include "model.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace model {
namespace {

const double kPi = 3.14159265358979323846;

// Bounding box of the finished model.
const Vec kBoxMin = {-0.1068, -0.0203, -0.0578};
const Vec kBoxMax = {0.1291, 0.0862, 0.0570};

struct Part {
    int rings;                     // latitude bands from the front pole (+x) to the back pole
    int segments;                  // around the x axis
    std::function<Vec(Vec)> shape; // point on the unit sphere -> model point
};

Vec Ellipsoid(Vec centre, Vec radii, Vec d) {
    return {centre.x + radii.x * d.x, centre.y + radii.y * d.y, centre.z + radii.z * d.z};
}

Vec Body(Vec d) {
    // The back half narrows and sweeps up into a tail; the belly is flatter
    // than the back, so the creature sits low in the water.
    double back = d.x < 0 ? -d.x : 0.0;
    double taper = 1.0 - 0.55 * back * back * back;
    double belly = d.y < 0 ? 0.8 : 1.0;
    Vec p = Ellipsoid({-0.014, 0.012, 0.0}, {0.088, 0.034 * belly, 0.056}, d);
    p.y = 0.012 + (p.y - 0.012) * taper + 0.034 * std::pow(back, 3.0);
    p.z *= taper;
    return p;
}

Vec Neck(Vec d) {
    // Tilted forward so that it leans from the chest up into the head.
    Vec p = Ellipsoid({0.0, 0.0, 0.0}, {0.024, 0.030, 0.023}, d);
    double lean = 0.35;
    return {0.046 + p.x * std::cos(lean) + p.y * std::sin(lean),
            0.040 - p.x * std::sin(lean) + p.y * std::cos(lean), p.z};
}

Vec Head(Vec d) {
    // Slightly fuller at the back of the skull.
    double skull = d.x < 0 ? 1.0 + 0.12 * -d.x : 1.0;
    return Ellipsoid({0.058, 0.062, 0.0}, {0.026 * skull, 0.024, 0.022}, d);
}

Vec Bill(Vec d) {
    // Flat, a little wider toward its rounded tip, drooping slightly.
    double along = (d.x + 1.0) / 2.0; // 0 at the root, 1 at the tip
    Vec p = Ellipsoid({0.094, 0.053, 0.0}, {0.035, 0.0085, 0.012 + 0.006 * along}, d);
    p.y -= 0.006 * along * along;
    return p;
}

// Adds one part as a closed grid: front pole, rings, back pole.
void AddPart(TriangleMesh &mesh, const Part &part) {
    const int base = (int)mesh.positions.size();
    std::vector<Vec> directions;
    directions.push_back({1, 0, 0});
    for (int r = 1; r < part.rings; r++) {
        double theta = kPi * r / part.rings;
        for (int s = 0; s < part.segments; s++) {
            double phi = 2.0 * kPi * s / part.segments;
            directions.push_back({std::cos(theta), std::sin(theta) * std::cos(phi),
                                  std::sin(theta) * std::sin(phi)});
        }
    }
    directions.push_back({-1, 0, 0});
    for (const Vec &d : directions)
        mesh.positions.push_back(part.shape(d));

    const int backPole = (int)directions.size() - 1;
    auto ring = [&](int r, int s) { return 1 + (r - 1) * part.segments + s % part.segments; };
    std::vector<Triangle> local;
    for (int s = 0; s < part.segments; s++) {
        local.push_back({0, (uint16_t)ring(1, s), (uint16_t)ring(1, s + 1)});
        for (int r = 1; r + 1 < part.rings; r++) {
            local.push_back(
                {(uint16_t)ring(r, s), (uint16_t)ring(r + 1, s), (uint16_t)ring(r + 1, s + 1)});
            local.push_back(
                {(uint16_t)ring(r, s), (uint16_t)ring(r + 1, s + 1), (uint16_t)ring(r, s + 1)});
        }
        local.push_back({(uint16_t)ring(part.rings - 1, s), (uint16_t)backPole,
                         (uint16_t)ring(part.rings - 1, s + 1)});
    }
    // Orient every face outward on the unit sphere, where that is unambiguous; the
    // deformations keep the orientation because they never fold the surface.
    for (Triangle &t : local) {
        Vec a = directions[t[0]], b = directions[t[1]], c = directions[t[2]];
        if (Dot(Cross(b - a, c - a), a + b + c) < 0)
            std::swap(t[1], t[2]);
        mesh.faces.push_back(
            {(uint16_t)(base + t[0]), (uint16_t)(base + t[1]), (uint16_t)(base + t[2])});
    }
}

void FitIntoBox(TriangleMesh &mesh) {
    Vec lo = mesh.positions[0], hi = mesh.positions[0];
    for (const Vec &p : mesh.positions) {
        lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
        hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
    }
    for (Vec &p : mesh.positions) {
        p.x = kBoxMin.x + (p.x - lo.x) * (kBoxMax.x - kBoxMin.x) / (hi.x - lo.x);
        p.y = kBoxMin.y + (p.y - lo.y) * (kBoxMax.y - kBoxMin.y) / (hi.y - lo.y);
        p.z = kBoxMin.z + (p.z - lo.z) * (kBoxMax.z - kBoxMin.z) / (hi.z - lo.z);
    }
}

// Smooth normals: the area-weighted sum of the face normals around each vertex.
void ComputeNormals(TriangleMesh &mesh) {
    mesh.normals.assign(mesh.positions.size(), Vec{});
    for (const Triangle &t : mesh.faces) {
        const Vec &a = mesh.positions[t[0]], &b = mesh.positions[t[1]], &c = mesh.positions[t[2]];
        Vec n = Cross(b - a, c - a);
        for (uint16_t v : t)
            mesh.normals[v] = mesh.normals[v] + n;
    }
    for (Vec &n : mesh.normals)
        n = n * (1.0 / std::sqrt(Dot(n, n)));
}

} // namespace

TriangleMesh BuildCreature() {
    TriangleMesh mesh;
    AddPart(mesh, {14, 16, Body});
    AddPart(mesh, {6, 12, Neck});
    AddPart(mesh, {10, 14, Head});
    AddPart(mesh, {6, 10, Bill});
    FitIntoBox(mesh);
    ComputeNormals(mesh);
    return mesh;
}

} // namespace model
