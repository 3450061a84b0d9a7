"""Cuts a square out of a PNG and writes it scaled to each size asked for.

usage: crop_png.py IN X Y SIDE OUT SIZE [OUT SIZE ...]
Reads 8-bit RGB or RGBA PNGs (as the game's screenshots are), writes RGBA PNGs. Scaling takes the
average of the source pixels under each target pixel, so edges stay smooth when shrinking.
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit(f"{path}: only 8-bit RGB or RGBA PNGs without interlacing are read")
    channels = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def pixel(rows, channels, x, y):
    at = x * channels
    px = rows[y][at:at + channels]
    return tuple(px) + ((255,) if channels == 3 else ())


def scaled(rows, channels, x0, y0, side, size):
    out = []
    for ty in range(size):
        line = bytearray()
        ya, yb = y0 + ty * side // size, y0 + max((ty + 1) * side // size, ty * side // size + 1)
        for tx in range(size):
            xa, xb = x0 + tx * side // size, x0 + max((tx + 1) * side // size, tx * side // size + 1)
            sums, count = [0, 0, 0, 0], 0
            for y in range(ya, yb):
                for x in range(xa, xb):
                    for c, v in enumerate(pixel(rows, channels, x, y)):
                        sums[c] += v
                    count += 1
            line += bytes(s // count for s in sums)
        out.append(line)
    return out


def write_png(path, rows, size):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    open(path, "wb").write(png)


def main():
    source, x, y, side = sys.argv[1], *map(int, sys.argv[2:5])
    width, height, channels, rows = read_png(source)
    if x < 0 or y < 0 or x + side > width or y + side > height:
        sys.exit(f"{source}: the square {side} at ({x}, {y}) leaves the {width} x {height} picture")
    pairs = sys.argv[5:]
    for out, size in zip(pairs[::2], map(int, pairs[1::2])):
        write_png(out, scaled(rows, channels, x, y, side, size), size)
        print(f"wrote {out}: {size} x {size}")


main()
