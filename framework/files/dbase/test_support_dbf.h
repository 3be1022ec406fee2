#pragma once
// Test fixtures written by a peer: python3-dbf makes dBase III tables in a
// given code page, so the reader is checked against files it did not write.

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <QStringList>

#include "testing/peer_tools.h"

namespace tavex::testing {

// Debian's interpreter: the one python3-dbf is installed for.
inline QString DebianPython() { return QStringLiteral("/usr/bin/python3"); }

inline bool HavePythonDbf() {
  return RunPeer(DebianPython(), {QStringLiteral("-c"), QStringLiteral("import dbf")}).Ok();
}

// Writes a dBase III table: Fields as python3-dbf takes them ("CODE C(13); NAME
// C(40)"), Rows of texts in field order, CodePage such as "cp866".
inline TPeerResult WriteDbfWithPython(const QString& Path, const QString& Fields, const QList<QStringList>& Rows,
                                      const QString& CodePage = QStringLiteral("cp866")) {
  QJsonArray rows;
  for (const QStringList& r : Rows) rows.append(QJsonArray::fromStringList(r));
  const QString script = QStringLiteral(
      "import sys, json, warnings\n"
      "warnings.simplefilter('ignore')\n"
      "import dbf\n"
      "path, fields, cp = sys.argv[1], sys.argv[2], sys.argv[3]\n"
      "t = dbf.Table(path, fields, dbf_type='db3', codepage=cp)\n"
      "t.open(dbf.READ_WRITE)\n"
      "for r in json.load(sys.stdin):\n"
      "    t.append(tuple(r))\n"
      "t.close()\n");
  return RunPeer(DebianPython(), {QStringLiteral("-W"), QStringLiteral("ignore"), QStringLiteral("-c"), script, Path, Fields, CodePage},
                 QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

}  // namespace tavex::testing

#define TAVEX_REQUIRE_PYTHON_DBF() \
  TAVEX_REQUIRE_PEER_WHEN(::tavex::testing::HavePythonDbf(), "the Python dbf module", "python3-dbf")
