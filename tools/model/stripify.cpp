// Greedy stripifier: start at the face with the fewest free neighbours, try its
// three rotations and keep the one that runs longest forward.
#include "model.h"

#include <map>
#include <utility>

namespace model {
namespace {

using Edge = std::pair<uint16_t, uint16_t>; // directed: from, to

// Each directed edge of a consistently wound closed mesh belongs to one face.
std::map<Edge, int> EdgeOwners(const std::vector<Triangle> &faces) {
    std::map<Edge, int> owners;
    for (int f = 0; f < (int)faces.size(); f++) {
        const Triangle &t = faces[f];
        for (int e = 0; e < 3; e++)
            owners[{t[e], t[(e + 1) % 3]}] = f;
    }
    return owners;
}

int FaceOwning(const std::map<Edge, int> &owners, Edge edge) {
    auto it = owners.find(edge);
    return it == owners.end() ? -1 : it->second;
}

// The strip that starts with the given three indices, followed forward through
// free faces; returns the faces it covers in order.
std::vector<int> FollowStrip(const std::vector<Triangle> &faces, const std::map<Edge, int> &owners,
                             const std::vector<bool> &used, int first, std::vector<uint16_t> &seq) {
    std::vector<int> covered = {first};
    std::vector<bool> taken = used;
    taken[first] = true;
    for (;;) {
        std::size_t n = seq.size();
        uint16_t a = seq[n - 2], b = seq[n - 1];
        // The next triangle shares the last edge, run the other way round.
        bool lastIsEven = (n - 3) % 2 == 0;
        int next = FaceOwning(owners, lastIsEven ? Edge{b, a} : Edge{a, b});
        if (next < 0 || taken[next])
            break;
        const Triangle &t = faces[next];
        uint16_t c = t[0];
        for (uint16_t v : t)
            if (v != a && v != b)
                c = v;
        seq.push_back(c);
        covered.push_back(next);
        taken[next] = true;
    }
    return covered;
}

int FreeNeighbours(const std::vector<Triangle> &faces, const std::map<Edge, int> &owners,
                   const std::vector<bool> &used, int f) {
    int count = 0;
    const Triangle &t = faces[f];
    for (int e = 0; e < 3; e++) {
        int other = FaceOwning(owners, {t[(e + 1) % 3], t[e]});
        if (other >= 0 && !used[other])
            count++;
    }
    return count;
}

} // namespace

Strips Stripify(const TriangleMesh &mesh) {
    const std::vector<Triangle> &faces = mesh.faces;
    const std::map<Edge, int> owners = EdgeOwners(faces);
    std::vector<bool> used(faces.size(), false);
    Strips strips;

    for (std::size_t done = 0; done < faces.size();) {
        int start = -1, fewest = 4;
        for (int f = 0; f < (int)faces.size(); f++) {
            if (used[f])
                continue;
            int free = FreeNeighbours(faces, owners, used, f);
            if (free < fewest) {
                fewest = free;
                start = f;
            }
        }
        const Triangle &t = faces[start];
        std::vector<uint16_t> best;
        std::vector<int> bestCovered;
        for (int r = 0; r < 3; r++) {
            std::vector<uint16_t> seq = {t[r], t[(r + 1) % 3], t[(r + 2) % 3]};
            std::vector<int> covered = FollowStrip(faces, owners, used, start, seq);
            if (covered.size() > bestCovered.size()) {
                best = seq;
                bestCovered = covered;
            }
        }
        for (int f : bestCovered)
            used[f] = true;
        done += bestCovered.size();
        strips.indices.insert(strips.indices.end(), best.begin(), best.end());
        strips.lengths.push_back((uint16_t)bestCovered.size());
    }
    return strips;
}

std::vector<Triangle> StripTriangles(const Strips &strips) {
    std::vector<Triangle> triangles;
    std::size_t at = 0;
    for (uint16_t length : strips.lengths) {
        for (int k = 0; k < length; k++) {
            const uint16_t *v = &strips.indices[at + k];
            if (k % 2 == 0)
                triangles.push_back({v[0], v[1], v[2]});
            else
                triangles.push_back({v[1], v[0], v[2]});
        }
        at += length + 2;
    }
    return triangles;
}

} // namespace model
