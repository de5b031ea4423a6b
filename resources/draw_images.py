#!/usr/bin/env python3
# Draws every bitmap Pressglow ships with and writes them beside this script.
#
# Run from the repository root:
#
#     python3 resources/draw_images.py
#
# It writes
#     resources/pressglow.ico            program icon (16..128 px, 32-bit DIBs)
#     resources/images/menu_*_<px>.png   tray menu images
#     resources/images/flag_*_<px>.png   language chooser flags
#     resources/images/glyph_*_<px>.png  small glyphs on buttons
#     resources/images/face_*_<px>.png   the feedback dialog's faces
#     resources/images/about_*_<w>.png   the about box's logo and hidden
#                                        picture, <w> pixels wide
#     resources/images.rc                RCDATA lines embedding every PNG
#
# The generated files are committed next to this script, so a normal build
# never needs Python. Re-run the script after changing a drawing and commit
# the script together with its output. The output is deterministic: the same
# script produces the same bytes on every run.
#
# Only the Python 3 standard library is used. Pictures are described as
# geometry in a resolution-independent design space and rasterised directly
# at each target pixel size (never by resampling a bitmap), using a small
# anti-aliasing scanline rasteriser: 16 sample rows per pixel, exact
# horizontal coverage, non-zero or even-odd fill, then "over" compositing on
# a premultiplied RGBA float canvas.

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
IMAGE_DIR = os.path.join(HERE, "images")

# Menu and flag images come in the sizes Windows wants for 96, 120, 144,
# 192 and 288 dpi.
IMAGE_SIZES = (16, 20, 24, 32, 48)
ICON_SIZES = (16, 24, 32, 48, 64, 72, 96, 128)

NONZERO = 0
EVENODD = 1

SUBSAMPLES = 16  # sample rows per pixel row


def rnd(v):
    """Round half up (Python's round() rounds half to even)."""
    return int(math.floor(v + 0.5))


def hexcolor(s, alpha=255):
    s = s.lstrip("#")
    return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16), alpha)


# ---------------------------------------------------------------------------
# Rasteriser


def rasterize(contours, w, h, rule=NONZERO):
    """Returns a coverage mask (list of w*h floats in 0..1) for contours given
    in pixel coordinates. Each sample row is filled exactly in x, so edges get
    smooth coverage horizontally and SUBSAMPLES levels vertically."""
    edges = []
    for c in contours:
        n = len(c)
        if n < 3:
            continue
        for i in range(n):
            x0, y0 = c[i]
            x1, y1 = c[(i + 1) % n]
            if y0 == y1:
                continue
            d = 1
            if y0 > y1:
                x0, y0, x1, y1 = x1, y1, x0, y0
                d = -1
            edges.append((y0, y1, x0, (x1 - x0) / (y1 - y0), d))
    mask = [0.0] * (w * h)
    if not edges:
        return mask
    ymin = max(0, int(math.floor(min(e[0] for e in edges))))
    ymax = min(h, int(math.ceil(max(e[1] for e in edges))))
    step = 1.0 / SUBSAMPLES
    for py in range(ymin, ymax):
        row_edges = [e for e in edges if e[0] < py + 1 and e[1] > py]
        if not row_edges:
            continue
        part = [0.0] * (w + 2)  # partial coverage of the pixel itself
        diff = [0.0] * (w + 2)  # running sum of fully covered pixels
        touched = False
        for k in range(SUBSAMPLES):
            y = py + (k + 0.5) * step
            xs = [(ex + (y - ey0) * dxdy, d)
                  for (ey0, ey1, ex, dxdy, d) in row_edges if ey0 <= y < ey1]
            if not xs:
                continue
            xs.sort()
            wind = 0
            start = 0.0
            for x, d in xs:
                was = (wind & 1) if rule == EVENODD else (wind != 0)
                wind += d
                now = (wind & 1) if rule == EVENODD else (wind != 0)
                if now and not was:
                    start = x
                elif was and not now:
                    x0 = max(0.0, start)
                    x1 = min(float(w), x)
                    if x1 <= x0:
                        continue
                    touched = True
                    i0 = int(x0)
                    i1 = int(x1)
                    if i0 == i1:
                        part[i0] += (x1 - x0) * step
                    else:
                        part[i0] += (i0 + 1 - x0) * step
                        part[i1] += (x1 - i1) * step
                        diff[i0 + 1] += step
                        diff[i1] -= step
        if not touched:
            continue
        acc = 0.0
        base = py * w
        for x in range(w):
            acc += diff[x]
            v = acc + part[x]
            if v > 1e-9:
                mask[base + x] = 1.0 if v > 1.0 else v
    return mask


def mask_mul(a, b):
    return [x * y for x, y in zip(a, b)]


def mask_sub(a, b):
    return [x * (1.0 - y) for x, y in zip(a, b)]


def box_blur(mask, w, h, radius):
    """Approximate Gaussian blur: three box passes in each direction."""
    r = max(1, int(radius))
    src = list(mask)
    for _ in range(3):
        out = [0.0] * (w * h)
        for y in range(h):
            row = src[y * w:(y + 1) * w]
            for x in range(w):
                s = 0.0
                for k in range(x - r, x + r + 1):
                    if 0 <= k < w:
                        s += row[k]
                out[y * w + x] = s / (2 * r + 1)
        src = out
        out = [0.0] * (w * h)
        for x in range(w):
            for y in range(h):
                s = 0.0
                for k in range(y - r, y + r + 1):
                    if 0 <= k < h:
                        s += src[k * w + x]
                out[y * w + x] = s / (2 * r + 1)
        src = out
    return src


