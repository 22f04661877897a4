"""Pictures as the end-to-end tests see them: screen areas, the session picture (a 24-bit BMP),
the rotation sheets the tool exports (8-bit RGBA PNG) and the PNG screenshots written for the
documentation."""

import struct
import zlib


class Picture:
    """width x height pixels, row by row from the top, each 0xRRGGBB."""

    def __init__(self, width, height, pixels):
        if len(pixels) != width * height:
            raise ValueError("%d pixels for %d x %d" % (len(pixels), width, height))
        self.width, self.height, self.pixels = width, height, list(pixels)

    def pixel(self, x, y):
        return self.pixels[y * self.width + x]

    def crop(self, x, y, width, height):
        rows = [self.pixels[(y + row) * self.width + x:(y + row) * self.width + x + width]
                for row in range(height)]
        return Picture(width, height, [value for row in rows for value in row])

    def count(self, colour):
        return self.pixels.count(colour)

    def difference(self, other):
        """A short account of how another picture differs from this one, for failure messages."""
        if (self.width, self.height) != (other.width, other.height):
            return "%d x %d pixels instead of %d x %d" % (other.width, other.height, self.width, self.height)
        places = [i for i, (a, b) in enumerate(zip(self.pixels, other.pixels)) if a != b]
        if not places:
            return "no difference"
        xs = [i % self.width for i in places]
        ys = [i // self.width for i in places]
        return "%d pixels differ, within x %d..%d, y %d..%d" % (len(places), min(xs), max(xs), min(ys), max(ys))

    def __eq__(self, other):
        return (isinstance(other, Picture) and (self.width, self.height) == (other.width, other.height)
                and self.pixels == other.pixels)


class BmpHeader:
    def __init__(self, data):
        (self.signature, self.file_size, self.reserved1, self.reserved2, self.pixel_offset,
         self.info_size, self.width, self.height, self.planes, self.bits_per_pixel,
         self.compression) = struct.unpack_from("<2sIHHIIiiHHI", data, 0)
        self.stride = (self.width * 3 + 3) // 4 * 4


def read_bmp(path):
    """An uncompressed 24-bit bottom-up BMP file as its header and picture; anything else raises."""
    with open(path, "rb") as file:
        data = file.read()
    header = BmpHeader(data)
    if (header.signature, header.bits_per_pixel, header.compression) != (b"BM", 24, 0) or header.height <= 0:
        raise ValueError("%s is not an uncompressed bottom-up 24-bit BMP" % path)
    if len(data) < header.pixel_offset + header.stride * header.height:
        raise ValueError("%s is cut short" % path)
    pixels = []
    for row in range(header.height - 1, -1, -1):
        start = header.pixel_offset + row * header.stride
        line = data[start:start + 3 * header.width]
        pixels.extend(line[i + 2] << 16 | line[i + 1] << 8 | line[i] for i in range(0, len(line), 3))
    return header, Picture(header.width, header.height, pixels)


def png_size(path):
    with open(path, "rb") as file:
        head = file.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise ValueError("%s is not a PNG file" % path)
    return struct.unpack(">II", head[16:24])


def _unfilter(kind, row, previous, bpp):
    """One PNG scanline restored from its filter type and the row above it."""
    out = bytearray(row)
    for i in range(len(out)):
        left = out[i - bpp] if i >= bpp else 0
        up = previous[i]
        corner = previous[i - bpp] if i >= bpp else 0
        if kind == 1:
            out[i] = (out[i] + left) & 0xFF
        elif kind == 2:
            out[i] = (out[i] + up) & 0xFF
        elif kind == 3:
            out[i] = (out[i] + (left + up) // 2) & 0xFF
        elif kind == 4:
            estimate = left + up - corner
            distances = (abs(estimate - left), abs(estimate - up), abs(estimate - corner))
            out[i] = (out[i] + (left, up, corner)[distances.index(min(distances))]) & 0xFF
    return out


def read_rgba_png(path):
    """A non-interlaced 8-bit RGBA PNG file as a picture of 0xAARRGGBB pixels; anything else raises."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG file" % path)
    chunks, position = {}, 8
    while position < len(data):
        length, kind = struct.unpack_from(">I4s", data, position)
        chunks.setdefault(kind, bytearray()).extend(data[position + 8:position + 8 + length])
        position += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", bytes(chunks[b"IHDR"]))
    if (depth, colour, interlace) != (8, 6, 0):
        raise ValueError("%s is not a non-interlaced 8-bit RGBA PNG" % path)
    raw, stride = zlib.decompress(bytes(chunks[b"IDAT"])), 4 * width
    pixels, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        previous = _unfilter(raw[start], raw[start + 1:start + 1 + stride], previous, 4)
        pixels.extend(previous[i + 3] << 24 | previous[i] << 16 | previous[i + 1] << 8 | previous[i + 2]
                      for i in range(0, stride, 4))
    return Picture(width, height, pixels)


def write_png(picture, path):
    """An 8-bit RGB PNG of the picture."""
    rows = bytearray()
    for y in range(picture.height):
        rows.append(0)  # no filter
        for value in picture.pixels[y * picture.width:(y + 1) * picture.width]:
            rows += bytes((value >> 16 & 0xFF, value >> 8 & 0xFF, value & 0xFF))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", picture.width, picture.height, 8, 2, 0, 0, 0)
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                   + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))
