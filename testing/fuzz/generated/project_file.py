#!/usr/bin/env python3
"""Large inputs of the project_file target, written into OUTDIR: a layer of
20,000 fields (each name was checked by a scan of the earlier ones), and a
layer of 1,000 fields with 10,000 features without values (each feature held
a slot for every field). usage: project_file.py OUTDIR"""
import json
import os
import sys


def project(layer):
    return {"format": "TavexGIS project", "version": 1, "items": [{"type": "map", "caption": "M", "layers": [layer]}]}


def main(out):
    os.makedirs(out, exist_ok=True)
    fields = {"name": "L", "seqId": 1, "fields": [{"name": "F%d" % i, "type": 3} for i in range(20000)],
              "defFields": [{"name": "D%d" % i, "type": 3} for i in range(20000)],
              "features": [{"geometry": "point", "points": [[i, i]], "values": {"f19999": i}} for i in range(2000)]}
    open(os.path.join(out, 'fields_20000'), 'w').write(json.dumps(project(fields)))
    features = {"name": "L", "seqId": 1, "fields": [{"name": "F%d" % i, "type": 3} for i in range(1000)],
                "features": [{"geometry": "point", "points": [[i, i]]} for i in range(10000)]}
    open(os.path.join(out, 'fields_1000_features_10000'), 'w').write(json.dumps(project(features)))


if __name__ == '__main__':
    main(sys.argv[1])