class Canvas:
    """Premultiplied RGBA, floats in 0..1."""

    def __init__(self, w, h=None):
        self.w = w
        self.h = w if h is None else h
        n = self.w * self.h
        self.r = [0.0] * n
        self.g = [0.0] * n
        self.b = [0.0] * n
        self.a = [0.0] * n

    def paint(self, mask, color, opacity=1.0):
        """Composites a colour (RGBA tuple 0..255, or a function of the pixel
        centre returning one) through a coverage mask."""
        w = self.w
        fixed = not callable(color)
        if fixed:
            cr, cg, cb, ca = color
        for i, c in enumerate(mask):
            if c <= 0.0:
                continue
            if not fixed:
                cr, cg, cb, ca = color((i % w) + 0.5, (i // w) + 0.5)
            a = ca / 255.0 * c * opacity
            if a <= 0.0:
                continue
            k = 1.0 - a
            self.r[i] = cr / 255.0 * a + self.r[i] * k
            self.g[i] = cg / 255.0 * a + self.g[i] * k
            self.b[i] = cb / 255.0 * a + self.b[i] * k
            self.a[i] = a + self.a[i] * k

    def rgba_rows(self):
        """Straight-alpha 8-bit RGBA, one bytes object per row."""
        rows = []
        for y in range(self.h):
            row = bytearray()
            for x in range(self.w):
                i = y * self.w + x
                a = self.a[i]
                ia = rnd(min(1.0, a) * 255)
                if ia == 0:
                    row += b"\0\0\0\0"
                    continue
                out = []
                for v in (self.r[i], self.g[i], self.b[i]):
                    out.append(max(0, min(255, rnd(v / a * 255))))
                row += bytes((out[0], out[1], out[2], ia))
            rows.append(bytes(row))
        return rows


# ---------------------------------------------------------------------------
# Geometry. Every builder returns a list of contours (lists of (x, y)) in
# design units, oriented the same way so that non-zero filling unions them.
# reverse() flips orientation to punch holes.

CIRCLE_SEGMENTS = 128


def _area(c):
    s = 0.0
    n = len(c)
    for i in range(n):
        x0, y0 = c[i]
        x1, y1 = c[(i + 1) % n]
        s += x0 * y1 - x1 * y0
    return s


def oriented(c):
    return c if _area(c) >= 0 else c[::-1]


def reverse(contours):
    return [c[::-1] for c in contours]


def rect(x0, y0, x1, y1):
    return [oriented([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])]


def polygon(points):
    return [oriented(list(points))]


def arc_points(cx, cy, rx, ry, a0, a1, segs=None):
    """Points along an elliptical arc, angles in degrees, y pointing down
    (so increasing angle runs clockwise on screen)."""
    if segs is None:
        segs = max(4, int(math.ceil(abs(a1 - a0) / 360.0 * CIRCLE_SEGMENTS)))
    pts = []
    for i in range(segs + 1):
        t = math.radians(a0 + (a1 - a0) * i / segs)
        pts.append((cx + rx * math.cos(t), cy + ry * math.sin(t)))
    return pts


def ellipse(cx, cy, rx, ry):
    pts = arc_points(cx, cy, rx, ry, 0, 360)[:-1]
    return [oriented(pts)]


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def rrect(x0, y0, x1, y1, r):
    r = max(0.0, min(r, (x1 - x0) / 2.0, (y1 - y0) / 2.0))
    if r == 0:
        return rect(x0, y0, x1, y1)
    q = CIRCLE_SEGMENTS // 4
    pts = []
    pts += arc_points(x1 - r, y0 + r, r, r, -90, 0, q)
    pts += arc_points(x1 - r, y1 - r, r, r, 0, 90, q)
    pts += arc_points(x0 + r, y1 - r, r, r, 90, 180, q)
    pts += arc_points(x0 + r, y0 + r, r, r, 180, 270, q)
    return [oriented(pts)]


def line(p0, p1, width, cap="butt", extend=0.0):
    """A straight stroke. cap is 'butt', 'square' or 'round'."""
    (x0, y0), (x1, y1) = p0, p1
    dx, dy = x1 - x0, y1 - y0
    ln = math.hypot(dx, dy)
    if ln == 0:
        return circle(x0, y0, width / 2.0) if cap == "round" else []
    ux, uy = dx / ln, dy / ln
    nx, ny = -uy * width / 2.0, ux * width / 2.0
    e = extend + (width / 2.0 if cap == "square" else 0.0)
    x0, y0 = x0 - ux * e, y0 - uy * e
    x1, y1 = x1 + ux * e, y1 + uy * e
    out = [oriented([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny),
                     (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])]
    if cap == "round":
        out += circle(p0[0], p0[1], width / 2.0)
        out += circle(p1[0], p1[1], width / 2.0)
    return out


def polyline(points, width, cap="round", closed=False):
    """A stroke through several points with round joins."""
    out = []
    pts = list(points)
    n = len(pts)
    segs = n if closed else n - 1
    for i in range(segs):
        out += line(pts[i], pts[(i + 1) % n], width, "butt")
    for i in range(n):
        if not closed and i in (0, n - 1):
            if cap == "round":
                out += circle(pts[i][0], pts[i][1], width / 2.0)
            continue
        # Joints on smooth curves need no cap; sharp ones get a round join.
        a, b, c = pts[i - 1], pts[i], pts[(i + 1) % n]
        t0 = math.atan2(b[1] - a[1], b[0] - a[0])
        t1 = math.atan2(c[1] - b[1], c[0] - b[0])
        turn = abs((t1 - t0 + math.pi) % (2 * math.pi) - math.pi)
        if turn > math.radians(12):
            out += [oriented(arc_points(b[0], b[1], width / 2.0, width / 2.0,
                                        0, 360, 24)[:-1])]
    return out


def arc_stroke(cx, cy, r, a0, a1, width, cap="butt"):
    outer = arc_points(cx, cy, r + width / 2.0, r + width / 2.0, a0, a1)
    inner = arc_points(cx, cy, r - width / 2.0, r - width / 2.0, a0, a1)
    out = [oriented(outer + inner[::-1])]
    if cap == "round":
        for a in (a0, a1):
            t = math.radians(a)
            out += circle(cx + r * math.cos(t), cy + r * math.sin(t),
                          width / 2.0)
    return out


def star(cx, cy, r_out, r_in=None, points=5, angle=-90.0):
    """A regular star; angle is the direction of the first point."""
    if r_in is None:
        # The classic pentagram proportion (inner/outer = 0.382).
        r_in = r_out * 0.381966
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        t = math.radians(angle + 180.0 * i / points)
        pts.append((cx + r * math.cos(t), cy + r * math.sin(t)))
    return [oriented(pts)]


def outline_stroke(contours, width):
    """Strokes the edges of closed contours (used for inner rims)."""
    out = []
    for c in contours:
        out += polyline(c, width, closed=True)
    return out


# ---------------------------------------------------------------------------
# Pen: maps design units onto a canvas (uniform scale plus offset).


class Pen:
    def __init__(self, canvas, scale, ox=0.0, oy=0.0):
        self.cv = canvas
        self.s = scale
        self.ox = ox
        self.oy = oy
        self.clip = None

    def px(self, v):
        """Design length -> pixels."""
        return v * self.s

    def units(self, pixels):
        """Pixels -> design length."""
        return pixels / self.s

    def snap_x(self, x):
        return (rnd(self.ox + x * self.s) - self.ox) / self.s

    def snap_y(self, y):
        return (rnd(self.oy + y * self.s) - self.oy) / self.s

    def to_px(self, contours):
        s, ox, oy = self.s, self.ox, self.oy
        return [[(ox + x * s, oy + y * s) for (x, y) in c] for c in contours]

    def mask(self, contours, rule=NONZERO):
        m = rasterize(self.to_px(contours), self.cv.w, self.cv.h, rule)
        if self.clip is not None:
            m = mask_mul(m, self.clip)
        return m

    def fill(self, contours, color, rule=NONZERO, opacity=1.0):
        m = self.mask(contours, rule)
        self.cv.paint(m, color, opacity)
        return m

    def rim(self, contours, color, width_px, rule=NONZERO):
        """Paints a band of width_px just inside the outline of a shape."""
        inside = self.mask(contours, rule)
        band = self.mask(outline_stroke(contours, self.units(2 * width_px)))
        self.cv.paint(mask_mul(inside, band), color)

    def gradient(self, y0, y1, top, bottom):
        """Vertical linear gradient between design y0 and y1."""
        p0 = self.oy + y0 * self.s
        p1 = self.oy + y1 * self.s

        def color(x, y):
            t = 0.0 if p1 == p0 else (y - p0) / (p1 - p0)
            t = max(0.0, min(1.0, t))
            return tuple(rnd(a + (b - a) * t) for a, b in zip(top, bottom))
        return color


# ---------------------------------------------------------------------------
# File writers


def png_bytes(canvas):
    def chunk(tag, data):
        body = tag + data
        return (struct.pack(">I", len(data)) + body +
                struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF))

    raw = bytearray()
    prev = bytes(canvas.w * 4)
    for row in canvas.rgba_rows():
        # Pick the cheaper of the "none" and "up" filters for each row.
        up = bytes((row[i] - prev[i]) & 0xFF for i in range(len(row)))
        cost_none = sum(v if v < 128 else 256 - v for v in row)
        cost_up = sum(v if v < 128 else 256 - v for v in up)
        if cost_up < cost_none:
            raw += b"\x02" + up
        else:
            raw += b"\x00" + row
        prev = row
    ihdr = struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


def ico_bytes(canvases):
    """An icon file whose images are all classic 32-bit BGRA DIBs with a
    1-bit AND mask, the format every version of Windows reads."""
    images = []
    for cv in canvases:
        w, h = cv.w, cv.h
        rows = cv.rgba_rows()
        xor = bytearray()
        andmask = bytearray()
        mask_stride = ((w + 31) // 32) * 4
        for row in reversed(rows):  # DIBs are stored bottom-up
            bits = bytearray(mask_stride)
            for x in range(w):
                r, g, b, a = row[x * 4:x * 4 + 4]
                xor += bytes((b, g, r, a))
                if a == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            andmask += bits
        header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0,
                             len(xor) + len(andmask), 0, 0, 0, 0)
        images.append((w, h, header + bytes(xor) + bytes(andmask)))
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for w, h, data in images:
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32,
                           len(data), offset)
        offset += len(data)
    for _, _, data in images:
        out += data
    return bytes(out)


