#!/usr/bin/env python3
"""Writes the colour tables of the shipped palettes into resources/palettes/ as text palettes
(one "red green blue" line per colour, 236 colours: the free entries of the display), which the
build turns into palette files with mkcmap.

Run it only to change the tables; the build does not need it. It needs Debian's
python3-matplotlib (for the perceptually uniform tables).

    python3 tools/mkpalettes/mkpalettes.py resources/palettes
"""
import colorsys
import os
import sys

COLORS = 236

# cmocean (Thyng et al. 2016, MIT licence) sampled at 12 points, as plotly's colour scales
# carry them (MIT licence); the tables between the samples are interpolated linearly.
CMOCEAN_SAMPLES = {
    "thermal": [(3, 35, 51), (13, 48, 100), (53, 50, 155), (93, 62, 153), (126, 77, 143),
                (158, 89, 135), (193, 100, 121), (225, 113, 97), (246, 139, 69), (251, 173, 60),
                (246, 211, 70), (231, 250, 90)],
    "haline": [(41, 24, 107), (42, 35, 160), (15, 71, 153), (18, 95, 142), (38, 116, 137),
               (53, 136, 136), (65, 157, 133), (81, 178, 124), (111, 198, 107), (160, 214, 91),
               (212, 225, 112), (253, 238, 153)],
    "balance": [(23, 28, 66), (41, 58, 143), (11, 102, 189), (69, 144, 185), (142, 181, 194),
                (210, 216, 219), (230, 210, 204), (213, 157, 137), (196, 101, 72), (172, 43, 36),
                (120, 14, 40), (60, 9, 17)],
    "deep": [(253, 253, 204), (206, 236, 179), (156, 219, 165), (111, 201, 163), (86, 177, 163),
             (76, 153, 160), (68, 130, 155), (62, 108, 150), (62, 82, 143), (64, 60, 115),
             (54, 43, 77), (39, 26, 44)],
}

# Elevation: the lower 55 % ocean (deep navy to shallow cyan), then lowland greens, upland
# yellows and browns, and snow at the top. Positions 0 ... 1 along the scale range.
TOPOGRAPHY = [(0.00, (8, 16, 64)), (0.30, (24, 72, 150)), (0.50, (96, 168, 220)),
              (0.55, (170, 220, 240)), (0.555, (40, 120, 60)), (0.65, (90, 160, 80)),
              (0.75, (200, 200, 110)), (0.85, (160, 110, 60)), (0.95, (110, 80, 60)),
              (1.00, (250, 250, 250))]


def interpolate(stops, t):
    """stops: [(position, (r, g, b))] sorted by position."""
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            f = 0.0 if p1 == p0 else (t - p0) / (p1 - p0)
            return tuple(round(a + f * (b - a)) for a, b in zip(c0, c1))
    return stops[-1][1]


def even_stops(colors):
    n = len(colors) - 1
    return [(i / n, c) for i, c in enumerate(colors)]


def from_listed(data):
    """A 256-entry table of matplotlib (reals 0 ... 1), sampled at 236 places."""
    n = len(data) - 1
    out = []
    for i in range(COLORS):
        r, g, b = data[round(i * n / (COLORS - 1))]
        out.append((round(r * 255), round(g * 255), round(b * 255)))
    return out


def rainbow():
    """The classic rainbow: hue from violet through blue, cyan, green and yellow to red."""
    out = []
    for i in range(COLORS):
        hue = (270.0 - 270.0 * i / (COLORS - 1)) / 360.0
        r, g, b = colorsys.hsv_to_rgb(hue, 1.0, 1.0)
        out.append((round(r * 255), round(g * 255), round(b * 255)))
    return out


def tables():
    from matplotlib import _cm_listed as listed
    result = {name: from_listed(getattr(listed, "_%s_data" % name))
              for name in ("viridis", "cividis", "magma", "inferno", "plasma")}
    for name, samples in CMOCEAN_SAMPLES.items():
        stops = even_stops(samples)
        result[name] = [interpolate(stops, i / (COLORS - 1)) for i in range(COLORS)]
    result["topography"] = [interpolate(TOPOGRAPHY, i / (COLORS - 1)) for i in range(COLORS)]
    result["rainbow"] = rainbow()
    return result


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "resources/palettes"
    os.makedirs(folder, exist_ok=True)
    for name, colors in sorted(tables().items()):
        assert len(colors) == COLORS
        with open(os.path.join(folder, name + ".txt"), "w") as f:
            for r, g, b in colors:
                f.write("%d %d %d\n" % (r, g, b))


if __name__ == "__main__":
    main()
