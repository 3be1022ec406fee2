#!/usr/bin/env python3
"""Large inputs of the xml_import target, written into OUTDIR: a protection
device (TypeID 89) of 3,000 parameters, each with the description element
the export writes beside it (the import looked each description up by a walk
over all of the device's elements: a minute and a half before any progress
in the fuzz build), and of 30,000, near what one property carries (the same
walk took minutes in every build).
usage: xml_import.py OUTDIR"""
import os
import sys

NULL = "{00000000-0000-0000-0000-000000000000}"
DEVICE = "{0E000000-0000-0000-0000-000000000001}"


def described_parameters(count):
    fields = [str(count)]
    descriptions = []
    for i in range(1, count + 1):
        # key, name, only a value, value type, values, used, disabled, value
        fields += [str(i), "P%d" % i, "0", "0", "", "-1", "0", str(i)]
        descriptions.append(
            "<Дополнительные_параметры.%d.Код_типа_параметра.Описание>Параметр %d"
            "</Дополнительные_параметры.%d.Код_типа_параметра.Описание>" % (i, i, i))
    return ('<OrvistaPowerDocument ObjectCount="1"><PowerObject GUID="%s" Name="МТЗ" TypeID="89" OwnerGUID="%s">'
            "<Код_типа_УРЗА>1</Код_типа_УРЗА><Код_типа_УРЗА.Описание>МТЗ</Код_типа_УРЗА.Описание>"
            "<Дополнительные_параметры>%s</Дополнительные_параметры>%s</PowerObject></OrvistaPowerDocument>"
            % (DEVICE, NULL, "\t".join(fields), "".join(descriptions)))


def main(out):
    os.makedirs(out, exist_ok=True)
    for count in (3000, 30000):
        name = "protection_device_%d_described_parameters.xml" % count
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            f.write(described_parameters(count))


if __name__ == "__main__":
    main(sys.argv[1])