# ---------------------------------------------------------------------------
# Glyphs shared by several pictures


def question_mark(cx, top, height, stroke):
    """A bold question mark whose hook starts at `top`, `height` tall."""
    H = height
    r = 0.25 * H
    acx, acy = cx, top + stroke / 2.0 + r
    out = arc_stroke(acx, acy, r, 180, 380, stroke, "round")
    t = math.radians(380)
    hook_end = (acx + r * math.cos(t), acy + r * math.sin(t))
    stem_top = (cx, acy + r + 0.08 * H)
    stem_bottom = (cx, top + 0.68 * H)
    out += polyline([hook_end, stem_top, stem_bottom], stroke, "butt")
    # Flat bottom on the stem so the gap to the dot stays even.
    out += rect(cx - stroke / 2.0, stem_top[1], cx + stroke / 2.0,
                stem_bottom[1])
    dot_r = stroke * 0.62
    out += circle(cx, top + H - dot_r, dot_r)
    return out


def letter_p(x0, y0, H, stem, bar):
    """A bold capital P, `H` tall, with a `stem` wide stem and `bar` thick
    bowl."""
    bowl_h = 0.60 * H
    bowl_w = 0.78 * H
    r = bowl_h / 2.0
    xr = x0 + bowl_w - r
    out = rect(x0, y0, x0 + stem, y0 + H)
    outer = ([(x0, y0)] + arc_points(xr, y0 + r, r, r, -90, 90) +
             [(x0, y0 + bowl_h)])
    ri = r - bar
    inner = ([(x0 + stem * 0.5, y0 + bar)] +
             arc_points(xr, y0 + r, ri, ri, -90, 90) +
             [(x0 + stem * 0.5, y0 + bowl_h - bar)])
    out += [oriented(outer)]
    out += reverse([oriented(inner)])
    return out


# ---------------------------------------------------------------------------
# Menu images, drawn on a 16 x 16 design grid.

INK_RIM = 0.8  # rim width in pixels per 16-unit step, at least one pixel


def rim_px(pen):
    return max(1.0, INK_RIM * pen.s)


def badge(pen, top_color, bottom_color, rim_color):
    """The round coloured disc behind the help, about and exit glyphs."""
    disc = circle(8, 8, 7.5)
    pen.fill(disc, pen.gradient(0.5, 15.5, top_color, bottom_color))
    pen.rim(disc, rim_color, rim_px(pen))


WHITE = (255, 255, 255, 255)


def menu_help(pen):
    badge(pen, hexcolor("#5AA9F0"), hexcolor("#1C66C2"), hexcolor("#134C94"))
    pen.fill(question_mark(8, 3.0, 10.0, 2.0), WHITE)


def menu_about(pen):
    badge(pen, hexcolor("#45C7C0"), hexcolor("#14858A"), hexcolor("#0E6468"))
    shape = circle(8, 4.6, 1.35)
    shape += rrect(7.0, 6.6, 9.0, 12.6, 0.4)
    pen.fill(shape, WHITE)


def menu_exit(pen):
    badge(pen, hexcolor("#F27462"), hexcolor("#C62B22"), hexcolor("#93201A"))
    shape = arc_stroke(8, 8.6, 3.7, -52, 232, 2.0, "round")
    shape += line((8, 3.6), (8, 8.2), 2.0, "round")
    pen.fill(shape, WHITE)


def menu_feedback(pen):
    # One contour for bubble and tail so the rim follows the whole outline.
    x0, y0, x1, y1, r = 0.5, 1.5, 15.5, 12.0, 3.2
    q = CIRCLE_SEGMENTS // 4
    pts = []
    pts += arc_points(x1 - r, y0 + r, r, r, -90, 0, q)
    pts += arc_points(x1 - r, y1 - r, r, r, 0, 90, q)
    pts += [(7.6, y1), (3.2, 15.2), (4.2, y1)]
    pts += arc_points(x0 + r, y1 - r, r, r, 90, 180, q)
    pts += arc_points(x0 + r, y0 + r, r, r, 180, 270, q)
    bubble = [oriented(pts)]
    pen.fill(bubble, pen.gradient(1.5, 12, hexcolor("#6ACD7E"),
                                  hexcolor("#24934A")))
    pen.rim(bubble, hexcolor("#1A6E37"), rim_px(pen))
    dots = []
    for x in (4.6, 8.0, 11.4):
        dots += circle(x, 6.8, 1.25)
    pen.fill(dots, WHITE)


def menu_flag(pen):
    pole_color = hexcolor("#56606B")
    # The pole is two pixels at 16 px and grows slower than the picture.
    pole_x0 = pen.snap_x(2.0)
    pole_x1 = pole_x0 + pen.units(max(2.0, rnd(pen.px(1.3))))
    # Waving cloth: top and bottom edges follow the same sine wave.
    def wave(t):
        return -0.9 * math.sin(2 * math.pi * t)
    x0, x1, top, depth = pole_x1, 15.2, 2.2, 7.2
    n = 40
    upper = [(x0 + (x1 - x0) * i / n, top + wave(i / n)) for i in range(n + 1)]
    lower = [(x, y + depth) for (x, y) in upper]
    cloth = [oriented(upper + lower[::-1])]
    pen.fill(cloth, pen.gradient(1.3, 10.3, hexcolor("#FF9E45"),
                                 hexcolor("#E0561B")))
    pen.rim(cloth, hexcolor("#A83A0C"), rim_px(pen))
    pole = rrect(pole_x0, 1.0, pole_x1, 15.0, pen.units(0.5))
    pen.fill(pole, pole_color)


def menu_pencil(pen):
    # Built along the pencil's axis (t from the tip, s across) and turned
    # to point to the lower left.
    tip = (1.3, 14.7)
    d = (math.sqrt(0.5), -math.sqrt(0.5))
    nrm = (math.sqrt(0.5), math.sqrt(0.5))
    hw = 2.75  # half width

    def at(t, s):
        return (tip[0] + d[0] * t + nrm[0] * s, tip[1] + d[1] * t + nrm[1] * s)

    def part(pts):
        return [oriented([at(t, s) for (t, s) in pts])]

    lead_end, cone_end, body_end, band_end, length = 2.2, 5.2, 12.9, 14.4, 17.6
    lead_w = hw * lead_end / cone_end
    eraser = [(band_end, -hw), (length - 1.2, -hw)]
    eraser += [(length - 1.2 + 1.2 * math.cos(math.radians(a)),
                hw * math.sin(math.radians(a))) for a in range(-90, 91, 10)]
    eraser += [(length - 1.2, hw), (band_end, hw)]
    silhouette = part([(0, 0), (cone_end, -hw)] + eraser[:-1] +
                      [(cone_end, hw)])
    pen.fill(part([(0, 0), (cone_end, -hw), (cone_end, hw)]),
             hexcolor("#F3D6A4"))
    pen.fill(part([(0, 0), (lead_end, -lead_w), (lead_end, lead_w)]),
             hexcolor("#3A3A3A"))
    pen.fill(part([(cone_end, -hw), (body_end, -hw), (body_end, 0),
                   (cone_end, 0)]), hexcolor("#FFD257"))
    pen.fill(part([(cone_end, 0), (body_end, 0), (body_end, hw),
                   (cone_end, hw)]), hexcolor("#E99A1B"))
    pen.fill(part([(body_end, -hw), (band_end, -hw), (band_end, hw),
                   (body_end, hw)]), hexcolor("#B4BCC4"))
    pen.fill(part(eraser), hexcolor("#F07F93"))
    pen.rim(silhouette, hexcolor("#4A3B22"), rim_px(pen))


MENU_IMAGES = (
    ("help", menu_help),
    ("flag", menu_flag),
    ("feedback", menu_feedback),
    ("about", menu_about),
    ("pencil", menu_pencil),
    ("exit", menu_exit),
)


