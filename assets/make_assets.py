#!/usr/bin/env python3
"""Draws the program's pictures in the theme colour and writes them beside this script.

Plain Python, no extra packages: shapes are rendered 4x oversized and averaged down for smooth
edges; PNGs are written with zlib, PRGLogo.gif with a small LZW encoder.
Run: python3 assets/make_assets.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SS = 4  # oversampling per pixel and axis

BLUE = (58, 110, 165, 255)
PALE_BLUE = (150, 180, 212, 255)
WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)
CLEAR = (0, 0, 0, 0)

# 5 x 7 capitals for the few words the pictures carry.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
}


class Canvas:
    """An RGBA picture painted with shapes in pixel coordinates (floats allowed)."""

    def __init__(self, width, height, background=CLEAR):
        self.w, self.h = width, height
        self.big_w, self.big_h = width * SS, height * SS
        self.px = [list(background) for _ in range(self.big_w * self.big_h)]

    def _fill(self, x0, y0, x1, y1, inside, colour):
        bx0 = max(0, int(math.floor(x0 * SS)))
        by0 = max(0, int(math.floor(y0 * SS)))
        bx1 = min(self.big_w, int(math.ceil(x1 * SS)))
        by1 = min(self.big_h, int(math.ceil(y1 * SS)))
        for by in range(by0, by1):
            y = (by + 0.5) / SS
            row = by * self.big_w
            for bx in range(bx0, bx1):
                if inside((bx + 0.5) / SS, y):
                    self.px[row + bx] = list(colour)

    def rect(self, x, y, w, h, colour, radius=0.0):
        r = min(radius, w / 2, h / 2)

        def inside(px, py):
            if not (x <= px < x + w and y <= py < y + h):
                return False
            cx = min(max(px, x + r), x + w - r)
            cy = min(max(py, y + r), y + h - r)
            return (px - cx) ** 2 + (py - cy) ** 2 <= r * r + 1e-9

        self._fill(x, y, x + w, y + h, inside, colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        self._fill(cx - rx, cy - ry, cx + rx, cy + ry,
                   lambda px, py: ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1.0, colour)

    def polygon(self, points, colour):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def inside(px, py):
            hit = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit

        self._fill(min(xs), min(ys), max(xs), max(ys), inside, colour)

    def line(self, x0, y0, x1, y1, width, colour):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy)
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny),
                      (x0 - nx, y0 - ny)], colour)
        self.ellipse(x0, y0, width / 2, width / 2, colour)
        self.ellipse(x1, y1, width / 2, width / 2, colour)

    def text(self, x, y, word, cell, colour, spacing=1.0):
        for ch in word:
            glyph = FONT.get(ch)
            if glyph:
                for row, bits in enumerate(glyph):
                    for col, bit in enumerate(bits):
                        if bit == "1":
                            self.rect(x + col * cell, y + row * cell, cell, cell, colour)
            x += (5 + spacing) * cell

    def pixels(self):
        """The picture at its real size: oversampled pixels averaged, alpha-weighted."""
        out = []
        n = SS * SS
        for y in range(self.h):
            row = []
            for x in range(self.w):
                r = g = b = a = 0
                for sy in range(SS):
                    base = (y * SS + sy) * self.big_w + x * SS
                    for sx in range(SS):
                        pr, pg, pb, pa = self.px[base + sx]
                        r += pr * pa
                        g += pg * pa
                        b += pb * pa
                        a += pa
                if a:
                    row.append((round(r / a), round(g / a), round(b / a), round(a / n)))
                else:
                    row.append((0, 0, 0, 0))
            out.append(row)
        return out


def text_width(word, cell, spacing=1.0):
    return (len(word) * (5 + spacing) - spacing) * cell


def write_png(name, canvas):
    rows = canvas.pixels()
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 6, 0, 0, 0)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def lzw_encode(indices, min_code_size):
    """GIF's variable-width LZW, least significant bit first."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    out, bits, nbits = bytearray(), 0, 0

    def emit(code, width):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    def fresh():
        return {bytes([i]): i for i in range(clear)}, end + 1, min_code_size + 1

    table, next_code, width = fresh()
    emit(clear, width)
    current = b""
    for index in indices:
        candidate = current + bytes([index])
        if candidate in table:
            current = candidate
            continue
        emit(table[current], width)
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear, width)
            table, next_code, width = fresh()
        current = bytes([index])
    if current:
        emit(table[current], width)
    emit(end, width)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def write_gif(name, canvas, background=WHITE, levels=64):
    """Flattens the picture on background; its colours lie between background and BLUE."""
    rows = canvas.pixels()
    palette = []
    for k in range(levels):
        t = k / (levels - 1)
        palette.append(tuple(round(background[c] + (BLUE[c] - background[c]) * t) for c in range(3)))
    indices = []
    span = [BLUE[c] - background[c] for c in range(3)]
    for row in rows:
        for r, g, b, a in row:
            flat = [background[c] + (v - background[c]) * a / 255 for c, v in enumerate((r, g, b))]
            t = sum((flat[c] - background[c]) * span[c] for c in range(3)) / sum(s * s for s in span)
            indices.append(min(levels - 1, max(0, round(t * (levels - 1)))))
    depth = max(1, (levels - 1).bit_length())
    table = b"".join(bytes(p) for p in palette) + b"\0\0\0" * ((1 << depth) - levels)
    data = lzw_encode(indices, max(2, depth))
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(b"GIF89a" + struct.pack("<HHBBB", canvas.w, canvas.h, 0x80 | (depth - 1), 0, 0)
                + table + b"," + struct.pack("<HHHHB", 0, 0, canvas.w, canvas.h, 0)
                + bytes([max(2, depth)]) + blocks + b"\0;")


