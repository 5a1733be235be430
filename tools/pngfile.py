"""The one PNG writer of the generators (Python standard library only): 8-bit RGBA, no filter."""
import os
import struct
import zlib


def write_rgba(path, width, height, pixel_at):
    """Writes pixel_at(x, y) -> (r, g, b, a) in 0..1, sampled at pixel centres (y from the top)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows += bytes(int(round(max(0.0, min(1.0, v)) * 255)) for v in pixel_at(x + 0.5, y + 0.5))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))
