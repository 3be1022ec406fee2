#!/usr/bin/env python3
"""Large and slow inputs of the emf_to_drawing target, written into OUTDIR:
records whose conversion once took far more than their bytes were counted,
a Bezier of loops sampled into millions of points (17 s under the
sanitizers) and a text of many characters, each an entity of its own.
usage: emf_to_drawing.py OUTDIR"""
import os
import struct
import sys


def record(kind, body):
    return struct.pack('<II', kind, 8 + len(body)) + body


def metafile(*records):
    """A header of a frame of 25 mm, 100 pixels on a device of 4 a
    millimetre, 16 handles; the records; the end record."""
    head = struct.pack('<iiii', 0, 0, 99, 99) + struct.pack('<iiii', 0, 0, 2500, 2500)
    head += struct.pack('<IIII', 0x464D4520, 0x10000, 0, 0) + struct.pack('<HHIII', 16, 0, 0, 0, 0)
    head += struct.pack('<iiii', 1000, 1000, 250, 250)
    data = bytearray(record(1, head) + b''.join(records) + struct.pack('<IIIII', 14, 20, 0, 16, 20))
    struct.pack_into('<II', data, 48, len(data), len(records) + 2)
    return bytes(data)


def bezier_loops(loops):
    points = [(0, 0)] + [p for _ in range(loops) for p in ((32000, 32000), (-32000, 32000), (0, 0))]
    body = struct.pack('<iiiiI', 0, 0, 99, 99, len(points)) + b''.join(struct.pack('<hh', x, y) for x, y in points)
    return record(88, body)  # EMR_POLYBEZIER16


def text(count):
    """EXTTEXTOUTW of COUNT letters, each with its advance."""
    offset_string = 76
    offset_dx = offset_string + 2 * count + (2 * count) % 4
    emrtext = struct.pack('<iiIIIiiiiI', 80, 50, count, offset_string, 0, 0, 0, -1, -1, offset_dx)
    body = struct.pack('<iiiiIff', 40, 30, 80, 50, 1, 1.0, 1.0) + emrtext
    body += b'a\0' * count + b'\0' * ((2 * count) % 4) + struct.pack('<I', 10) * count
    return record(84, body)


def main(out):
    os.makedirs(out, exist_ok=True)
    open(os.path.join(out, 'polybezier16_of_85000_loops'), 'wb').write(metafile(bezier_loops(85000)))
    open(os.path.join(out, 'one_text_of_150000_letters'), 'wb').write(metafile(text(150000)))


if __name__ == '__main__':
    main(sys.argv[1])