def draw_menu_image(fn, size):
    cv = Canvas(size)
    fn(Pen(cv, size / 16.0))
    return cv


# ---------------------------------------------------------------------------
# Button glyphs, drawn on the same 16 x 16 grid as the menu images.


def glyph_close(pen):
    """A red cross: two bars with round ends, a darker rim around both so the
    cross stands out on a grey button face."""
    a, b = 3.6, 12.4
    bars = [((a, a), (b, b)), ((b, a), (a, b))]
    rim = []
    for p0, p1 in bars:
        rim += line(p0, p1, 3.9, "round")
    pen.fill(rim, hexcolor("#8E1A14"))
    core = []
    for p0, p1 in bars:
        core += line(p0, p1, 3.9 - 2 * pen.units(rim_px(pen)), "round")
    pen.fill(core, pen.gradient(a, b, hexcolor("#F4685C"), hexcolor("#CC2418")))


def glyph_arrow(pen):
    """A small light triangle pointing down, for a button that opens a menu
    below itself; drawn light so it shows on the about box's dark buttons."""
    tri = polygon([(3.5, 5.5), (12.5, 5.5), (8.0, 11.0)])
    pen.fill(tri, pen.gradient(5.5, 11.0, hexcolor("#FFFFFF"),
                               hexcolor("#B8C4CC")))


GLYPHS = (
    ("close", glyph_close),
    ("arrow", glyph_arrow),
)


# ---------------------------------------------------------------------------
# The feedback dialog's two faces, on the same 16 x 16 grid: a smiling one
# for "like" and a sad one for "dislike".


def face(pen, smiling):
    disc = circle(8, 8, 7.5)
    pen.fill(disc, pen.gradient(0.5, 15.5, hexcolor("#FFE27A"),
                                hexcolor("#F4B000")))
    pen.rim(disc, hexcolor("#A86A00"), rim_px(pen))
    ink = hexcolor("#4A2C00")
    eyes = ellipse(5.6, 6.2, 1.05, 1.45) + ellipse(10.4, 6.2, 1.05, 1.45)
    pen.fill(eyes, ink)
    stroke = max(1.2, pen.units(1.0))
    if smiling:
        mouth = arc_stroke(8, 8.2, 3.9, 25, 155, stroke, "round")
    else:
        mouth = arc_stroke(8, 14.6, 3.9, 215, 325, stroke, "round")
    pen.fill(mouth, ink)


def face_like(pen):
    face(pen, True)


def face_dislike(pen):
    face(pen, False)


FACES = (
    ("like", face_like),
    ("dislike", face_dislike),
)


# ---------------------------------------------------------------------------
# Flags. Each flag is a 4:3-ish rectangle centred in the square image with
# transparent margins above and below. Flag drawings use the flag's height as
# the unit: x runs 0..F.A (width over height), y runs 0..1.


class FlagPen(Pen):
    def __init__(self, canvas, size):
        margin = rnd(size * 0.125)
        self.size = size
        self.fw = size
        self.fh = size - 2 * margin
        Pen.__init__(self, canvas, float(self.fh), 0.0, float(margin))
        self.A = self.fw / float(self.fh)
        self.clip = self.mask(rect(0, 0, self.A, 1))

    def band(self, x0, y0, x1, y1, color):
        """A pixel-aligned rectangle."""
        self.fill(rect(self.snap_x(x0), self.snap_y(y0),
                       self.snap_x(x1), self.snap_y(y1)), color)

    def hstripes(self, colors, weights=None):
        weights = weights or [1] * len(colors)
        total = float(sum(weights))
        y = 0.0
        for c, wgt in zip(colors, weights):
            self.band(0, y, self.A, y + wgt / total, c)
            y += wgt / total

    def vstripes(self, colors):
        n = len(colors)
        for i, c in enumerate(colors):
            self.band(self.A * i / n, 0, self.A * (i + 1) / n, 1, c)

    def stroke_units(self, v, min_px=1.0):
        """A stroke width that never gets thinner than min_px pixels."""
        return max(v, self.units(min_px))

    def bar(self, centre, width, horizontal, color, lo=0.0, hi=None):
        """A pixel-aligned bar of at least one pixel centred on `centre`."""
        if horizontal:
            hi = self.A if hi is None else hi
            a = self.snap_y(centre - width / 2.0)
            b = self.snap_y(centre + width / 2.0)
            if b <= a:
                b = a + self.units(1)
            self.fill(rect(lo, a, hi, b), color)
        else:
            hi = 1.0 if hi is None else hi
            a = self.snap_x(centre - width / 2.0)
            b = self.snap_x(centre + width / 2.0)
            if b <= a:
                b = a + self.units(1)
            self.fill(rect(a, lo, b, hi), color)


def C(s):
    return hexcolor(s)


def flag_xx(F):
    F.fill(rect(0, 0, F.A, 1), C("#8E98A3"))
    H = 0.74
    F.fill(question_mark(F.A / 2, (1 - H) / 2, H, F.stroke_units(0.17, 1.6)),
           WHITE)


def flag_uk(F):
    A = F.A
    F.fill(rect(0, 0, A, 1), C("#012169"))
    diag_w = F.stroke_units(0.2, 2.0)
    red_w = F.stroke_units(0.067, 1.0)
    for p0, p1 in (((0, 0), (A, 1)), ((0, 1), (A, 0))):
        F.fill(line(p0, p1, diag_w, extend=0.5), WHITE)
    red = C("#C8102E")
    centre = (A / 2, 0.5)
    for corner in ((0, 0), (0, 1), (A, 0), (A, 1)):
        # Each red arm runs from the centre to a corner. On the real flag
        # the arms are counterchanged: they sit below the middle of the
        # white diagonal on the hoist side and above it on the fly side.
        off = (red_w / 2.0) if F.size >= 32 else 0.0
        dx, dy = corner[0] - centre[0], corner[1] - centre[1]
        k = math.hypot(dx, dy)
        nx, ny = -dy / k, dx / k
        want_down = corner[0] == 0
        if (ny > 0) != want_down:
            nx, ny = -nx, -ny
        p0 = (centre[0] + nx * off, centre[1] + ny * off)
        # Run past the corner; the flag's outline clips the end square.
        p1 = (corner[0] + nx * off + dx / k * 0.3,
              corner[1] + ny * off + dy / k * 0.3)
        F.fill(line(p0, p1, red_w), red)
    cross_w = max(1.0 / 3.0, F.units(4))
    red_cross = max(0.2, F.units(2))
    F.bar(0.5, cross_w, True, WHITE)
    F.bar(A / 2, cross_w, False, WHITE)
    F.bar(0.5, red_cross, True, red)
    F.bar(A / 2, red_cross, False, red)


def flag_de(F):
    F.hstripes([C("#000000"), C("#DD0000"), C("#FFCE00")])


def flag_fr(F):
    F.vstripes([C("#0055A4"), WHITE, C("#EF4135")])


def flag_tr(F):
    F.fill(rect(0, 0, F.A, 1), C("#E30A17"))
    cx = 0.5 * F.A / 1.5 + 0.02
    F.fill(circle(cx, 0.5, 0.25), WHITE)
    F.fill(circle(cx + 0.0625 + 0.01, 0.5, 0.2), C("#E30A17"))
    r = max(0.125, F.units(2.0))
    F.fill(star(cx + 0.333 + 0.0625, 0.5, r, angle=180), WHITE)


def eagle_contours(cx, cy, unit):
    """A simplified double-headed eagle, 20 units tall."""
    half = [
        (0.0, -4.6), (0.9, -5.6), (1.3, -7.8), (2.3, -8.9), (3.5, -8.6),
        (4.3, -7.6), (3.3, -7.4), (2.6, -6.9), (2.5, -5.2), (2.2, -3.6),
        (4.2, -5.4), (6.6, -7.4), (9.2, -8.6), (9.7, -7.0), (8.2, -5.6),
        (9.5, -4.6), (7.6, -3.6), (9.0, -2.4), (6.9, -1.6), (8.0, -0.4),
        (5.6, -0.1), (6.2, 1.4), (3.5, 1.1), (2.6, 2.6), (3.9, 3.7),
        (3.3, 4.6), (2.3, 3.9), (1.6, 4.3), (2.5, 7.6), (1.4, 8.6),
        (0.6, 7.8), (0.0, 9.0),
    ]
    pts = half + [(-x, y) for (x, y) in reversed(half[1:-1])]
    return [oriented([(cx + x * unit, cy + y * unit) for (x, y) in pts])]


