#pragma once
// Fingerprints: a cheap bucket hash of strings for caches, and digests (MD5
// and others, through OpenSSL) folded to 1, 2, 4, 8 or 16 bytes, with which
// projections, transformators, triangulations and access codes are
// fingerprinted into GUIDs.

#include <QString>
#include <QUuid>
#include <cstdint>

class QIODevice;

namespace tavex {

// Algorithm identifiers and provider types that callers pass, in the values
// the stored fingerprints were made with.
constexpr uint32_t CALG_MD2 = 0x8001;
constexpr uint32_t CALG_MD4 = 0x8002;
constexpr uint32_t CALG_MD5 = 0x8003;
constexpr uint32_t CALG_SHA1 = 0x8004;
constexpr uint32_t CALG_SHA_256 = 0x800C;
constexpr uint32_t CALG_SHA_384 = 0x800D;
constexpr uint32_t CALG_SHA_512 = 0x800E;
// The provider type only selects the default provider; any value is accepted.
constexpr uint32_t PROV_RSA_FULL = 1;
constexpr uint32_t PROV_RSA_AES = 24;

// (length of S + sum of its UTF-16 code units) mod Count; 0 for an empty
// string and for Count <= 0.
int32_t StringHash(const QString& S, int32_t Count);

// The MD5 digest of the UTF-16 little-endian bytes of S (no terminator) as a
// GUID whose 16 bytes in memory are the digest bytes in order (Data1, Data2
// and Data3 read little-endian, as uuid.UUID(bytes_le=digest)). The null GUID
// for an empty S when EmptyAsNull, and when hashing fails.
QUuid StringHashGuid(const QString& S, bool EmptyAsNull);
void StringHashGuid(const QString& S, bool EmptyAsNull, QUuid& G);
// A GUID from its 16 bytes in memory order, and back.
QUuid GuidFromBytes(const uint8_t* Bytes);
void GuidToBytes(const QUuid& G, uint8_t* Bytes);

// Hashes Count bytes with AlgId and folds the digest into HashSizeRequired
// bytes of Digest (xor of the digest bytes j mod HashSizeRequired when the
// digest is longer, else copied with the rest zero). Raises for a
// HashSizeRequired other than 1, 2, 4, 8, 16 before hashing; false, with
// Digest all zero, for an unknown algorithm or a failure.
bool CryptHashBuffer(const void* Buffer, int32_t Count, void* Digest, uint32_t AlgId = CALG_MD5,
                     uint32_t ProvType = PROV_RSA_FULL, int32_t HashSizeRequired = 16);
// The same over the whole stream from position 0, read in pieces of at most
// BufferSize bytes; the stream's position is restored afterwards.
bool CryptHashStream(QIODevice* Stream, void* Digest, int32_t HashSizeRequired = 16, uint32_t AlgId = CALG_MD5,
                     uint32_t ProvType = PROV_RSA_FULL, int32_t BufferSize = 524288);

}  // namespace tavex
