#!/usr/bin/env python3
"""Large and slow inputs of the dxf_reader target, written into OUTDIR:
files of many entities, layers or hatch edges that the reader and the
drawing once took seconds over, and texts whose glyphs, squeezed across
and stretched along, are filled as outlines when drawn at 800 x 600 (the
target's window with unequal scales). usage: dxf_reader.py OUTDIR"""
import math
import os
import sys


def kv(*a):
    return ''.join('%s\n%s\n' % (a[i], a[i + 1]) for i in range(0, len(a), 2))


def entities(body):
    return kv(0, 'SECTION', 2, 'ENTITIES') + body + kv(0, 'ENDSEC', 0, 'EOF')


def nested(payload, fan, levels, name='L', insert_layer=0, before=''):
    """Block P holds the payload; blocks <name>1..<name>n each insert the one
    before FAN times (scale 0.25, a grid 4 wide); model space inserts the last."""
    s = kv(0, 'SECTION', 2, 'BLOCKS') + before + kv(0, 'BLOCK', 8, 0, 2, 'P', 70, 0, 10, 0, 20, 0)
    s += payload + kv(0, 'ENDBLK')
    last = 'P'
    for level in range(1, levels + 1):
        block = '%s%d' % (name, level)
        s += kv(0, 'BLOCK', 8, 0, 2, block, 70, 0, 10, 0, 20, 0)
        for k in range(fan):
            s += kv(0, 'INSERT', 8, insert_layer, 2, last, 10, k % 4, 20, k // 4, 41, 0.25, 42, 0.25)
        s += kv(0, 'ENDBLK')
        last = block
    return s + kv(0, 'ENDSEC', 0, 'SECTION', 2, 'ENTITIES', 0, 'INSERT', 8, 0, 2, last, 10, 0, 20, 0,
                  0, 'ENDSEC', 0, 'EOF')


def hatch(edges, arcs=False):
    s = [kv(0, 'HATCH', 8, 0, 10, 0, 20, 0, 30, 0, 2, 'SOLID', 70, 1, 71, 0, 91, 1, 92, 1, 93, edges)]
    for i in range(edges):
        if arcs:
            s.append(kv(72, 2, 10, i % 7, 20, i % 5, 40, 1 + i % 3, 50, 0, 51, 270, 73, 1))
        else:
            s.append(kv(72, 1, 10, i % 2 + 0.0, 20, (i // 2) % 2, 11, (i + 1) % 2, 21, ((i + 1) // 2) % 2))
    return ''.join(s) + kv(97, 0, 75, 0, 76, 1, 98, 0)


def text(height, value):
    return kv(0, 'TEXT', 8, 0, 10, 0, 20, 0, 40, height, 1, value)


def text_block(inserts):
    """A text of a thousand A one unit high (600 x 1) in a block, inserted as given."""
    s = kv(0, 'SECTION', 2, 'BLOCKS', 0, 'BLOCK', 8, 0, 2, 'T', 70, 0, 10, 0, 20, 0) + text(1, 'A' * 1000)
    s += kv(0, 'ENDBLK', 0, 'ENDSEC', 0, 'SECTION', 2, 'ENTITIES')
    for extra in inserts:
        s += kv(0, 'INSERT', 8, 0, 2, 'T', 10, 0, 20, 0, *extra)
    return s + kv(0, 'ENDSEC', 0, 'EOF')


def mtext(height, value, chunk=80):
    """An MTEXT: its text in chunks (group 3), the last one in group 1."""
    chunks = [value[i:i + chunk] for i in range(0, len(value), chunk)] or ['']
    s = kv(0, 'MTEXT', 8, 0, 10, 0, 20, 0, 40, height, 41, 0)
    for c in chunks[:-1]:
        s += kv(3, c)
    return s + kv(1, chunks[-1])


def inputs():
    v = {}
    # Read: entities the reader drops, layers it looks up.
    v['80000_empty_lwpolylines'] = entities(kv(0, 'LWPOLYLINE') * 80000)
    v['points_on_20000_layers'] = entities(''.join(kv(0, 'POINT', 8, 'L%d' % i, 10, i, 20, 0) for i in range(20000)))
    layers = kv(0, 'BLOCK', 8, 0, 2, 'U', 70, 0, 10, 0, 20, 0)
    layers += ''.join(kv(0, 'POINT', 8, 'L%d' % i, 10, 0, 20, 0) for i in range(5000)) + kv(0, 'ENDBLK')
    v['point_on_the_last_of_5000_layers_inserted_65536_times'] = nested(
        kv(0, 'POINT', 8, 'L4999', 10, 0, 20, 0), 16, 4, name='N', insert_layer='L4999', before=layers)
    # Drawn: hatches of many edges, filled.
    v['hatch_of_50000_crossing_edges'] = nested(hatch(50000), 1, 1)
    v['hatch_of_2000_arc_edges_in_nested_inserts'] = nested(hatch(2000, arcs=True), 16, 5)
    # Drawn: texts filled as outlines.
    v['text_of_1000_letters_squeezed_by_the_window'] = entities(text(1, 'A' * 1000))
    v['squeezed_text_inserted_32_times_at_one_place'] = text_block([()] * 32)
    v['squeezed_text_inserted_600_times_taller'] = text_block([(41, 1, 42, 600)])
    v['text_of_200_glyphs_in_nested_inserts'] = nested(text(1000, '@' * 200), 16, 3)
    v['text_of_2000_glyphs_inserted_16_times'] = nested(text(1000, '@' * 2000), 16, 1)
    v['long_text_a_million_high_in_nested_inserts'] = nested(text(1e6, 'W' * 2000), 16, 4)
    # Drawn: glyphs between Qt's glyph cache (64 pixels) and the old outline
    # size, which Qt filled itself, uncounted: a block of one text of 100 A
    # inserted 200 times at X scale 10 and Y scale 500 (glyphs about
    # 8 x 600 pixels), and 200 such texts in model space.
    letters = kv(0, 'SECTION', 2, 'BLOCKS', 0, 'BLOCK', 8, 0, 2, 'T', 70, 0, 10, 0, 20, 0) + text(1, 'A' * 100)
    letters += kv(0, 'ENDBLK', 0, 'ENDSEC', 0, 'SECTION', 2, 'ENTITIES')
    for i in range(200):
        letters += kv(0, 'INSERT', 8, 0, 2, 'T', 10, i % 7, 20, 0, 41, 10, 42, 500)
    v['text_of_100_letters_inserted_200_times_at_scales_10_and_500'] = letters + kv(0, 'ENDSEC', 0, 'EOF')
    v['200_texts_of_100_letters_squeezed_by_the_window'] = entities(
        ''.join(kv(0, 'TEXT', 8, 0, 10, i % 13, 20, 0, 40, 1, 1, 'A' * 100) for i in range(200)))
    # Drawn: an MTEXT of 30,000 glyphs squeezed by the window, whose outline
    # as one path took hundreds of megabytes and seconds in one step.
    v['mtext_of_30000_ideographs_squeezed_by_the_window'] = entities(mtext(1, '\u9f98' * 30000))
    # Drawn: many small things, each a call of the painter (300,000 lines of
    # a pixel took 1.4 s within the limit), and 15,000 one-glyph texts,
    # squeezed into outlines by the window or not.
    v['300000_tiny_lines'] = entities(''.join(
        kv(0, 'LINE', 8, 0, 10, i % 500, 20, i // 500, 11, i % 500 + 0.001, 21, i // 500) for i in range(300000)))
    v['15000_one_glyph_texts_squeezed_by_the_window'] = entities(
        ''.join(kv(0, 'TEXT', 8, 0, 10, i, 20, 0, 40, 1, 1, 'W') for i in range(15000)))
    v['15000_one_glyph_texts_on_a_grid'] = entities(
        ''.join(kv(0, 'TEXT', 8, 0, 10, i % 150, 20, i // 150, 40, 1, 1, 'W') for i in range(15000)))
    # Opened and drawn: one hatch of 600,000 edges round a circle (its
    # opening's pass over the lines, and its fill, each took seconds in one
    # step), and one of 600,000 edges crossing the view.
    n = 600000
    ring = [(100 * math.cos(2 * math.pi * i / n) * (1 + 0.01 * (i % 2)),
             100 * math.sin(2 * math.pi * i / n) * (1 + 0.01 * (i % 2))) for i in range(n)]
    v['hatch_of_600000_edges_round_a_circle'] = entities(
        kv(0, 'HATCH', 8, 0, 10, 0, 20, 0, 30, 0, 2, 'SOLID', 70, 1, 71, 0, 91, 1, 92, 1, 93, n) +
        ''.join(kv(72, 1, 10, '%.5f' % ring[i][0], 20, '%.5f' % ring[i][1], 11, '%.5f' % ring[(i + 1) % n][0],
                   21, '%.5f' % ring[(i + 1) % n][1]) for i in range(n)) + kv(97, 0, 75, 0, 76, 1, 98, 0))
    v['hatch_of_600000_crossing_edges'] = nested(hatch(600000), 1, 1)
    # Drawn: a polyline of a million vertices zigzagging across the view.
    v['lwpolyline_of_1000000_vertices'] = entities(
        kv(0, 'LWPOLYLINE', 8, 0, 90, 1000000, 70, 0) + ''.join(kv(10, i % 2, 20, (i // 2) % 2) for i in range(1000000)))
    # Drawn: a text of 15,000 letters each followed by an ideograph, whose
    # layout (a fallback font looked up at each change) took seconds before
    # a glyph was counted.
    v['text_of_15000_letters_and_ideographs_squeezed'] = entities(text(1, 'A\u9f98' * 15000))
    # Read and drawn: a text of a line of 8 MB (the reader keeps its start).
    v['text_of_a_line_of_8_MB'] = (kv(0, 'SECTION', 2, 'ENTITIES', 0, 'TEXT', 8, 0, 10, 0, 20, 0, 40, 1) + '1\n' +
                                   'A' * 8000000 + '\n' + kv(0, 'ENDSEC', 0, 'EOF'))
    # Read: splines whose points overflow a double (33 control points of
    # degree 1 at X = 1.5e308 weighted 1.5), each once cut to 262,144
    # points: 100 and the 800 a megabyte holds, and 200 as the spline
    # edges of a hatch.
    far = kv(0, 'SPLINE', 8, 0, 70, 8, 71, 1, 72, 0, 73, 33, 74, 0) + ''.join(
        kv(10, '1.5e308', 20, i % 2, 30, 0, 41, 1.5) for i in range(33))
    v['100_splines_of_points_at_1.5e308'] = entities(far * 100)
    v['800_splines_of_points_at_1.5e308'] = entities(far * 800)
    edge = kv(72, 4, 94, 1, 73, 1, 74, 0, 95, 0, 96, 33) + ''.join(
        kv(10, '1.5e308', 20, i % 2, 42, 1.5) for i in range(33))
    v['hatch_of_200_spline_edges_at_1.5e308'] = entities(
        kv(0, 'HATCH', 8, 0, 10, 0, 20, 0, 30, 0, 2, 'SOLID', 70, 1, 71, 0, 91, 1, 92, 1, 93, 200) + edge * 200 +
        kv(97, 0, 75, 0, 76, 1, 98, 0))
    # Drawn: a tilted array of a million copies of a hatch on the insert's
    # plane, each walked point by point (and its outline made) before
    # anything was counted; of 16,384 vertices, of 1,024, and a flat one.
    v['tilted_array_of_a_million_hatches_of_16384_vertices'] = tilted_hatch_array(16384)
    v['tilted_array_of_a_million_hatches_of_1024_vertices'] = tilted_hatch_array(1024)
    v['tilted_array_of_a_million_flat_hatches'] = tilted_hatch_array(1024, tilted=False)
    # Read and drawn: a polyline of 30,000 arcs on a tilted plane, once made
    # into points when read, all at once.
    v['tilted_lwpolyline_of_30000_arcs'] = entities(
        kv(0, 'LWPOLYLINE', 8, 0, 90, 30000, 70, 0) + ''.join(kv(10, i, 20, 0, 42, 1000) for i in range(30000)) +
        kv(210, 1, 220, 0, 230, 1))
    return v


def tilted_hatch_array(vertices, tilted=True):
    """A block of one solid hatch, a ring of VERTICES on the plane 1,0,1 (or
    the block's own), inserted on that plane as 1000 x 1000 copies 30 apart."""
    ring = ''.join(kv(10, '%.4f' % (10 * math.cos(2 * math.pi * i / vertices)),
                      20, '%.4f' % (10 * math.sin(2 * math.pi * i / vertices))) for i in range(vertices))
    plane = kv(210, 1, 220, 0, 230, 1)
    h = kv(0, 'HATCH', 8, 0, 10, 0, 20, 0, 30, 0) + (plane if tilted else '')
    h += kv(2, 'SOLID', 70, 1, 71, 0, 91, 1, 92, 2, 72, 0, 73, 1, 93, vertices) + ring + kv(97, 0, 75, 0, 76, 1, 98, 0)
    s = kv(0, 'SECTION', 2, 'BLOCKS', 0, 'BLOCK', 8, 0, 2, 'H', 70, 0, 10, 0, 20, 0) + h + kv(0, 'ENDBLK', 0, 'ENDSEC')
    s += kv(0, 'SECTION', 2, 'ENTITIES', 0, 'INSERT', 8, 0, 2, 'H', 10, 0, 20, 0, 70, 1000, 71, 1000, 44, 30, 45, 30)
    return s + plane + kv(0, 'ENDSEC', 0, 'EOF')


def main(out):
    os.makedirs(out, exist_ok=True)
    for name, data in inputs().items():
        with open(os.path.join(out, name), 'w', newline='\n', encoding='utf-8') as f:
            f.write(data)


if __name__ == '__main__':
    main(sys.argv[1])