def flag_al(F):
    F.fill(rect(0, 0, F.A, 1), C("#E41E20"))
    F.fill(eagle_contours(F.A / 2, 0.5, 0.0415), C("#000000"))


def flag_sa(F):
    A = F.A
    green = C("#006C35")
    F.fill(rect(0, 0, A, 1), green)
    if F.size < 24:
        flag_sa_small(F)
        return
    w = F.stroke_units(0.045, 1.0)
    # Script-like strokes: a wavy baseline with rising letter strokes.
    x0, x1, base = A * 0.22, A * 0.80, 0.44
    n = 24
    wavy = [(x0 + (x1 - x0) * i / n,
             base + 0.025 * math.sin(i * 1.7)) for i in range(n + 1)]
    shape = polyline(wavy, w)
    for fx, top in ((0.26, 0.23), (0.36, 0.34), (0.45, 0.24), (0.55, 0.36),
                    (0.63, 0.25), (0.72, 0.32), (0.78, 0.22)):
        x = A * fx
        shape += line((x, base), (x, top), w, "round")
    if F.size >= 24:
        shape += arc_stroke(A * 0.50, base - 0.005, 0.045, 0, 180, w)
        shape += arc_stroke(A * 0.67, base - 0.005, 0.04, 0, 180, w)
    F.fill(shape, WHITE)
    # The sword under the script, hilt towards the fly.
    sy = 0.68
    sw = F.stroke_units(0.035, 1.0)
    blade = polygon([(A * 0.20, sy), (A * 0.26, sy - sw / 2),
                     (A * 0.74, sy - sw / 2), (A * 0.74, sy + sw / 2),
                     (A * 0.26, sy + sw / 2)])
    hilt = line((A * 0.74, sy - 0.06), (A * 0.74, sy + 0.06),
                F.stroke_units(0.03, 1.0))
    grip = line((A * 0.74, sy), (A * 0.81, sy), F.stroke_units(0.05, 1.0))
    F.fill(blade + hilt + grip, WHITE)


def flag_sa_small(F):
    """At menu size the script and sword are drawn on whole pixels."""
    def px_rect(x0, y0, x1, y1):
        return rect(F.units(x0), F.units(y0), F.units(x1), F.units(y1))

    base = int(F.fh * 0.46)
    left, right = int(F.fw * 0.22), int(math.ceil(F.fw * 0.80))
    shape = px_rect(left, base, right, base + 1)
    # Letter strokes of uneven height so the line reads as writing.
    heights = (2, 1, 1, 2, 1, 2, 2, 1, 2, 1)
    for i, x in enumerate(range(left, right, 2)):
        shape += px_rect(x, base - heights[i % len(heights)], x + 1, base)
    sword = int(F.fh * 0.70)
    hilt = int(F.fw * 0.74)
    shape += px_rect(left, sword, hilt, sword + 1)
    shape += px_rect(hilt, sword - 1, hilt + 1, sword + 2)
    shape += px_rect(hilt + 1, sword, hilt + 3, sword + 1)
    F.fill(shape, WHITE)


def flag_bg(F):
    F.hstripes([WHITE, C("#00966E"), C("#D62612")])


def flag_cn(F):
    F.fill(rect(0, 0, F.A, 1), C("#EE1C25"))
    yellow = C("#FFDE00")
    big = (0.25, 0.25)
    F.fill(star(big[0], big[1], 0.15), yellow)
    for (x, y) in ((0.5, 0.1), (0.6, 0.2), (0.6, 0.35), (0.5, 0.45)):
        if F.size < 24:
            # A star this small is a smudge; one crisp pixel reads better.
            px, py = math.floor(F.px(x)), math.floor(F.px(y))
            F.fill(rect(F.units(px), F.units(py),
                        F.units(px + 1), F.units(py + 1)), yellow)
            continue
        ang = math.degrees(math.atan2(big[1] - y, big[0] - x))
        F.fill(star(x, y, 0.065, angle=ang), yellow)


def flag_tw(F):
    A = F.A
    F.fill(rect(0, 0, A, 1), C("#FE0000"))
    F.band(0, 0, A / 2, 0.5, C("#000095"))
    cx, cy = F.snap_x(A / 4), 0.25
    F.fill(star(cx, cy, 0.19, 0.115, 12), WHITE)
    if F.size >= 32:
        F.fill(circle(cx, cy, 0.105), C("#000095"))
        F.fill(circle(cx, cy, 0.09), WHITE)


def flag_cz(F):
    F.hstripes([WHITE, C("#D7141A")])
    F.fill(polygon([(0, 0), (F.A / 2, 0.5), (0, 1)]), C("#11457E"))


def flag_nl(F):
    F.hstripes([C("#AE1C28"), WHITE, C("#21468B")])


def nordic(F, field, cross, vx, width):
    F.fill(rect(0, 0, F.A, 1), field)
    F.bar(0.5, width, True, cross)
    F.bar(vx, width, False, cross)


def flag_fi(F):
    nordic(F, WHITE, C("#003580"), 6.5 / 11.0, 3 / 11.0)


def flag_se(F):
    nordic(F, C("#006AA7"), C("#FECC00"), 0.6, 0.2)


def flag_gr(F):
    blue = C("#0D5EAF")
    edges = [F.snap_y(k / 9.0) for k in range(10)]
    F.fill(rect(0, 0, F.A, 1), WHITE)
    for k in range(0, 9, 2):
        F.fill(rect(0, edges[k], F.A, edges[k + 1]), blue)
    side = edges[5]
    F.fill(rect(0, 0, side, side), blue)
    F.fill(rect(0, edges[2], side, edges[3]), WHITE)
    bar_w = edges[3] - edges[2]
    x = F.snap_x(side / 2 - bar_w / 2)
    F.fill(rect(x, 0, x + bar_w, side), WHITE)


def flag_il(F):
    blue = C("#0038B8")
    F.fill(rect(0, 0, F.A, 1), WHITE)
    F.band(0, 0.094, F.A, 0.25, blue)
    F.band(0, 0.75, F.A, 0.906, blue)
    R = 0.21
    w = F.stroke_units(0.045, 1.0)
    shape = []
    for ang in (-90, 90):
        outer = [(F.A / 2 + (R + w) * math.cos(math.radians(ang + 120 * i)),
                  0.5 + (R + w) * math.sin(math.radians(ang + 120 * i)))
                 for i in range(3)]
        inner = [(F.A / 2 + (R - w) * math.cos(math.radians(ang + 120 * i)),
                  0.5 + (R - w) * math.sin(math.radians(ang + 120 * i)))
                 for i in range(3)]
        shape += [oriented(outer)] + reverse([oriented(inner)])
    F.fill(shape, blue)


def flag_hu(F):
    F.hstripes([C("#CD2A3E"), WHITE, C("#436F4D")])


def flag_it(F):
    F.vstripes([C("#009246"), WHITE, C("#CE2B37")])


def flag_jp(F):
    F.fill(rect(0, 0, F.A, 1), WHITE)
    F.fill(circle(F.A / 2, 0.5, 0.3), C("#BC002D"))


