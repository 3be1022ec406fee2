// The interface ids the object model gives itself: read from the table's
// own text, so that an id added to any block is checked without a list to
// keep in step.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "objects/typelib/interfaces.h"
#include "objects/typelib/own_iids.h"

namespace tavex {
namespace {

// The table beside this source, or found from the working folder upwards
// (the build folders sit inside the checkout).
QString OwnIIDsPath() {
  const QString relative = QStringLiteral("objects/typelib/own_iids.h");
  const QString besideSource =
      QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + QStringLiteral("/../typelib/own_iids.h");
  if (QFileInfo::exists(besideSource)) return besideSource;
  for (QDir dir = QDir::current();; ) {
    if (QFileInfo::exists(dir.filePath(relative))) return dir.filePath(relative);
    if (!dir.cdUp()) return QString();
  }
}

QStringList OwnIIDTexts() {
  QFile file(OwnIIDsPath());
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList ids;
  const QRegularExpression literal(QStringLiteral("\"(\\{[0-9A-Fa-f-]{36}\\})\"_guid"));
  for (auto m = literal.globalMatch(QString::fromUtf8(file.readAll())); m.hasNext();) ids << m.next().captured(1);
  return ids;
}

TEST(OwnInterfaceIDs, AreDistinctAndTheirClassIDsClashWithNoInterface) {
  const QStringList texts = OwnIIDTexts();
  ASSERT_FALSE(texts.isEmpty()) << "own_iids.h not found or without ids";
  EXPECT_TRUE(texts.contains(GUIDToString(own_iids::IID_IPowerCableSegment)));
  const QRegularExpression series(QStringLiteral("^\\{7A5E0[0-9A-F]{3}-5C1D-4E0B-9A51-3D2C6B0F1A00\\}$"),
                                  QRegularExpression::CaseInsensitiveOption);
  QSet<QString> interfaces;
  for (const QString& text : texts) {
    EXPECT_TRUE(series.match(text).hasMatch()) << text.toStdString() << " is outside the series";
    EXPECT_FALSE(interfaces.contains(text.toUpper())) << text.toStdString() << " is given twice";
    interfaces.insert(text.toUpper());
  }
  // A class id is its interface's id plus one in the first group: it must
  // not be another interface's id.
  for (const QString& text : texts) {
    const QString classID = GUIDToString(CoClassID(StringToGUID(text))).toUpper();
    EXPECT_FALSE(interfaces.contains(classID)) << "the class of " << text.toStdString() << " has the id of another interface";
  }
}

}  // namespace
}  // namespace tavex
