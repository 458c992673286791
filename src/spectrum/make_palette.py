#!/usr/bin/env python3
"""Writes vorn.xpl, the spectral palette: 256 red bytes, 256 green bytes, 256 blue bytes.

The map runs in the OKLab colour space with lightness rising linearly from dark violet
through blue, teal and green to pale yellow, so equal steps in amplitude level look like
equal steps in brightness. Chroma is the wanted value or, where that colour falls outside
the sRGB gamut, the largest chroma inside it at the same lightness and hue.

Usage: make_palette.py [output file, default vorn.xpl]
"""
import math
import sys


def oklab_to_linear_srgb(L, a, b):
    l_ = L + 0.3963377774 * a + 0.2158037573 * b
    m_ = L - 0.1055613458 * a - 0.0638541728 * b
    s_ = L - 0.0894841775 * a - 1.2914855480 * b
    l, m, s = l_ ** 3, m_ ** 3, s_ ** 3
    return (4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
            -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
            -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s)


def encode(c):
    c = min(max(c, 0.0), 1.0)
    return 12.92 * c if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055


def in_gamut(rgb):
    return all(-1e-9 <= c <= 1 + 1e-9 for c in rgb)


def colour(t):
    L = 0.20 + 0.75 * t
    hue = math.radians(295 - 190 * t)          # violet -> blue -> teal -> green -> yellow
    wanted = 0.075 + 0.03 * math.sin(math.pi * t) + 0.06 * t
    lo, hi = 0.0, wanted
    if not in_gamut(oklab_to_linear_srgb(L, hi * math.cos(hue), hi * math.sin(hue))):
        for _ in range(40):
            mid = (lo + hi) / 2
            if in_gamut(oklab_to_linear_srgb(L, mid * math.cos(hue), mid * math.sin(hue))):
                lo = mid
            else:
                hi = mid
        hi = lo
    rgb = oklab_to_linear_srgb(L, hi * math.cos(hue), hi * math.sin(hue))
    return [round(255 * encode(c)) for c in rgb]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "vorn.xpl"
    entries = [colour(i / 255) for i in range(256)]
    data = bytes([e[0] for e in entries] + [e[1] for e in entries] + [e[2] for e in entries])
    assert len(data) == 768
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
