/*
 * Computes string bucket numbers and message digests, and packs 16-byte digests into GUIDs. The
 * buffer and stream functions check the requested size, then both go through HashWith, which owns
 * the OpenSSL context and pulls the data from a callback, so folding and failure handling are the
 * same for either source. String fingerprints take the buffer route with MD5.
 */
#include "core/coding/hashes.h"

#include <openssl/evp.h>

#include <QByteArray>
#include <QIODevice>
#include <cstring>
#include <functional>
#include <memory>

#include "platform/system/exception.h"

namespace tavex {

namespace {

const EVP_MD* DigestOf(uint32_t AlgId) {
  switch (AlgId) {
    case CALG_MD5: return EVP_md5();
    case CALG_SHA1: return EVP_sha1();
    case CALG_SHA_256: return EVP_sha256();
    case CALG_SHA_384: return EVP_sha384();
    case CALG_SHA_512: return EVP_sha512();
    // MD2 and MD4 live in OpenSSL's legacy provider; without it they fail.
    case CALG_MD4: return EVP_get_digestbyname("MD4");
    case CALG_MD2: return EVP_get_digestbyname("MD2");
    default: return nullptr;
  }
}

// Throws before the callers touch Digest, so the later memset and the modulo in the fold only see
// a positive size.
void CheckHashSize(int32_t HashSizeRequired) {
  if (HashSizeRequired != 1 && HashSizeRequired != 2 && HashSizeRequired != 4 && HashSizeRequired != 8 &&
      HashSizeRequired != 16)
    throw Exception(QStringLiteral("Неверное значение HashSizeRequired (допустимы только 1, 2, 4, 8 и 16)"));
}

struct TMdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// Runs Feed (which hands the data to Update and returns false on a read
// failure) under AlgId and folds the digest into Digest.
bool HashWith(uint32_t AlgId, int32_t HashSizeRequired, void* Digest,
              const std::function<bool(const std::function<bool(const void*, size_t)>&)>& Feed) {
  auto* out = static_cast<uint8_t*>(Digest);
  // Zeroed first, so every early false return below leaves an all-zero digest.
  std::memset(out, 0, static_cast<size_t>(HashSizeRequired));
  const EVP_MD* md = DigestOf(AlgId);
  if (!md) return false;
  std::unique_ptr<EVP_MD_CTX, TMdCtxFree> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1) return false;
  auto update = [&](const void* Data, size_t Size) { return EVP_DigestUpdate(ctx.get(), Data, Size) == 1; };
  if (!Feed(update)) return false;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int d = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &d) != 1) return false;
  if (static_cast<unsigned>(HashSizeRequired) < d) {
    // Folding an MD5 digest to 4 bytes makes out[1] the xor of digest bytes 1, 5, 9 and 13.
    for (unsigned j = 0; j < d; ++j) out[j % HashSizeRequired] ^= digest[j];
  } else {
    std::memcpy(out, digest, d);
  }
  return true;
}

}  // namespace

int32_t StringHash(const QString& S, int32_t Count) {
  if (S.isEmpty() || Count <= 0) return 0;
  // The sum wraps as unsigned, which keeps the remainder within 0..Count-1. "AB" with Count 10
  // gives 2 + 65 + 66 = 133, so bucket 3.
  uint32_t h = static_cast<uint32_t>(S.size());
  for (QChar c : S) h += c.unicode();
  return static_cast<int32_t>(h % static_cast<uint32_t>(Count));
}

QUuid GuidFromBytes(const uint8_t* b) {
  // Bytes are combined by shifts, so the result does not depend on the host's byte order;
  // GuidToBytes is the exact inverse.
  return QUuid(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24,
               uint16_t(b[4] | b[5] << 8), uint16_t(b[6] | b[7] << 8), b[8], b[9], b[10], b[11], b[12], b[13],
               b[14], b[15]);
}

void GuidToBytes(const QUuid& G, uint8_t* b) {
  for (int i = 0; i < 4; ++i) b[i] = uint8_t(G.data1 >> (8 * i));
  b[4] = uint8_t(G.data2), b[5] = uint8_t(G.data2 >> 8);
  b[6] = uint8_t(G.data3), b[7] = uint8_t(G.data3 >> 8);
  std::memcpy(b + 8, G.data4, 8);
}

QUuid StringHashGuid(const QString& S, bool EmptyAsNull) {
  if (S.isEmpty() && EmptyAsNull) return QUuid();
  QByteArray bytes;
  bytes.reserve(S.size() * 2);
  for (QChar c : S) {
    // Low byte first, fixing the hashed byte sequence on any host: "A" becomes 41 00 in hex.
    bytes.append(char(c.unicode() & 0xFF));
    bytes.append(char(c.unicode() >> 8));
  }
  uint8_t digest[16];
  if (!CryptHashBuffer(bytes.constData(), static_cast<int32_t>(bytes.size()), digest, CALG_MD5, PROV_RSA_FULL, 16))
    return QUuid();
  return GuidFromBytes(digest);
}

void StringHashGuid(const QString& S, bool EmptyAsNull, QUuid& G) { G = StringHashGuid(S, EmptyAsNull); }

bool CryptHashBuffer(const void* Buffer, int32_t Count, void* Digest, uint32_t AlgId, uint32_t /*ProvType*/,
                     int32_t HashSizeRequired) {
  CheckHashSize(HashSizeRequired);
  return HashWith(AlgId, HashSizeRequired, Digest, [&](const auto& Update) {
    // An empty buffer skips Update and still succeeds, yielding the algorithm's digest of no data;
    // Buffer is not read then.
    return Count <= 0 || Update(Buffer, static_cast<size_t>(Count));
  });
}

bool CryptHashStream(QIODevice* Stream, void* Digest, int32_t HashSizeRequired, uint32_t AlgId,
                     uint32_t /*ProvType*/, int32_t BufferSize) {
  CheckHashSize(HashSizeRequired);
  // Sequential devices are refused because hashing needs to seek to the start and back.
  if (!Stream || !Stream->isOpen() || Stream->isSequential() || BufferSize <= 0) {
    std::memset(Digest, 0, static_cast<size_t>(HashSizeRequired));
    return false;
  }
  const qint64 saved = Stream->pos();
  bool ok = false;
  try {
    ok = HashWith(AlgId, HashSizeRequired, Digest, [&](const auto& Update) {
      if (!Stream->seek(0)) return false;
      QByteArray piece(BufferSize, Qt::Uninitialized);
      // The size is taken once, before reading; a piece shorter than requested counts as failure,
      // so a partial stream never yields a digest.
      for (qint64 left = Stream->size(); left > 0;) {
        const qint64 want = std::min<qint64>(left, BufferSize);
        if (Stream->read(piece.data(), want) != want) return false;
        if (!Update(piece.constData(), static_cast<size_t>(want))) return false;
        left -= want;
      }
      return true;
    });
  } catch (...) {
    // An exception also puts the caller's position back before it travels on.
    Stream->seek(saved);
    throw;
  }
  if (!ok) std::memset(Digest, 0, static_cast<size_t>(HashSizeRequired));
  Stream->seek(saved);
  return ok;
}

}  // namespace tavex