def logo():
    c = Canvas(263, 70, WHITE)
    # emblem: a disc with a tick
    c.ellipse(35, 35, 26, 26, BLUE)
    c.line(22, 36, 31, 46, 5.5, WHITE)
    c.line(31, 46, 49, 24, 5.5, WHITE)
    c.text(70, 7, "PROCTORA", 4, BLUE)
    c.rect(70, 39, text_width("PROCTORA", 4), 2, BLUE)
    c.text(70 + text_width("PROCTORA", 4) - text_width("GOLD", 3, 2.0), 45, "GOLD", 3, BLUE, 2.0)
    return c


def hand_cursor():
    """A pointing hand, fingertip (the hot spot) at 12, 1."""
    c = Canvas(32, 32)
    parts = [
        ("rect", 9.5, 1.0, 5.0, 17.0, 2.5),   # index finger
        ("rect", 14.0, 10.0, 4.5, 9.0, 2.2),  # middle finger
        ("rect", 18.0, 11.0, 4.5, 8.0, 2.2),  # ring finger
        ("rect", 22.0, 12.5, 4.0, 7.0, 2.0),  # little finger
        ("rect", 7.5, 15.0, 19.0, 14.0, 4.0),  # palm
        ("poly", [(9.5, 22), (3.0, 15.5), (5.0, 13.0), (11.0, 17.5)]),  # thumb
    ]

    def draw(grow, colour):
        for part in parts:
            if part[0] == "rect":
                _, x, y, w, h, r = part
                c.rect(x - grow, y - grow, w + 2 * grow, h + 2 * grow, colour, r + grow)
            else:
                pts = part[1]
                cx = sum(p[0] for p in pts) / len(pts)
                cy = sum(p[1] for p in pts) / len(pts)
                scaled = []
                for px, py in pts:
                    d = math.hypot(px - cx, py - cy)
                    scaled.append((px + (px - cx) / d * grow * 1.4, py + (py - cy) / d * grow * 1.4))
                c.polygon(scaled, colour)

    draw(1.0, BLACK)
    draw(0.0, WHITE)
    # knuckle lines in the theme colour
    for x in (14.0, 18.0, 22.0):
        c.rect(x - 0.4, 15.0, 0.8, 4.0, BLUE)
    return c


def status_icon():
    c = Canvas(32, 32)
    c.rect(6, 2, 20, 3, BLUE, 1)
    c.rect(6, 27, 20, 3, BLUE, 1)
    c.polygon([(8, 5), (24, 5), (17.5, 16), (24, 27), (8, 27), (14.5, 16)], BLUE)
    c.polygon([(10.5, 7), (21.5, 7), (16, 14.5)], WHITE)
    c.polygon([(16, 20), (21, 25), (11, 25)], PALE_BLUE)
    return c


def bullet():
    c = Canvas(12, 12)
    c.ellipse(6, 6, 5.5, 5.5, WHITE)
    c.polygon([(4.5, 3), (8.8, 6), (4.5, 9)], BLUE)
    return c


def sponsor_banner():
    c = Canvas(150, 75, BLUE)
    c.rect(0, 0, 150, 75, BLUE, 6)
    for k in range(-4, 12):
        c.line(k * 14, 0, k * 14 + 22, 22, 1.2, PALE_BLUE)
        c.line(k * 14 + 22, 0, k * 14, 22, 1.2, PALE_BLUE)
    c.rect(0, 22, 150, 53, BLUE)
    c.text(16, 33, "TRELLISWEB", 2, WHITE)
    c.rect(20, 58, 110, 1.5, WHITE)
    return c


