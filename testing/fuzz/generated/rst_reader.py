#!/usr/bin/env python3
"""Large inputs of the rst_reader target, written into OUTDIR: one level of
100,000 x 100,000 8-bit grey pixels, no reduced copies, in 9,604 zlib cells
that share one blob (a view of the whole once decoded every cell); one of
1,000 x 1,000 cells of one pixel each, sharing one blob (16 MB of cell
table: each cell once cost its palette copied and a picture made); one of
100 x 100 one-pixel cells whose entries each name a megabyte.
usage: rst_reader.py OUTDIR"""
import os
import struct
import sys
import zlib


def s32(v):
    return struct.pack('<i', v)


def one_level_grey(side, palette_entries, cell=1024, padding=0):
    """PADDING bytes after the shared zlib blob, which every entry names too."""
    cell = min(cell, side)
    count = (side + cell - 1) // cell
    row = (cell + 3) // 4 * 4
    blob = zlib.compress(b'\x80' * (row * cell), 9) + b'z' * padding
    head = b'TAVEXRST' + b'\0' * 8 + s32(1) + s32(side) + s32(side) + s32(5) + s32(5) + s32(0) * 4 + s32(1)
    pal = b''.join(struct.pack('<I', 0xFF000000 | (i * 0x010101)) for i in range(palette_entries))
    layer = struct.pack('<ff', float(side), float(side)) + s32(side) + s32(side) + s32(5) + s32(1)
    layer += s32(palette_entries) + s32(0) + pal
    layer += s32(cell) + s32(cell) + s32(count) + s32(count) + s32(row) + s32(row * cell) + s32(7)
    tables_end = len(head) + len(layer) + 16 * count * count
    data = head + layer + struct.pack('<qq', tables_end, len(blob)) * (count * count) + blob
    return data[:8] + struct.pack('<q', len(data)) + data[16:]


def main(out):
    os.makedirs(out, exist_ok=True)
    open(os.path.join(out, 'one_grey_level_100000x100000'), 'wb').write(one_level_grey(100000, 256))
    open(os.path.join(out, 'one_grey_level_of_1000x1000_one_pixel_cells'), 'wb').write(one_level_grey(1000, 256, 1))
    # 100 x 100 cells of one pixel, each entry naming a megabyte: a 4-byte
    # zlib stream, then bytes the decoder never reads (each cell read them all).
    open(os.path.join(out, 'one_pixel_cells_whose_entries_name_a_megabyte'), 'wb').write(
        one_level_grey(100, 256, 1, 1 << 20))


if __name__ == '__main__':
    main(sys.argv[1])
