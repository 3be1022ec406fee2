/*
 * Turns a password into a salted PBKDF2-HMAC-SHA256 verifier string and checks an entered password
 * against such a string. The verifier carries its own iteration count and salt, so a check repeats
 * the derivation with the stored values rather than the current constants. Both directions share
 * one digest helper, which throws when OpenSSL reports failure, while a malformed verifier simply
 * counts as no match.
 */
#include "framework/fonts/exfont_password.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <QStringList>

#include "platform/system/exception.h"

namespace tavex {

namespace {

// Written into each new verifier, so a change leaves existing ones usable. It must stay within the
// 1000 to 10000000 range that ExFontPasswordMatches accepts, or new verifiers would never match.
constexpr int ExFontPasswordIterations = 200000;
// Can change freely above zero, since matching takes the salt length from the stored text.
constexpr int ExFontPasswordSaltSize = 16;
// Part of the stored format: with another value, verifiers already saved would fail the length
// check in ExFontPasswordMatches.
constexpr int ExFontPasswordDigestSize = 32;
// Must not contain a dollar sign, which separates the four fields.
const char* const ExFontPasswordPrefix = "pbkdf2-sha256";

// Iterations is a parameter because matching has to use the count from the stored verifier. The
// result always has ExFontPasswordDigestSize bytes.
QByteArray ExFontPasswordDigest(const QString& Password, const QByteArray& Salt, int Iterations) {
  // The encoding is part of the result: hashing the same password in another encoding would break
  // stored verifiers with non-ASCII passwords.
  const QByteArray Text = Password.toUtf8();
  QByteArray Digest(ExFontPasswordDigestSize, '\0');
  if (PKCS5_PBKDF2_HMAC(Text.constData(), static_cast<int>(Text.size()),
                        reinterpret_cast<const unsigned char*>(Salt.constData()), static_cast<int>(Salt.size()),
                        Iterations, EVP_sha256(), ExFontPasswordDigestSize,
                        reinterpret_cast<unsigned char*>(Digest.data())) != 1)
    throw Exception(QStringLiteral("Не удалось вычислить проверочный код пароля"));
  return Digest;
}

}  // namespace

// The salt is fresh on each call, so the same password gives different verifiers; compare through
// ExFontPasswordMatches, not by string equality.
QString MakeExFontPasswordVerifier(const QString& Password) {
  // An empty password yields an empty verifier. ExFontPasswordMatches returns false for that, even
  // for an empty entry, so a caller has to treat "no password" as a separate case.
  if (Password.isEmpty()) return {};
  QByteArray Salt(ExFontPasswordSaltSize, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(Salt.data()), ExFontPasswordSaltSize) != 1)
    throw Exception(QStringLiteral("Не удалось получить случайные данные"));
  const QByteArray Digest = ExFontPasswordDigest(Password, Salt, ExFontPasswordIterations);
  // Base64 has neither a dollar sign nor a percent sign, so the fields split cleanly and cannot
  // disturb the placeholders. With the current constants the text is 13 + 6 + 24 + 44 characters
  // plus 3 separators, 90 in all.
  return QStringLiteral("%1$%2$%3$%4")
      .arg(QString::fromLatin1(ExFontPasswordPrefix))
      .arg(ExFontPasswordIterations)
      .arg(QString::fromLatin1(Salt.toBase64()), QString::fromLatin1(Digest.toBase64()));
}

// Returns false for text that is not a well-formed verifier, but still throws if the derivation
// itself fails.
bool ExFontPasswordMatches(const QString& Stored, const QString& Entry) {
  const QStringList Parts = Stored.split(u'$');
  if (Parts.size() != 4 || Parts[0] != QLatin1String(ExFontPasswordPrefix)) return false;
  bool Ok = false;
  // Text that is not a number or does not fit an int clears Ok.
  const int Iterations = Parts[1].toInt(&Ok);
  // Bounded, so a crafted file cannot make a check run for hours.
  if (!Ok || Iterations < 1000 || Iterations > 10000000) return false;
  // fromBase64 skips invalid characters by default instead of failing, so damaged text shows up
  // only through the size checks below.
  const QByteArray Salt = QByteArray::fromBase64(Parts[2].toLatin1());
  const QByteArray Expected = QByteArray::fromBase64(Parts[3].toLatin1());
  if (Salt.isEmpty() || Expected.size() != ExFontPasswordDigestSize) return false;
  const QByteArray Digest = ExFontPasswordDigest(Entry, Salt, Iterations);
  // Compares in time that does not depend on where the bytes differ. Both buffers hold 32 bytes
  // here, which the size check on Expected ensures.
  return CRYPTO_memcmp(Digest.constData(), Expected.constData(), ExFontPasswordDigestSize) == 0;
}

}  // namespace tavex
