#!/usr/bin/python3
"""Reads a workbook (.xlsx) with openpyxl and prints what the tests check as
JSON: per sheet its cells (value, cached value (dates as ISO texts), font, fill, alignment, number
format, borders), merges, column widths, row heights and row outline levels; and the names."""
import datetime
import json
import sys

import openpyxl


def colour(c):
    if c is None or c.type != "rgb" or not isinstance(c.rgb, str):
        return None
    return c.rgb[-6:].upper()


def plain(v):
    """Numbers and texts as they are, dates as ISO texts, anything else None."""
    if isinstance(v, (datetime.date, datetime.datetime)):
        return v.isoformat()
    return v if isinstance(v, (int, float, str)) else None


def side(s):
    return s.style if s is not None and s.style else None


def main(path):
    book = openpyxl.load_workbook(path)
    cached = openpyxl.load_workbook(path, data_only=True)
    out = {"sheets": [], "names": {}}
    for name in book.defined_names.definedName if hasattr(book.defined_names, "definedName") else []:
        out["names"][name.name] = name.attr_text
    for ws in book.worksheets:
        wc = cached[ws.title]
        cells = {}
        for row in ws.iter_rows():
            for c in row:
                fill = c.fill.fgColor if c.fill is not None and c.fill.fill_type == "solid" else None
                border = {k: side(getattr(c.border, k)) for k in ("left", "right", "top", "bottom")}
                if c.value is None and fill is None and not c.font.b and not any(border.values()):
                    continue
                cells[c.coordinate] = {
                    "value": plain(c.value),
                    "cached": plain(wc[c.coordinate].value),
                    "type": c.data_type,
                    "bold": bool(c.font.b),
                    "italic": bool(c.font.i),
                    "underline": bool(c.font.u),
                    "size": c.font.sz,
                    "font": c.font.name,
                    "fill": colour(fill) if fill is not None else None,
                    "halign": c.alignment.horizontal,
                    "valign": c.alignment.vertical,
                    "wrap": bool(c.alignment.wrap_text),
                    "rotation": c.alignment.text_rotation,
                    "format": c.number_format,
                    "border": border,
                }
        out["sheets"].append({
            "name": ws.title,
            "cells": cells,
            "merges": sorted(str(r) for r in ws.merged_cells.ranges),
            "widths": {k: v.width for k, v in ws.column_dimensions.items() if v.width},
            "heights": {str(k): v.height for k, v in ws.row_dimensions.items() if v.height},
            "outline": {str(k): v.outlineLevel for k, v in ws.row_dimensions.items() if v.outlineLevel},
        })
    print(json.dumps(out, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1])
