/*
 * Holds a Python script that writes binary ex-font files and item records and reads files back as
 * JSON, choosing the job from its first command-line argument. On the writing side, font builds
 * the body, calls item for each occupied slot, and item goes down through state to figures. The
 * same version number is passed all the way, and it decides which fields exist and how wide they
 * are. On the reading side, parse follows the same nesting through rstate and rfigures, but knows
 * only the newest layout, so it needs a file version of at least 3 and version 15 items.
 */
#pragma once
// A second reading of the ex-font file format, written with python3's struct
// module only: it makes files in the older forms (header 1.0, file versions
// 2 to 4, item records of versions 1 to 15) and parses files written here.

namespace tavex::exfont_test {

// Indentation and UTF-8 Cyrillic text must survive edits, and the script must not contain the raw
// string's closing delimiter. Header text fills bytes 0 to 53, then come size at 54, version at
// 58, checksum at 62 and the body at 66. The checksum adds whole little-endian words from 66
// modulo 2^32, ignoring 1 to 3 trailing bytes. Slot 33 sets bit 1 of mask word 1, so slots must
// stay below 256. For slots 1 and 3, file version 3 writes four presence bytes, 0, 1, 0, 1, with
// an item after each 1; version 2 writes just the two items.
inline constexpr const char* OracleSource = R"PY(
import json, struct, sys

class W:
    def __init__(s): s.b = bytearray()
    def u8(s, v): s.b += struct.pack('<B', v)
    def i16(s, v): s.b += struct.pack('<h', v)
    def u16(s, v): s.b += struct.pack('<H', v)
    def i32(s, v): s.b += struct.pack('<i', v)
    def u32(s, v): s.b += struct.pack('<I', v)
    def f32(s, v): s.b += struct.pack('<f', v)
    def f64(s, v): s.b += struct.pack('<d', v)
    def st(s, t):
        e = t.encode('cp1251'); s.i32(len(e)); s.b += e

def pt(w, v, x, y):
    if v >= 10: w.f32(x); w.f32(y)
    else: w.i16(x); w.i16(y)

def figures(w, v):
    w.u8(0); w.i32(5)
    def head(kind):
        w.u8(kind); w.u8(1); w.u32(0x00112233)
        if v >= 7: w.f32(3.0)
        else: w.u8(3)
    head(7); pt(w, v, 3, -4)
    if v >= 10: w.f32(5)
    else: w.i16(5)
    head(12); pt(w, v, 1, 2)
    if v >= 15: w.u16(0xC0)
    else: w.u8(0xC0)
    w.i32(10); w.u8(1); w.st('Arial')
    if v >= 4: w.u8(204)
    head(15); pt(w, v, 10, 5); pt(w, v, 2, 8); w.i32(3); w.u8(0); w.st(''); w.st('')
    if v >= 4: w.u8(204)
    if v >= 14: w.u8(1)
    head(13); pt(w, v, 0, 0)
    if v >= 8: w.f64(2.0); w.u8(0)
    else: w.u8(0)
    head(9); pt(w, v, 0, 0)
    if v >= 10: w.f32(10)
    else: w.f64(10)
    pt(w, v, 10, 0); pt(w, v, 0, 10)

def state(w, v, t):
    w.st('С1')
    if v >= 9: w.i16(0)
    if t == 1:
        figures(w, v)
    elif t == 2:
        w.i16(0); w.u8(1); w.i32(0)
        w.i16(40); figures(w, v)
        w.i16(0); w.u8(1); w.i32(0)
        w.u8(1); w.i16(7)
        if v >= 12: w.u8(1)
        if v >= 13: w.u8(1)
    else:
        figures(w, v); w.i16(30); w.i16(25); w.i16(3); w.u8(1); w.u32(0xFF)
        if v >= 10:
            for x in (1, 2, 3, 4): w.f32(x)
        elif v >= 5:
            for x in (1, 2, 3, 4): w.i32(x)

def item(v, t):
    w = W(); w.i32(v)
    w.u8(1); w.u8(1); w.u8(1); w.u8(0)
    if v >= 6: w.i16(200)
    else: w.u8(200)
    w.st('Знак')
    if v >= 2:
        w.i32(1); w.st('Красный'); w.i32(0)
    if v >= 3:
        w.u8(1)
        for x in (1, 2, 3, 4):
            if v >= 10: w.f32(x)
            else: w.i32(x)
        w.f64(2.5)
    if v >= 11:
        w.i32(2)
        for sc in (1.0, 0.5):
            w.f64(sc); state(w, v, t)
    else:
        state(w, v, t)
    return bytes(w.b)

HEADERS = {2: b'Extended Graphics Font File - 2.0, (c) TavexSoft, 2003',
           1: b'Extended Graphics Font File - 1.0, (c) Velmorast, 1997'}

def checksum(data):
    s = 0
    for i in range(66, len(data) - 3, 4): s = (s + struct.unpack_from('<I', data, i)[0]) & 0xFFFFFFFF
    return s

def font(fv, header, t, slots, itemv):
    body = W(); body.i32(t)
    for text, n in (('Шрифт', 128), ('(c)', 32), ('Автор', 64)):
        e = text.encode('cp1251'); body.b += e + b'\0' * (n - len(e))
    body.u8(13); body.u8(12); body.u16(2026)
    mask = [0] * 8
    for i in slots: mask[i // 32] |= 1 << (i % 32)
    last = max(slots) if slots else 0
    if fv >= 3: body.i32(last)
    else: body.u8(last)
    for m in mask: body.u32(m)
    body.i32(0)
    if fv >= 3:
        n = last + 1 if slots else 0
        body.i32(n)
        for i in range(n):
            body.u8(1 if i in slots else 0)
            if i in slots: body.b += item(itemv, t)
    else:
        for i in sorted(slots): body.b += item(itemv, t)
    if fv >= 2: body.st('пароль')
    data = bytearray(HEADERS[header] + struct.pack('<iiI', 0, fv, 0) + body.b)
    struct.pack_into('<i', data, 54, len(data))
    struct.pack_into('<I', data, 62, checksum(data))
    return bytes(data)

class R:
    def __init__(s, b, p=0): s.b = b; s.p = p
    def take(s, f):
        n = struct.calcsize('<' + f)
        if s.p + n > len(s.b): raise ValueError('short at %d' % s.p)
        v = struct.unpack_from('<' + f, s.b, s.p); s.p += n
        return v[0] if len(v) == 1 else v
    def st(s):
        n = s.take('i')
        if n < 0 or s.p + n > len(s.b): raise ValueError('bad string')
        t = s.b[s.p:s.p + n].decode('cp1251'); s.p += n
        return t

def rfigures(r):
    r.take('B'); n = r.take('i'); kinds = []
    for _ in range(max(n, 0)):
        k = r.take('B'); r.take('B'); r.take('I'); r.take('f'); kinds.append(k)
        if k in (0, 14): r.take('ff')
        elif k in (1, 5, 6): r.take('ffff')
        elif k in (2, 3, 4, 16):
            c = r.take('i'); [r.take('ff') for _ in range(c)]
        elif k in (7, 8): r.take('fff')
        elif k in (9, 10, 11): r.take('fff'); r.take('ffff')
        elif k == 12: r.take('ffHiB'); r.st(); r.take('B')
        elif k == 15: r.take('ffffiB'); r.st(); r.st(); r.take('BB')
        elif k == 13:
            r.take('ffd'); pk = r.take('B')
            n = {1: lambda: r.take('i'), 2: lambda: r.take('i') - 4, 3: lambda: r.take('q')}.get(pk, lambda: 0)()
            if n < 0 or r.p + n > len(r.b): raise ValueError('bad picture')
            r.p += n
    return kinds

def rstate(r, t):
    d = r.st(); r.take('h')
    if t == 1: return {'desc': d, 'lists': [rfigures(r)]}
    if t == 2:
        r.take('h'); b = rfigures(r); r.take('h'); p = rfigures(r); r.take('h'); e = rfigures(r); r.take('BhBB')
        return {'desc': d, 'lists': [b, p, e]}
    f = rfigures(r); r.take('hhhBI'); r.take('ffff')
    return {'desc': d, 'lists': [f]}

def parse(data):
    out = {'header': data[:54].decode('ascii'), 'size': struct.unpack_from('<i', data, 54)[0],
           'version': struct.unpack_from('<i', data, 58)[0],
           'checksum_ok': struct.unpack_from('<I', data, 62)[0] == checksum(data), 'length': len(data)}
    r = R(data, 66); t = r.take('i'); out['type'] = t
    out['description'] = data[70:198].split(b'\0')[0].decode('cp1251')
    r.p = 66 + 232; out['symbol_number'] = r.take('i'); out['mask'] = [r.take('I') for _ in range(8)]; r.take('i')
    n = r.take('i'); items = []
    for _ in range(n):
        if not r.take('B'): items.append(None); continue
        v = r.take('i'); caps = r.take('BBBBh'); d = r.st()
        cn = [r.st() for _ in range(r.take('i'))]; kn = [r.st() for _ in range(r.take('i'))]
        r.take('B'); r.take('ffff'); r.take('d')
        scales = []
        for _ in range(r.take('i')):
            sc = r.take('d'); scales.append({'scale': sc, 'states': [rstate(r, t) for _ in range(caps[2])]})
        items.append({'version': v, 'state_number': caps[2], 'exist': caps[0], 'desc': d, 'colors': cn, 'scales': scales})
    out['items'] = items; out['password'] = r.st(); out['end'] = r.p == len(data)
    return out

cmd = sys.argv[1]
if cmd == 'items':
    print(json.dumps({'%d,%d' % (t, v): item(v, t).hex() for t in (1, 2, 4) for v in range(1, 16)}))
elif cmd == 'item':
    sys.stdout.buffer.write(item(int(sys.argv[2]), int(sys.argv[3])))
elif cmd == 'font':
    fv, header, t = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    slots = [int(x) for x in sys.argv[5].split(',') if x]
    sys.stdout.buffer.write(font(fv, header, t, slots, int(sys.argv[6])))
elif cmd == 'parse':
    print(json.dumps(parse(open(sys.argv[2], 'rb').read())))
)PY";

}  // namespace tavex::exfont_test
