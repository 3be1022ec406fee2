/*
 * Turns a password text into one self-contained encrypted text and back, using AES-256-GCM from
 * OpenSSL. Both directions get the key from UserKey, which makes the key file on first need.
 * Encryption fills a single buffer with nonce, ciphertext and tag, then Base64-encodes it behind
 * the prefix; decryption slices the same layout, so the size constants and the prefix define the
 * stored format. Encryption reports failure by exception, decryption by an empty text.
 */
#include "core/text/scramble.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <mutex>

#include "platform/system/environment.h"

namespace tavex {
namespace {

constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
const char kPrefix[] = "TXS1:";

QString KeyFileName() { return DataFolder() + QStringLiteral("/TavexSoft/Keys/scramble.key"); }

bool ReadKey(const QString& fileName, QByteArray& key) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // Asks for one byte more than a key holds, so an overlong file yields 33 bytes and is refused
  // instead of being cut to a valid-looking key.
  key = file.read(kKeySize + 1);
  return key.size() == kKeySize;
}

// The user's key: read, or made once and published atomically so that two
// processes never end up with different keys. Empty when it can be neither
// read nor made; Why then says what failed.
QByteArray UserKey(QString* Why = nullptr) {
  // Serialises the threads of this process, which would otherwise share one temporary file, as its
  // name differs only by process id. Other processes are handled by link() below.
  static std::mutex mutex;
  std::lock_guard<std::mutex> guard(mutex);
  const QString fileName = KeyFileName();
  auto fail = [&](const QString& reason) {
    if (Why) *Why = reason;
    return QByteArray();
  };
  QByteArray key;
  if (ReadKey(fileName, key)) return key;
  const QString folder = QFileInfo(fileName).absolutePath();
  if (!QDir().mkpath(folder)) return fail(QStringLiteral("не удалось создать папку %1").arg(folder));
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QByteArray fresh(kKeySize, Qt::Uninitialized);
  if (RAND_bytes(reinterpret_cast<unsigned char*>(fresh.data()), kKeySize) != 1)
    return fail(QStringLiteral("нет случайных данных для ключа"));
  const QByteArray tempName = QFile::encodeName(fileName + QStringLiteral(".%1").arg(getpid()));
  // O_TRUNC reuses a leftover from an earlier process with the same id, and O_NOFOLLOW refuses a
  // symbolic link under that name.
  const int fd = open(tempName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return fail(QStringLiteral("не удалось записать файл %1").arg(fileName));
  // The bytes are flushed to disk before the file gets its final name, so a key is published only
  // when complete.
  const bool written = write(fd, fresh.constData(), kKeySize) == kKeySize && fsync(fd) == 0;
  close(fd);
  // link() fails when another process published its key first: use that one.
  if (written) (void)link(tempName.constData(), QFile::encodeName(fileName).constData());
  // After a successful link the key file is a second name of the same data, so removing the
  // temporary name leaves it intact.
  unlink(tempName.constData());
  // Reads the published file back instead of returning fresh, which may have lost the race. An
  // existing file of the wrong length also ends here: link() does not replace it, so the call
  // fails.
  if (!ReadKey(fileName, key)) return fail(QStringLiteral("не удалось записать файл %1").arg(fileName));
  return key;
}

[[noreturn]] void ScrambleFailed(const QString& Why) {
  throw EScrambleError(QStringLiteral("Не удалось зашифровать пароль: %1").arg(Why));
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}  // namespace

QString ScrambleString(const QString& Text) {
  if (Text.isEmpty()) return QString();
  QString why;
  const QByteArray key = UserKey(&why);
  if (key.isEmpty()) ScrambleFailed(QStringLiteral("нет ключа пользователя (%1)").arg(why));
  const QByteArray plain = Text.toUtf8();
  // GCM keeps the length of the text: "secret" takes 12 + 6 + 16 = 34 bytes, which become 48
  // Base64 characters, 53 with the prefix.
  QByteArray out(kNonceSize + plain.size() + kTagSize, Qt::Uninitialized);
  auto* bytes = reinterpret_cast<unsigned char*>(out.data());
  if (RAND_bytes(bytes, kNonceSize) != 1) ScrambleFailed(QStringLiteral("нет случайных данных"));
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int length = 0;
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                                 reinterpret_cast<const unsigned char*>(key.constData()), bytes) != 1 ||
      EVP_EncryptUpdate(ctx.get(), bytes + kNonceSize, &length,
                        reinterpret_cast<const unsigned char*>(plain.constData()), plain.size()) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), bytes + kNonceSize + length, &length) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, bytes + kNonceSize + plain.size()) != 1)
    ScrambleFailed(QStringLiteral("ошибка шифрования"));
  return QLatin1String(kPrefix) + QString::fromLatin1(out.toBase64());
}

QString UnscrambleString(const QString& Text) {
  if (!Text.startsWith(QLatin1String(kPrefix))) return QString();
  // sizeof counts the terminating zero, so 6 - 1 = 5 characters are skipped.
  const QByteArray data = QByteArray::fromBase64(Text.mid(int(sizeof kPrefix) - 1).toLatin1());
  // Guarantees that cipherSize below is not negative; "TXS1:AAAA" decodes to 3 bytes and stops
  // here.
  if (data.size() < kNonceSize + kTagSize) return QString();
  const QByteArray key = UserKey();
  if (key.isEmpty()) return QString();
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
  const int cipherSize = data.size() - kNonceSize - kTagSize;
  QByteArray plain(cipherSize + 16, Qt::Uninitialized);
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int length = 0;
  int total = 0;
  if (!ctx ||
      EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                         reinterpret_cast<const unsigned char*>(key.constData()), bytes) != 1 ||
      EVP_DecryptUpdate(ctx.get(), out, &length, bytes + kNonceSize, cipherSize) != 1)
    return QString();
  total = length;
  // The tag has to be set before the final call, which checks it. Until that succeeds the bytes in
  // plain are unverified, so a failure drops them.
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize,
                          const_cast<unsigned char*>(bytes + kNonceSize + cipherSize)) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), out + total, &length) != 1)
    return QString();
  total += length;
  plain.truncate(total);
  return QString::fromUtf8(plain);
}

}  // namespace tavex
