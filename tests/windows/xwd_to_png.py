"""Writes Xvfb's frame buffer file (XWD, 24-bit TrueColor) as a PNG, with the standard
library only, so that a screenshot needs no image package. The picture is cut to what
differs from the empty screen's colour (with a margin) and enlarged twice, so that small
dialog text can be read. An empty screen is an error (exit status 1), and no file is
written."""
import struct
import sys
import zlib


def main(src, dst):
    data = open(src, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _, _, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    ncolors = fields[19]
    if bits_per_pixel != 32:
        sys.exit("only 32 bits a pixel are read")
    start = header_size + ncolors * 12
    fmt = "<I" if byte_order == 0 else ">I"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)
    pixels = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * 4]
        pixels.append([bytes(((p & red_mask) >> rs, (p & green_mask) >> gs,
                              (p & blue_mask) >> bs))
                       for (p,) in struct.iter_unpack(fmt, line)])

    empty = pixels[0][0]
    used = [(x, y) for y in range(height) for x in range(width) if pixels[y][x] != empty]
    x0, y0, x1, y1 = 0, 0, width, height
    if not used:
        sys.exit("the screen is empty")
    if used:
        margin = 8
        x0 = max(0, min(x for x, _ in used) - margin)
        x1 = min(width, max(x for x, _ in used) + 1 + margin)
        y0 = max(0, min(y for _, y in used) - margin)
        y1 = min(height, max(y for _, y in used) + 1 + margin)
    scale = 2
    width, height = (x1 - x0) * scale, (y1 - y0) * scale
    rows = []
    for y in range(y0, y1):
        row = b"\0" + b"".join(p * scale for p in pixels[y][x0:x1])
        rows.extend([row] * scale)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    png = (b"\x89PNG\r\n\x1a\n" +
           chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))
    open(dst, "wb").write(png)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
