#!/usr/bin/env python3
"""Draws the exhibit pictures of the sample modules as PNG files, with the standard library only.

Run it from anywhere: python3 modules/pictures/draw_pictures.py
It rewrites the PNG files beside this script; the same script always gives the same bytes.
"""

import os
import struct
import zlib

from font5x7 import GLYPHS

WHITE = (255, 255, 255)
THEME = (58, 110, 165)
PALE = (222, 233, 245)
NAVY = (0, 0, 128)
GREY = (96, 96, 96)  # 4.5:1 at least on the pale inside of a box
SCALE = 2  # font pixels per glyph dot


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.rows = [[WHITE] * width for _ in range(height)]

    def fill(self, x, y, w, h, colour):
        x0, x1 = max(x, 0), min(x + w, self.width)
        if x1 <= x0:
            return
        for row in self.rows[max(y, 0):max(min(y + h, self.height), 0)]:
            row[x0:x1] = [colour] * (x1 - x0)

    def box(self, x, y, w, h, border=THEME, inside=PALE, thickness=2):
        self.fill(x, y, w, h, border)
        self.fill(x + thickness, y + thickness, w - 2 * thickness, h - 2 * thickness, inside)

    def line(self, x0, y0, x1, y1, colour=THEME, thickness=2):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i // steps
            y = y0 + (y1 - y0) * i // steps
            self.fill(x - thickness // 2, y - thickness // 2, thickness, thickness, colour)

    def arrow(self, x0, y0, x1, y1, colour=THEME):
        self.line(x0, y0, x1, y1, colour)
        # A filled head made of short strokes back from the tip.
        length = max(abs(x1 - x0), abs(y1 - y0))
        dx, dy = (x1 - x0) / length, (y1 - y0) / length
        for back in range(12):
            cx, cy = x1 - dx * back, y1 - dy * back
            half = back * 0.5
            self.line(round(cx - dy * half), round(cy + dx * half),
                      round(cx + dy * half), round(cy - dx * half), colour, 1)

    @staticmethod
    def text_width(text):
        return len(text) * 6 * SCALE - SCALE

    def text(self, x, y, text, colour=NAVY):
        for n, char in enumerate(text):
            rows = GLYPHS[char].split()
            for r, bits in enumerate(rows):
                for c, bit in enumerate(bits):
                    if bit == "1":
                        self.fill(x + (n * 6 + c) * SCALE, y + r * SCALE, SCALE, SCALE, colour)

    def centred(self, cx, y, text, colour=NAVY):
        self.text(cx - self.text_width(text) // 2, y, text, colour)

    def png(self):
        raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in self.rows)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def osi_layers():
    layers = ["Application", "Presentation", "Session", "Transport", "Network", "Data Link",
              "Physical"]
    canvas = Canvas(360, 330)
    canvas.centred(180, 14, "The OSI model")
    for i, name in enumerate(layers):
        y = 44 + i * 40
        canvas.box(40, y, 280, 34)
        canvas.text(56, y + 10, "Layer " + str(7 - i))
        canvas.text(156, y + 10, name)
    return canvas


def subnet():
    canvas = Canvas(640, 200)
    canvas.centred(320, 14, "Branch office LAN")
    places = [(20, 210, "PC-A", "192.168.10.77/26"), (290, 130, "Switch", "SW1"),
              (480, 140, "Router", "R1")]
    for x, width, name, detail in places:
        canvas.box(x, 70, width, 60)
        canvas.centred(x + width // 2, 82, name)
        canvas.centred(x + width // 2, 106, detail, GREY)
    canvas.line(230, 100, 290, 100)
    canvas.line(420, 100, 480, 100)
    canvas.centred(320, 160, "Default gateway of PC-A: R1")
    return canvas


def tcp_handshake():
    canvas = Canvas(480, 300)
    canvas.centred(100, 14, "Client")
    canvas.centred(380, 14, "Server")
    canvas.line(100, 40, 100, 280, GREY)
    canvas.line(380, 40, 380, 280, GREY)
    steps = [(1, "SYN  seq=100", True), (2, "?  seq=300 ack=101", False),
             (3, "ACK  seq=101 ack=301", True)]
    for n, label, to_server in steps:
        y = 40 + n * 60
        start, end = (100, 380) if to_server else (380, 100)
        canvas.arrow(start, y, end, y + 30)
        canvas.text(20, y + 6, str(n))
        canvas.centred(240, y - 16, label)
    return canvas


def permissions():
    canvas = Canvas(680, 190)
    listing = "-rwxr-x---  1 alice devs 812 Dec 14 09:30 report.sh"
    canvas.text(20, 30, listing)
    groups = [(0, 1, "file type"), (1, 4, "owner"), (4, 7, "group"), (7, 10, "others")]
    for first, last, name in groups:
        x0 = 20 + first * 6 * SCALE
        x1 = 20 + last * 6 * SCALE - 2 * SCALE
        middle = (x0 + x1) // 2
        canvas.line(x0, 54, x1, 54)
        # The rightmost group gets the top row, so that no leader crosses another.
        row_y = 80 + (10 - last) // 3 * 26
        canvas.line(middle, 56, middle, row_y, GREY, 1)
        canvas.line(middle, row_y, 180, row_y, GREY, 1)
        canvas.text(188, row_y - 7, name)
    return canvas


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    for name, draw in [("osi-layers.png", osi_layers), ("subnet.png", subnet),
                       ("tcp-handshake.png", tcp_handshake), ("permissions.png", permissions)]:
        with open(os.path.join(folder, name), "wb") as out:
            out.write(draw().png())


if __name__ == "__main__":
    main()
