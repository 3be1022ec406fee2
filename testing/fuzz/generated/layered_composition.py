#!/usr/bin/env python3
"""Large inputs of the layered_composition target, written into OUTDIR:
folders nested 4,000 deep (past the limit of nesting; each level once cost a
walk of the whole tree, and the walks ran out of stack) and 10,000 folders
side by side, with and without captions (once a quadratic load, then
seconds of allocations per folder). usage: layered_composition.py OUTDIR"""
import os
import struct
import sys

# The embedded binary property stream of the seed one_empty_page.
HEAD = bytes.fromhex('03c070770b17d711a13a0050bf5a903a')
FOLDER = bytes.fromhex('db66e8d63cfaa04aa52d9ad7a3d8f64f')


def name(n):
    b = n.encode('ascii')
    return bytes([len(b)]) + b


def d(n, items):
    body = struct.pack('<I', len(items)) + b''.join(items)
    return b'\x03' + name(n) + struct.pack('<I', len(body)) + body


def i32(n, v):
    return b'\x05' + name(n) + struct.pack('<i', v)


def guid(n, g):
    return b'\x0e' + name(n) + g


def s(n, v):
    b = v.encode('cp1251')
    return b'\x07' + name(n) + bytes([len(b)]) + b


def b(n, v):
    return b'\x09' + name(n) + bytes([1 if v else 0])


def document(layers):
    std = d('StandardScales', [i32('Count', 1), i32('KeyIndex_0', 1)])
    root = d('Root', [s('Author', 'root'), std, i32('FCurSeqID', 2), layers])
    body = struct.pack('<I', 1) + root
    return HEAD + struct.pack('<I', len(body)) + body


def nested(n):
    # Built from the inside out without copying: each folder's directory
    # holds its class and count, then the folder inside it.
    leaf = d('Layer_0', [guid('LayerClassID', FOLDER), i32('LayerCount', 0)])
    fixed = guid('LayerClassID', FOLDER) + i32('LayerCount', 1)
    head = b'\x03' + name('Layer_0')
    sizes = []
    inner_len = len(leaf)
    for _ in range(n - 1):
        body_len = 4 + len(fixed) + inner_len
        sizes.append(body_len)
        inner_len = len(head) + 4 + body_len
    parts = [head + struct.pack('<II', body_len, 3) + fixed for body_len in reversed(sizes)]
    parts.append(leaf)
    inner = b''.join(parts)
    pre = [s('Caption', 'Папка'), i32('SeqID', 1), b('Projected', True), i32('LayerCount', 1)]
    lbody = struct.pack('<I', len(pre) + 1) + b''.join(pre) + inner
    return document(b'\x03' + name('Layers') + struct.pack('<I', len(lbody)) + lbody)


def flat(n, caption=None):
    own = [s('Caption', caption)] if caption else []
    items = [d('Layer_%d' % k, [guid('LayerClassID', FOLDER)] + own + [i32('LayerCount', 0)]) for k in range(n)]
    pre = [s('Caption', 'Папка'), i32('SeqID', 1), b('Projected', True), i32('LayerCount', n)]
    return document(d('Layers', pre + items))


def main(out):
    os.makedirs(out, exist_ok=True)
    open(os.path.join(out, 'folders_nested_4000_deep'), 'wb').write(nested(4000))
    open(os.path.join(out, 'folders_10000_side_by_side'), 'wb').write(flat(10000))
    # Each with a caption of its own: a string read and written per folder.
    open(os.path.join(out, 'folders_10000_side_by_side_with_captions'), 'wb').write(flat(10000, 'F'))


if __name__ == '__main__':
    main(sys.argv[1])
