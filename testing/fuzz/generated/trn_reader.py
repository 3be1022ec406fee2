#!/usr/bin/env python3
"""Large inputs of the trn_reader target, written into OUTDIR: compressed
files of an empty model whose body inflates to 256 MB and to 1 GB of zeros
(the reader once inflated all of it first). usage: trn_reader.py OUTDIR"""
import os
import struct
import sys
import zlib


def zeros_file(megabytes):
    # A megabyte of zeros deflated after a full flush deflates the same each
    # time: the stream is that block repeated, not a gigabyte compressed.
    z = zlib.compressobj(9, zlib.DEFLATED, -15)
    block = z.compress(bytes(1 << 20)) + z.flush(zlib.Z_FULL_FLUSH)
    end = z.flush(zlib.Z_FINISH)
    size = megabytes << 20
    adler = ((size % 65521) << 16) | 1  # zlib's checksum of that many zeros
    head = struct.pack('<Ii', 0x474E5254, 9) + b'\x01'
    return head + b'\x78\xda' + block * megabytes + end + struct.pack('>I', adler)


def main(out):
    os.makedirs(out, exist_ok=True)
    open(os.path.join(out, 'compressed_body_256MB_of_zeros.trn'), 'wb').write(zeros_file(256))
    open(os.path.join(out, 'compressed_body_1GB_of_zeros.trn'), 'wb').write(zeros_file(1024))


if __name__ == '__main__':
    main(sys.argv[1])
