#!/usr/bin/env python3
"""Large inputs of the project_file target, written into OUTDIR: a layer of
20,000 fields (each name was checked by a scan of the earlier ones; each
field was a JSON object of its own when read and written), the same with
20,000 figure fields and 2,000 features, a layer of 1,000 fields with 10,000
features without values (each feature held a slot for every field), and maps
of 20,000 layers, side by side and in one group (each layer's number was
looked for among all layers before it), a project of 20,000 properties (each
name looked for among the earlier ones), and 3,000 layers naming the last of
3,000 database interfaces (each looked for among all of them).
usage: project_file.py OUTDIR"""
import json
import os
import sys


def project(layer):
    return {"format": "TavexGIS project", "version": 1, "items": [{"type": "map", "caption": "M", "layers": [layer]}]}


def map_of(layers):
    return {"format": "TavexGIS project", "version": 1, "items": [{"type": "map", "caption": "M", "layers": layers}]}


def main(out):
    os.makedirs(out, exist_ok=True)
    fields = {"name": "L", "seqId": 1, "fields": [{"name": "F%d" % i, "type": 3} for i in range(20000)],
              "defFields": [{"name": "D%d" % i, "type": 3} for i in range(20000)],
              "features": [{"geometry": "point", "points": [[i, i]], "values": {"f19999": i}} for i in range(2000)]}
    open(os.path.join(out, 'fields_20000'), 'w').write(json.dumps(project(fields)))
    features = {"name": "L", "seqId": 1, "fields": [{"name": "F%d" % i, "type": 3} for i in range(1000)],
                "features": [{"geometry": "point", "points": [[i, i]]} for i in range(10000)]}
    open(os.path.join(out, 'fields_1000_features_10000'), 'w').write(json.dumps(project(features)))
    plain = {"name": "L", "seqId": 1, "fields": [{"name": "F%d" % i, "type": 3} for i in range(20000)]}
    open(os.path.join(out, 'fields_20000_only'), 'w').write(json.dumps(project(plain)))
    many = [{"name": "L", "seqId": i} for i in range(20000)]
    open(os.path.join(out, 'layers_20000'), 'w').write(json.dumps(map_of(many)))
    group = [{"name": "G", "seqId": -1, "group": True, "layers": many}]
    open(os.path.join(out, 'layers_20000_in_group'), 'w').write(json.dumps(map_of(group)))
    props = {"format": "TavexGIS project", "version": 1,
             "properties": [{"name": "P%d" % i, "value": i} for i in range(20000)]}
    open(os.path.join(out, 'properties_20000'), 'w').write(json.dumps(props))
    linked = map_of([{"name": "L", "seqId": i, "dbInterface": "D2999"} for i in range(3000)])
    linked["dbInterfaces"] = [{"caption": "D%d" % i} for i in range(3000)]
    open(os.path.join(out, 'interfaces_3000_layers_3000'), 'w').write(json.dumps(linked))


if __name__ == '__main__':
    main(sys.argv[1])
