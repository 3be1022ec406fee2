#!/usr/bin/env python3
"""Large inputs of the xml_exchange target, written into OUTDIR: one object
tag of 200,000 distinct attributes (the XML reader compares each attribute
with all before it: minutes), the same as namespace declarations, and a
document type declaration of 100,000 entities.
usage: xml_exchange.py OUTDIR"""
import os
import sys

GUID = "{11111111-2222-3333-4444-555555555555}"
NULL = "{00000000-0000-0000-0000-000000000000}"


def document(body):
    return '<OrvistaPowerDocument ObjectCount="1">' + body + '</OrvistaPowerDocument>'


def main(out):
    os.makedirs(out, exist_ok=True)
    head = '<PowerObject GUID="%s" TypeID="1" OwnerGUID="%s"' % (GUID, NULL)
    many = ''.join(' a%d="v"' % i for i in range(200000))
    open(os.path.join(out, 'attributes_200000'), 'w').write(document(head + many + '/>'))
    spaces = ''.join(' xmlns:n%d="u"' % i for i in range(200000))
    open(os.path.join(out, 'namespaces_200000'), 'w').write(document(head + spaces + '/>'))
    entities = ''.join('<!ENTITY e%d "v">' % i for i in range(100000))
    open(os.path.join(out, 'entities_100000'), 'w').write(
        '<?xml version="1.0"?><!DOCTYPE OrvistaPowerDocument [' + entities + ']>' + document(''))


if __name__ == '__main__':
    main(sys.argv[1])