def tile_exam():
    c = Canvas(32, 32)
    c.rect(6, 2, 20, 28, BLUE, 2)
    c.rect(8, 4, 16, 24, WHITE, 1)
    for y in (8, 14, 20):
        c.rect(10, y, 3, 3, BLUE)
        c.rect(15, y + 0.5, 7, 2, PALE_BLUE)
    c.line(10, 15, 12, 17.5, 1.6, BLUE)
    c.line(12, 17.5, 16, 11, 1.6, BLUE)
    return c


def tile_signup():
    c = Canvas(32, 32)
    c.ellipse(13, 9, 6, 6, BLUE)
    c.rect(2, 17, 22, 14, BLUE, 7)
    c.rect(22, 9, 3, 13, BLUE)
    c.rect(17, 14, 13, 3, BLUE)
    return c


def tile_downloads():
    c = Canvas(32, 32)
    c.rect(13, 2, 6, 13, BLUE)
    c.polygon([(7, 14), (25, 14), (16, 24)], BLUE)
    c.rect(3, 22, 3, 8, BLUE)
    c.rect(26, 22, 3, 8, BLUE)
    c.rect(3, 27, 26, 3, BLUE)
    return c


def tile_board():
    c = Canvas(32, 32)
    c.rect(2, 3, 20, 13, BLUE, 3)
    c.polygon([(6, 15), (11, 15), (5, 21)], BLUE)
    c.rect(11, 13, 19, 12, PALE_BLUE, 3)
    c.polygon([(24, 24), (19, 24), (26, 29)], PALE_BLUE)
    for x in (7, 12, 17):
        c.ellipse(x, 9.5, 1.5, 1.5, WHITE)
    return c


def tile_mct():
    c = Canvas(32, 32)
    c.polygon([(16, 4), (31, 11), (16, 18), (1, 11)], BLUE)
    c.polygon([(8, 15), (16, 19), (24, 15), (24, 23), (16, 27), (8, 23)], BLUE)
    c.rect(26.5, 11, 1.6, 11, BLUE)
    c.ellipse(27.3, 23, 2, 2.5, BLUE)
    return c


def tile_analysis():
    c = Canvas(32, 32)
    c.rect(3, 28, 26, 2, BLUE)
    c.rect(3, 2, 2, 28, BLUE)
    c.rect(8, 18, 5, 9, PALE_BLUE)
    c.rect(15, 11, 5, 16, BLUE)
    c.rect(22, 5, 5, 22, BLUE)
    return c


# The program's icon for the desktop (hicolor sizes) and every window's title bar.
APP_ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def app_icon(size):
    """One drawing for every size: a test sheet with a ticked badge on a rounded tile."""
    c = Canvas(size, size)
    u = size / 16.0  # the drawing is laid out on a 16 x 16 grid

    c.rect(0.5 * u, 0.5 * u, 15 * u, 15 * u, BLUE, 3 * u)
    c.rect(3.5 * u, 2.5 * u, 8 * u, 11 * u, WHITE, 0.8 * u)
    for y in (5.0, 7.5, 10.0):
        c.rect(5 * u, y * u, 5 * u, 1.1 * u, PALE_BLUE, 0.4 * u)
    c.ellipse(11.5 * u, 11.5 * u, 3.6 * u, 3.6 * u, WHITE)
    c.ellipse(11.5 * u, 11.5 * u, 2.8 * u, 2.8 * u, BLUE)
    c.line(10.1 * u, 11.6 * u, 11.1 * u, 12.7 * u, 0.9 * u, WHITE)
    c.line(11.1 * u, 12.7 * u, 13.0 * u, 10.3 * u, 0.9 * u, WHITE)
    return c


def main():
    for size in APP_ICON_SIZES:
        write_png(f"app-icon-{size}.png", app_icon(size))
    picture = logo()
    write_png("logo.png", picture)
    write_gif("PRGLogo.gif", picture)
    write_png("hand.png", hand_cursor())
    write_png("status.png", status_icon())
    write_png("bullet.png", bullet())
    write_png("sponsor.png", sponsor_banner())
    write_png("tile-exam.png", tile_exam())
    write_png("tile-signup.png", tile_signup())
    write_png("tile-downloads.png", tile_downloads())
    write_png("tile-board.png", tile_board())
    write_png("tile-mct.png", tile_mct())
    write_png("tile-analysis.png", tile_analysis())


if __name__ == "__main__":
    main()
