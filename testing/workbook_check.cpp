#include "testing/workbook_check.h"

#include <QJsonDocument>
#include <QProcess>

#include <stdexcept>

namespace tavex::testing {

QJsonObject ReadWorkbook(const QString& xlsxFile) {
  QProcess p;
  // Debian's own Python, which has python3-openpyxl.
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(TAVEX_WORKBOOK_CHECK_SCRIPT), xlsxFile});
  // No deadline of its own: on a loaded machine the checker can take minutes,
  // and a hang is caught by the test run's per-entry timeout.
  if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw std::runtime_error("workbook checker failed on " + xlsxFile.toStdString() + ": " +
                             p.readAllStandardError().toStdString());
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &error);
  if (!doc.isObject()) throw std::runtime_error("workbook checker gave no JSON: " + error.errorString().toStdString());
  return doc.object();
}

}  // namespace tavex::testing