def flag_kr(F):
    A = F.A
    F.fill(rect(0, 0, A, 1), WHITE)
    cx, cy, r = A / 2, 0.5, 0.25
    red, blue, black = C("#CD2E3A"), C("#0047A0"), C("#000000")
    theta = math.atan2(1.0, 1.5)  # the flag's diagonal on a 3:2 flag
    dx, dy = math.cos(theta), math.sin(theta)
    deg = math.degrees(theta)
    F.fill(circle(cx, cy, r), blue)
    # Upper half (towards the top right of the tilted axis) is red.
    F.fill([oriented(arc_points(cx, cy, r, r, deg + 180, deg + 360))], red)
    # The red swirl's head lies towards the upper left, the blue one's
    # towards the lower right.
    F.fill(circle(cx - dx * r / 2, cy - dy * r / 2, r / 2), red)
    F.fill(circle(cx + dx * r / 2, cy + dy * r / 2, r / 2), blue)
    # Trigrams; None marks a broken bar. Order: nearest the centre first.
    bar_t = 1.0 / 24.0
    gap = 1.0 / 48.0
    length = 0.25
    trigrams = (
        ((-1, -1), (True, True, True)),     # upper left
        ((1, 1), (False, False, False)),    # lower right
        ((1, -1), (False, True, False)),    # upper right
        ((-1, 1), (True, False, True)),     # lower left
    )
    for (sx, sy), bars in trigrams:
        ux, uy = sx * dx, sy * dy  # outward direction
        vx, vy = -uy, ux           # along the bar
        for i, solid in enumerate(bars):
            dist = 0.375 + bar_t / 2 + i * (bar_t + gap)
            mx, my = cx + ux * dist, cy + uy * dist
            ends = ((mx - vx * length / 2, my - vy * length / 2),
                    (mx + vx * length / 2, my + vy * length / 2))
            if solid or F.size < 24:
                F.fill(line(ends[0], ends[1], F.stroke_units(bar_t, 0.9)),
                       black)
            else:
                cut = bar_t / 2
                mid = (mx, my)
                for e in ends:
                    ex = mid[0] + (e[0] - mid[0]) * cut / (length / 2)
                    ey = mid[1] + (e[1] - mid[1]) * cut / (length / 2)
                    F.fill(line((ex, ey), e, bar_t), black)


def flag_ir(F):
    red = C("#DA0000")
    F.hstripes([C("#239F40"), WHITE, red])
    cx, cy = F.A / 2, 0.5
    w = F.stroke_units(0.03, 1.0)
    shape = line((cx, cy - 0.12), (cx, cy + 0.12), w)
    shape += arc_stroke(cx - 0.02, cy, 0.09, 110, 250, w)
    shape += arc_stroke(cx + 0.02, cy, 0.09, -70, 70, w)
    if F.size >= 32:
        shape += arc_stroke(cx - 0.01, cy, 0.05, 120, 240, w)
        shape += arc_stroke(cx + 0.01, cy, 0.05, -60, 60, w)
    F.fill(shape, red)


def flag_pl(F):
    F.hstripes([WHITE, C("#DC143C")])


def flag_br(F):
    A = F.A
    F.fill(rect(0, 0, A, 1), C("#009C3B"))
    m = 0.12
    F.fill(polygon([(A / 2, m), (A - m, 0.5), (A / 2, 1 - m), (m, 0.5)]),
           C("#FFDF00"))
    blue = C("#002776")
    disc = circle(A / 2, 0.5, 0.25)
    F.fill(disc, blue)
    if F.size >= 24:
        saved = F.clip
        F.clip = mask_mul(saved, F.mask(disc))
        F.fill(arc_stroke(A / 2 - 0.12, 1.15, 0.68, 235, 300,
                          F.stroke_units(0.045, 1.0)), WHITE)
        F.clip = saved


def flag_pt(F):
    A = F.A
    F.band(0, 0, A * 0.4, 1, C("#006600"))
    F.band(A * 0.4, 0, A, 1, C("#FF0000"))
    cx = F.snap_x(A * 0.4)
    F.fill(circle(cx, 0.5, 0.24), C("#FFE900"))
    sw, st, sb = 0.11, 0.36, 0.64
    shield = [oriented([(cx - sw, st), (cx + sw, st), (cx + sw, 0.54)] +
                       arc_points(cx, 0.54, sw, sb - 0.54, 0, 180)[1:-1] +
                       [(cx - sw, 0.54)])]
    F.fill(shield, C("#FF0000"))
    if F.size >= 24:
        k = 0.55
        inner = [oriented([(cx - sw * k, 0.42), (cx + sw * k, 0.42),
                           (cx + sw * k, 0.54)] +
                          arc_points(cx, 0.54, sw * k, (sb - 0.54) * k,
                                     0, 180)[1:-1] +
                          [(cx - sw * k, 0.54)])]
        F.fill(inner, WHITE)


def flag_ru(F):
    F.hstripes([WHITE, C("#0039A6"), C("#D52B1E")])


def flag_si(F):
    blue, red = C("#005DA4"), C("#ED1C24")
    F.hstripes([WHITE, blue, red])
    cx, top, bottom, hw = 0.36, 0.17, 0.57, 0.13
    mid = top + (bottom - top) * 0.45
    shield = [oriented([(cx - hw, top), (cx + hw, top), (cx + hw, mid)] +
                       arc_points(cx, mid, hw, bottom - mid, 0, 180)[1:-1] +
                       [(cx - hw, mid)])]
    F.fill(shield, blue)
    F.rim(shield, red, max(1.0, F.size / 24.0))
    if F.size >= 24:
        # The white mountain peaks on the shield.
        peaks = [(cx - hw * 0.6, mid + 0.06), (cx - hw * 0.2, top + 0.1),
                 (cx, mid - 0.02), (cx + hw * 0.2, top + 0.1),
                 (cx + hw * 0.6, mid + 0.06)]
        F.fill(polygon(peaks), WHITE)


def flag_es(F):
    F.hstripes([C("#AA151B"), C("#F1BF00"), C("#AA151B")], [1, 2, 1])


def flag_ua(F):
    F.hstripes([C("#0057B7"), C("#FFD700")])


def flag_vn(F):
    F.fill(rect(0, 0, F.A, 1), C("#DA251D"))
    F.fill(star(F.A / 2, 0.52, 0.3), C("#FFFF00"))


def flag_us(F):
    A = F.A
    red, blue = C("#B22234"), C("#3C3B6E")
    F.fill(rect(0, 0, A, 1), WHITE)
    rows = F.fh
    n = 13 if rows >= 14 else 11
    edges = [F.snap_y(k / float(n)) for k in range(n + 1)]
    for k in range(0, n, 2):
        F.fill(rect(0, edges[k], A, edges[k + 1]), red)
    ch = edges[7 if n == 13 else 6]
    cw = F.snap_x(A * 0.4)
    F.fill(rect(0, 0, cw, ch), blue)
    # Stars as a staggered grid of dots.
    cw_px, ch_px = F.px(cw), F.px(ch)
    pitch = max(2.0, ch_px / 5.0)
    nx, ny = max(1, int(cw_px / pitch)), max(1, int(ch_px / pitch))
    r_px = pitch * 0.3
    dots = []
    for j in range(ny):
        for i in range(nx):
            if (i + j) % 2:
                continue
            x = (i + 0.5) * cw_px / nx
            y = (j + 0.5) * ch_px / ny
            if pitch < 3:
                # Too small for round dots: single whole pixels.
                x, y = math.floor(x), math.floor(y)
                dots += rect(F.units(x), F.units(y),
                             F.units(x + 1), F.units(y + 1))
            else:
                dots += circle(F.units(x), F.units(y), F.units(r_px))
    F.fill(dots, WHITE)


FLAGS = (
    ("xx", flag_xx),
    ("flag", flag_uk),
    ("de", flag_de),
    ("fr", flag_fr),
    ("tr", flag_tr),
    ("al", flag_al),
    ("sa", flag_sa),
    ("bg", flag_bg),
    ("cn", flag_cn),
    ("tw", flag_tw),
    ("cz", flag_cz),
    ("nl", flag_nl),
    ("fi", flag_fi),
    ("gr", flag_gr),
    ("il", flag_il),
    ("hu", flag_hu),
    ("it", flag_it),
    ("jp", flag_jp),
    ("kr", flag_kr),
    ("ir", flag_ir),
    ("pl", flag_pl),
    ("br", flag_br),
    ("pt", flag_pt),
    ("ru", flag_ru),
    ("si", flag_si),
    ("es", flag_es),
    ("se", flag_se),
    ("ua", flag_ua),
    ("vi", flag_vn),
    ("us", flag_us),
)


