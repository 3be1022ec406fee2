#!/usr/bin/env python3
"""Large inputs of the compound_file target, written into OUTDIR: a
compound file (version 4) whose storages nest 200,000 deep (freeing the
tree once ran out of stack). usage: compound_file.py OUTDIR"""
import os
import struct
import sys

SECT = 4096
ENDOFCHAIN, FREESECT, FATSECT, NOSTREAM = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF


def entry(name, typ, child=NOSTREAM):
    n = (name + '\0').encode('utf-16-le')
    e = n.ljust(64, b'\0') + struct.pack('<HBB', len(n), typ, 1) + struct.pack('<III', NOSTREAM, NOSTREAM, child)
    e += b'\0' * 16 + struct.pack('<I', 0) + b'\0' * 16 + struct.pack('<IQ', ENDOFCHAIN, 0)
    return e


def nested_storages(n):
    ents = [entry('Root Entry', 5, child=1 if n else NOSTREAM)]
    ents += [entry('S', 1, child=i + 1 if i < n else NOSTREAM) for i in range(1, n + 1)]
    per = SECT // 128
    dir_sectors = (len(ents) + per - 1) // per
    dir_bytes = b''.join(ents).ljust(dir_sectors * SECT, b'\0')
    fat_per = SECT // 4
    fat_sectors = 1
    while (dir_sectors + fat_sectors + fat_per - 1) // fat_per > fat_sectors:
        fat_sectors += 1
    assert fat_sectors <= 109
    fat = [s + 1 if s + 1 < dir_sectors else ENDOFCHAIN for s in range(dir_sectors)]
    fat += [FATSECT] * fat_sectors
    fat += [FREESECT] * (fat_sectors * fat_per - len(fat))
    hdr = bytes.fromhex('D0CF11E0A1B11AE1') + b'\0' * 16 + struct.pack('<HHHHH', 0x3E, 4, 0xFFFE, 12, 6)
    hdr += b'\0' * 6 + struct.pack('<IIIIIIIII', dir_sectors, fat_sectors, 0, 0, 4096, ENDOFCHAIN, 0, ENDOFCHAIN, 0)
    hdr += struct.pack('<109I', *([dir_sectors + k for k in range(fat_sectors)] + [FREESECT] * (109 - fat_sectors)))
    return hdr.ljust(SECT, b'\0') + dir_bytes + struct.pack('<%dI' % len(fat), *fat)


def main(out):
    os.makedirs(out, exist_ok=True)
    open(os.path.join(out, 'storages_nested_200000_deep'), 'wb').write(nested_storages(200000))


if __name__ == '__main__':
    main(sys.argv[1])
