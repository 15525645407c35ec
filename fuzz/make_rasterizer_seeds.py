#!/usr/bin/env python3
"""Writes the rasterizer harness's seed corpus (corpus/rasterizer/): a few
scenes in the harness's input format, from plain triangles to hostile ones."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "rasterizer")


def near(value):
    """A float on and around the target: 64 <= kind < 192."""
    whole = int(value) + 32
    return bytes([100, whole, int((value - int(value)) * 256)])


def raw_float(value):
    return bytes([255]) + struct.pack("<f", value)


def hostile(index):
    return bytes([index])


def dword(value):
    return struct.pack("<I", value & 0xFFFFFFFF)


def word_float(encoded):
    return bytes([1]) + encoded


def word_dword(value):
    return bytes([0]) + dword(value)


def tl_vertex(x, y, z, rhw, diffuse, specular, tu, tv):
    words = [word_float(x), word_float(y), word_float(z), word_float(rhw), word_dword(diffuse),
             word_dword(specular), word_float(tu), word_float(tv)]
    words += [word_dword(0)] * 4
    return b"".join(words)


def draw(type_index, vertices, indices=None):
    out = bytes([2, type_index, 0, len(vertices)]) + b"".join(vertices)
    if indices is None:
        return out + bytes([0])
    return out + bytes([1, len(indices)]) + b"".join(bytes([0, i]) for i in indices)


def render_state(index, value):
    return bytes([0, index, value])


def scene(setup, width, height, texture, commands):
    out = bytes([setup, width - 1, height - 1])
    if setup & 0x20:
        out += texture
    out += dword(0xFF404040) + hostile(8)
    return out + b"".join(commands)


TRIANGLE = [tl_vertex(near(2), near(2), near(0.5), raw_float(1.0), 0xFFFF0000, 0xFF202020,
                      raw_float(0.0), raw_float(0.0)),
            tl_vertex(near(30), near(4), near(0.5), raw_float(1.0), 0x8000FF00, 0, raw_float(1.0),
                      raw_float(0.0)),
            tl_vertex(near(6), near(28), near(0.5), raw_float(1.0), 0x400000FF, 0, raw_float(0.0),
                      raw_float(1.0))]
TEXTURE = bytes([1, 2, 2]) + bytes(range(32))

SEEDS = {
    "plain_triangle": scene(0x00, 32, 32, b"", [draw(3, TRIANGLE)]),
    "textured_blended_two_threads": scene(
        0x31, 32, 32, TEXTURE,
        [render_state(12, 1), render_state(5, 5), render_state(6, 6), render_state(14, 1),
         draw(3, TRIANGLE)]),
    "fog_and_alpha_test_wide_lanes": scene(
        0x26, 40, 24, TEXTURE,
        [render_state(13, 1), render_state(4, 1), render_state(9, 0x80), render_state(10, 5),
         draw(4, TRIANGLE + TRIANGLE[:1])]),
    "indexed_out_of_range": scene(0x12, 16, 16, b"", [draw(3, TRIANGLE, [0, 1, 2, 2, 7, 200])]),
    "hostile_corners": scene(
        0x02, 16, 16, b"",
        [draw(3, [tl_vertex(hostile(0), hostile(1), hostile(3), hostile(7), 0xFFFFFFFF, 0,
                            hostile(2), hostile(5)),
                  tl_vertex(hostile(14), near(8), hostile(9), hostile(8), 0x80FFFFFF, 0, hostile(6),
                            hostile(4)),
                  tl_vertex(near(8), hostile(17), near(1), hostile(12), 0x00FFFFFF, 0, near(1),
                            near(1))])]),
}

os.makedirs(HERE, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as file:
        file.write(data)