def draw_flag(fn, size):
    cv = Canvas(size)
    F = FlagPen(cv, size)
    fn(F)
    # A one-pixel darker edge keeps light flags visible on light menus.
    edge = mask_sub(F.clip, F.mask(rect(F.units(1), F.units(1),
                                        F.A - F.units(1), 1 - F.units(1))))
    cv.paint(edge, (0, 0, 0, 80))
    return cv


# ---------------------------------------------------------------------------
# The about box's two large pictures: the maker's logo, drawn for a black
# background, and the hidden picture behind the information panel. Each is
# drawn at 100 %, 150 % and 200 % of its size at 96 dpi; the program picks
# the smallest one that is not smaller than the size it needs and scales it.

PICTURE_SCALES = (2, 3, 4)  # halves: 100 %, 150 %, 200 %


def block_letter(ch, x0, y0, W, H, s):
    """A bold geometric capital in the box (x0, y0, x0 + W, y0 + H) with
    strokes `s` thick. Enough letters for the maker's name."""
    x1, y1 = x0 + W, y0 + H
    if ch == "Z":
        d = s * 1.25  # the diagonal's horizontal width
        return (rect(x0, y0, x1, y0 + s) + rect(x0, y1 - s, x1, y1) +
                polygon([(x1 - d, y0 + s), (x1, y0 + s), (x0 + d, y1 - s),
                         (x0, y1 - s)]))
    if ch == "O":
        r = W * 0.46
        return (rrect(x0, y0, x1, y1, r) +
                reverse(rrect(x0 + s, y0 + s, x1 - s, y1 - s, r - s)))
    if ch == "R":
        out = letter_p(x0, y0, H, s, s * 0.95)
        knee = x0 + W * 0.38
        out += polygon([(knee, y0 + 0.52 * H), (knee + s * 1.2, y0 + 0.52 * H),
                        (x1, y1), (x1 - s * 1.25, y1)])
        return out
    if ch in "VA":
        a = s * 1.2
        dy = (W / 2.0 - a) * H / (W / 2.0 - a / 2.0)
        pts = [(x0, y0), (x0 + a, y0), (x0 + W / 2.0, y0 + dy),
               (x1 - a, y0), (x1, y0), (x0 + W / 2.0 + a / 2.0, y1),
               (x0 + W / 2.0 - a / 2.0, y1)]
        if ch == "V":
            return polygon(pts)
        flipped = [(x, y0 + y1 - y) for (x, y) in pts]
        bar_y = y0 + 0.64 * H
        return (polygon(flipped) +
                rect(x0 + W * 0.27, bar_y, x1 - W * 0.27, bar_y + s * 0.85))
    if ch == "T":
        return (rect(x0, y0, x1, y0 + s) +
                rect(x0 + W / 2.0 - s / 2.0, y0, x0 + W / 2.0 + s / 2.0, y1))
    if ch == "E":
        mid = y0 + H / 2.0 - s * 0.45
        return (rect(x0, y0, x0 + s, y1) + rect(x0, y0, x1, y0 + s) +
                rect(x0, mid, x1 - W * 0.12, mid + s * 0.9) +
                rect(x0, y1 - s, x1, y1))
    raise ValueError(ch)


LOGO_WORD = (("Z", 26), ("O", 33), ("R", 28), ("V", 30), ("A", 30),
             ("T", 26), ("E", 22))
LIME = hexcolor("#7CFC00")


def logo(pen):
    """344 x 105: a glowing ring with a Z beside the name in bold capitals,
    underlined with a line that fades out; lime and teal like the rain."""
    cx, cy, r = 50.0, 52.5, 36.0
    # A soft glow: rings of falling opacity instead of a blur.
    for k in range(8, 0, -1):
        pen.fill(circle(cx, cy, r + k * 1.6), hexcolor("#39D98A"),
                 opacity=0.05)
    ring = circle(cx, cy, r) + reverse(circle(cx, cy, r - 6))
    pen.fill(ring, pen.gradient(cy - r, cy + r, LIME, hexcolor("#00B3A4")))
    pen.fill(circle(cx, cy, r - 6), pen.gradient(
        cy - r, cy + r, hexcolor("#0E2A24"), hexcolor("#061512")))
    pen.fill(block_letter("Z", cx - 17, cy - 19, 34, 38, 8),
             pen.gradient(cy - 19, cy + 19, hexcolor("#FFFFFF"),
                          hexcolor("#B9F6C9")))

    x, top, H, s, gap = 104.0, 28.0, 40.0, 8.0, 6.0
    word = []
    for ch, w in LOGO_WORD:
        word += block_letter(ch, x, top, w, H, s)
        x += w + gap
    right = x - gap
    pen.fill(word, pen.gradient(top, top + H, hexcolor("#FFFFFF"),
                                hexcolor("#C4DCE8")))
    left = 104.0
    line_top = top + H + 8

    def fade(px, py):
        t = max(0.0, min(1.0, (pen.units(px) - left) / (right - left)))
        return (rnd(0x7C + (0x00 - 0x7C) * t), rnd(0xFC + (0xB3 - 0xFC) * t),
                rnd(0x00 + (0xA4 - 0x00) * t), rnd(255 * (1.0 - 0.85 * t)))
    pen.fill(rect(left, line_top, right, line_top + 3), fade)


def cat_picture(pen):
    """320 x 214: a ginger cat sitting on a shelf on a moonlit evening."""
    W, H = 320.0, 214.0
    pen.fill(rect(0, 0, W, H), pen.gradient(0, 170, hexcolor("#1E2A55"),
                                            hexcolor("#5A6FA8")))
    # Moon with a soft halo, and a few stars.
    for k in range(6, 0, -1):
        pen.fill(circle(268, 44, 19 + k * 3.0), hexcolor("#FFF6C8"),
                 opacity=0.05)
    pen.fill(circle(268, 44, 19), hexcolor("#FFF3B0"))
    pen.fill(circle(262, 40, 4) + circle(273, 52, 2.6), hexcolor("#EBDD98"))
    stars = []
    for (sx, sy, sr) in ((34, 30, 3.2), (78, 18, 2.4), (118, 46, 2.0),
                         (218, 22, 2.6), (300, 96, 2.2), (22, 96, 2.0),
                         (228, 70, 1.8)):
        stars += star(sx, sy, sr, sr * 0.45, 4, -90)
    pen.fill(stars, hexcolor("#FFFFFF"), opacity=0.9)
    # The shelf.
    pen.fill(rect(0, 176, W, H), pen.gradient(176, H, hexcolor("#8A5A36"),
                                              hexcolor("#4E311C")))
    pen.fill(rect(0, 176, W, 180), hexcolor("#B07A4C"))

    fur = pen.gradient(40, 200, hexcolor("#F7B35B"), hexcolor("#D9772B"))
    dark = hexcolor("#B85A1C")
    # Tail curling round the front of the shelf.
    pen.fill(polyline([(204, 187)] + arc_points(240, 155, 32, 32, 112, -25),
                      13), fur)
    # Body and chest.
    pen.fill(ellipse(160, 150, 60, 44), fur)
    pen.fill(ellipse(160, 156, 27, 28), hexcolor("#FCE7C8"))
    body_stripes = []
    for a in (150, 165, 180):
        body_stripes += arc_stroke(160, 150, 52, a, a + 9, 5, "round")
        body_stripes += arc_stroke(160, 150, 52, 180 - a - 9, 180 - a, 5,
                                   "round")
    pen.fill(body_stripes, dark)
    # Front paws.
    pen.fill(ellipse(139, 187, 15, 8) + ellipse(181, 187, 15, 8),
             hexcolor("#FAD29B"))
    toes = []
    for px in (134, 139, 144, 176, 181, 186):
        toes += line((px, 183), (px, 192), 1.1)
    pen.fill(toes, hexcolor("#C98A4E"))
    # Head with ears.
    ears = (polygon([(108, 80), (112, 24), (150, 56)]) +
            polygon([(212, 80), (208, 24), (170, 56)]))
    pen.fill(ears, fur)
    pen.fill(polygon([(116, 66), (118, 36), (140, 56)]) +
             polygon([(204, 66), (202, 36), (180, 56)]), hexcolor("#F2A1A8"))
    pen.fill(ellipse(160, 92, 58, 46), fur)
    pen.fill(line((160, 50), (160, 63), 4.5, "round") +
             line((146, 53), (149, 64), 4, "round") +
             line((174, 53), (171, 64), 4, "round"), dark)
    pen.fill(ellipse(160, 112, 24, 15), hexcolor("#FCE7C8"))
    # Eyes.
    for ex in (137, 183):
        pen.fill(ellipse(ex, 88, 11, 12.5), pen.gradient(
            76, 100, hexcolor("#C8F07A"), hexcolor("#6DB33F")))
        pen.fill(ellipse(ex, 88, 3.4, 10), hexcolor("#111111"))
        pen.fill(circle(ex + 3.5, 83, 2.4), hexcolor("#FFFFFF"))
    # Nose, mouth and whiskers.
    pen.fill(polygon([(153, 103), (167, 103), (160, 110)]),
             hexcolor("#E2727E"))
    ink = hexcolor("#5A2E14")
    pen.fill(line((160, 110), (160, 114), 1.6) +
             arc_stroke(154.5, 113, 5.5, 10, 170, 1.6, "round") +
             arc_stroke(165.5, 113, 5.5, 10, 170, 1.6, "round"), ink)
    whiskers = []
    for (y0, y1) in ((108, 100), (112, 112), (116, 124)):
        whiskers += line((134, y0), (92, y1), 1.2, "round")
        whiskers += line((186, y0), (228, y1), 1.2, "round")
    pen.fill(whiskers, hexcolor("#FFFFFF"), opacity=0.85)


