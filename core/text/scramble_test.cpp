#include "core/text/scramble.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>

#include "platform/system/environment.h"

namespace tavex {
namespace {

TEST(Scramble, RoundTripsAndHidesTheText) {
  const QString texts[] = {QStringLiteral("secret"), QStringLiteral("Пароль-123 ☃"), QStringLiteral(" "),
                           QString(1000, QLatin1Char('x'))};
  for (const QString& text : texts) {
    const QString stored = ScrambleString(text);
    EXPECT_FALSE(stored.contains(text)) << text.toStdString();
    EXPECT_TRUE(stored.startsWith(QLatin1String("TXS1:")));
    EXPECT_EQ(UnscrambleString(stored), text);
    // A fresh nonce each time: the same password does not give the same text.
    EXPECT_NE(ScrambleString(text), stored);
  }
  EXPECT_EQ(ScrambleString(QString()), QString());
  EXPECT_EQ(UnscrambleString(QString()), QString());

  // The key is private to the user.
  const QFileInfo key(DataFolder() + QStringLiteral("/TavexSoft/Keys/scramble.key"));
  ASSERT_TRUE(key.exists());
  EXPECT_EQ(key.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
  EXPECT_EQ(key.size(), 32);
}

TEST(Scramble, ChangedOrForeignTextGivesNothing) {
  const QString stored = ScrambleString(QStringLiteral("secret"));
  const QByteArray bytes = QByteArray::fromBase64(stored.mid(5).toLatin1());
  // Any changed byte (nonce, text or tag) is noticed.
  for (int i = 0; i < bytes.size(); ++i) {
    QByteArray changed = bytes;
    changed[i] = static_cast<char>(changed[i] ^ 0x01);
    EXPECT_EQ(UnscrambleString(QStringLiteral("TXS1:") + QString::fromLatin1(changed.toBase64())), QString()) << i;
  }
  EXPECT_EQ(UnscrambleString(QStringLiteral("secret")), QString());
  EXPECT_EQ(UnscrambleString(QStringLiteral("TXS1:AAAA")), QString());
  EXPECT_EQ(UnscrambleString(QStringLiteral("TXS1:!!!not base64")), QString());
}

// The key's folder cannot be made (a file stands where it goes): storing a
// password is refused with the reason, never written as an empty text.
TEST(Scramble, NoKeyRaisesInsteadOfGivingAnEmptyText) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile blocker(dir.filePath(QStringLiteral("TavexSoft")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QByteArray old = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
  QString message;
  try {
    ScrambleString(QStringLiteral("secret"));
  } catch (const EScrambleError& e) {
    message = e.Message();
  }
  EXPECT_EQ(ScrambleString(QString()), QString()) << "the empty text needs no key";
  qputenv("XDG_DATA_HOME", old);
  EXPECT_TRUE(message.startsWith(QStringLiteral("Не удалось зашифровать пароль"))) << message.toStdString();
  EXPECT_TRUE(message.contains(dir.filePath(QStringLiteral("TavexSoft/Keys")))) << message.toStdString();
  // With the key back, all is as before.
  EXPECT_EQ(UnscrambleString(ScrambleString(QStringLiteral("secret"))), QStringLiteral("secret"));
}

}  // namespace
}  // namespace tavex
