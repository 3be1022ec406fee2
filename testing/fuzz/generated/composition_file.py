#!/usr/bin/env python3
"""Large inputs of the composition_file target, written into OUTDIR: the
depot image of storages nested 200,000 deep (as compound_file.py).
usage: composition_file.py OUTDIR"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compound_file import main  # noqa: E402

if __name__ == '__main__':
    main(sys.argv[1])