PICTURES = (
    ("logo", logo, 344, 105),
    ("cat", cat_picture, 320, 214),
)


def draw_picture(fn, width, height, halves):
    cv = Canvas(width * halves // 2, height * halves // 2)
    fn(Pen(cv, halves / 2.0))
    return cv


# ---------------------------------------------------------------------------
# Program icon: a sky-blue key cap with a bold mark, glowing on large sizes.

SKY = hexcolor("#87CEEB")


# The 16 and 24 pixel icons are laid out on whole pixels so the key's
# outline and the letter stay sharp: body, top face, letter stem, letter
# bowl (outer) and the bowl's counter, as (x0, y0, x1, y1[, radius]).
SMALL_ICON_LAYOUT = {
    16: dict(body=(0, 0, 16, 16, 3.5), face=(2, 2, 14, 11, 2),
             stem=(5, 3, 7, 10), bowl=(5, 3, 11, 8, 1.5),
             counter=(7, 5, 9, 6)),
    24: dict(body=(0, 0, 24, 24, 5), face=(3, 2, 21, 17, 3),
             stem=(8, 4, 11, 15), bowl=(8, 4, 16, 11, 2.5),
             counter=(11, 6, 13, 9)),
}

INK = (16, 16, 16, 255)
KEY_TOP = hexcolor("#4FA8DE")
KEY_BOTTOM = hexcolor("#2475B5")
KEY_OUTLINE = hexcolor("#103E66")
FACE_TOP = hexcolor("#D6F2FD")


def draw_small_icon(size):
    cv = Canvas(size)
    pen = Pen(cv, 1.0)  # pixel units
    L = SMALL_ICON_LAYOUT[size]
    body = rrect(*L["body"])
    pen.fill(body, pen.gradient(0, size, KEY_TOP, KEY_BOTTOM))
    pen.rim(body, KEY_OUTLINE, 1.0)
    f = L["face"]
    pen.fill(rrect(*f), pen.gradient(f[1], f[3], FACE_TOP, SKY))
    letter = rect(*L["stem"]) + rrect(*L["bowl"])
    letter += reverse(rect(*L["counter"]))
    pen.fill(letter, INK)
    return cv


def draw_icon(size):
    if size in SMALL_ICON_LAYOUT:
        return draw_small_icon(size)
    cv = Canvas(size)
    pen = Pen(cv, 1.0)  # pixel units; edges are kept on whole pixels
    m = max(2, rnd(size * 0.1))

    # Soft glow around the key, as the overlay glows on the desktop.
    g = m - size * 0.04
    halo = pen.mask(rrect(g, g, size - g, size - g, size * 0.2))
    halo = box_blur(halo, size, size, size * 0.035)
    cv.paint(halo, hexcolor("#7FD4FF"), 0.95)

    body = (m, m, size - m, size - m)
    body_shape = rrect(body[0], body[1], body[2], body[3], size * 0.15)
    pen.fill(body_shape, pen.gradient(body[1], body[3], KEY_TOP, KEY_BOTTOM))
    pen.rim(body_shape, KEY_OUTLINE, max(1.0, size / 40.0))

    # Top face of the cap, lighter, with the side showing below it.
    side = rnd(size * 0.07)
    face = (m + side, m + rnd(size * 0.05), size - m - side, rnd(size * 0.73))
    face_shape = rrect(face[0], face[1], face[2], face[3], size * 0.1)
    pen.fill(face_shape, pen.gradient(face[1], face[3], FACE_TOP, SKY))
    pen.rim(face_shape, hexcolor("#5FB5E3"), max(1.0, size / 64.0))

    # The bold black mark.
    H = rnd((face[3] - face[1]) * 0.72)
    stem = rnd(H * 0.30)
    glyph_w = 0.78 * H
    gx = rnd((face[0] + face[2]) / 2.0 - glyph_w / 2.0 + stem * 0.1)
    gy = rnd((face[1] + face[3]) / 2.0 - H / 2.0)
    pen.fill(letter_p(gx, gy, H, stem, H * 0.21), INK)
    return cv


# ---------------------------------------------------------------------------


def main():
    os.makedirs(IMAGE_DIR, exist_ok=True)
    rc_lines = [
        "// Generated by draw_images.py: every menu and flag image as raw PNG",
        "// data. Do not edit by hand; re-run the script instead.",
    ]
    jobs = ([("menu_" + name, fn, draw_menu_image) for name, fn in MENU_IMAGES]
            + [("flag_" + name, fn, draw_flag) for name, fn in FLAGS]
            + [("glyph_" + name, fn, draw_menu_image) for name, fn in GLYPHS]
            + [("face_" + name, fn, draw_menu_image) for name, fn in FACES])
    for stem, fn, drawer in jobs:
        for size in IMAGE_SIZES:
            fname = "%s_%d.png" % (stem, size)
            with open(os.path.join(IMAGE_DIR, fname), "wb") as f:
                f.write(png_bytes(drawer(fn, size)))
            rc_lines.append('%s RCDATA "images/%s"' % (
                ("%s_%d" % (stem, size)).upper(), fname))
    for name, fn, width, height in PICTURES:
        for halves in PICTURE_SCALES:
            w = width * halves // 2
            fname = "about_%s_%d.png" % (name, w)
            with open(os.path.join(IMAGE_DIR, fname), "wb") as f:
                f.write(png_bytes(draw_picture(fn, width, height, halves)))
            rc_lines.append('%s RCDATA "images/%s"' % (
                ("about_%s_%d" % (name, w)).upper(), fname))
    with open(os.path.join(HERE, "images.rc"), "w", newline="\n") as f:
        f.write("\n".join(rc_lines) + "\n")
    with open(os.path.join(HERE, "pressglow.ico"), "wb") as f:
        f.write(ico_bytes([draw_icon(s) for s in ICON_SIZES]))


if __name__ == "__main__":
    main()
