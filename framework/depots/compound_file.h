#pragma once
// Compound files (structured storage, CFB) of our own: the whole file is read
// into a tree of storages and streams and written back whole. Files are
// written in version 3 (512-byte sectors, streams under 4096 bytes in the
// mini stream); version 4 files are read as well.
//
// Reading checks everything against the file: sector numbers, chains (loops
// included), directory indexes, sibling trees (cycles and shared entries),
// names and stream sizes. Nothing is allocated beyond what the file can hold.

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

#include "platform/automation/guid.h"
#include "platform/automation/unknown.h"
#include "platform/system/exception.h"

namespace tavex {

inline constexpr HRESULT STG_E_FILENOTFOUND = MakeHResult(0x80030002u);
inline constexpr HRESULT STG_E_TOOMANYOPENFILES = MakeHResult(0x80030004u);
inline constexpr HRESULT STG_E_INSUFFICIENTMEMORY = MakeHResult(0x80030008u);
inline constexpr HRESULT STG_E_SHAREVIOLATION = MakeHResult(0x80030020u);
inline constexpr HRESULT STG_E_FILEALREADYEXISTS = MakeHResult(0x80030050u);
inline constexpr HRESULT STG_E_INVALIDPARAMETER = MakeHResult(0x80030057u);
inline constexpr HRESULT STG_E_INVALIDHEADER = MakeHResult(0x800300FBu);
inline constexpr HRESULT STG_E_INVALIDNAME = MakeHResult(0x800300FCu);
inline constexpr HRESULT STG_E_INVALIDFLAG = MakeHResult(0x800300FFu);
inline constexpr HRESULT STG_E_REVERTED = MakeHResult(0x80030102u);
inline constexpr HRESULT E_PENDING = MakeHResult(0x8000000Au);

// The base of the depots' errors.
TAVEX_EXCEPTION(EStorageException, Exception);

// A failed storage operation with its result code.
class EStorageResultError : public EStorageException {
 public:
  EStorageResultError(HRESULT ErrorCode, const QString& Message) : EStorageException(Message), FErrorCode(ErrorCode) {}
  HRESULT ErrorCode() const { return FErrorCode; }
  const char* ClassName() const override { return "EStorageResultError"; }

 private:
  HRESULT FErrorCode;
};

// Nothing for a success code; else EStorageResultError with the code and
// the message the code stands for.
void CheckStorageResult(HRESULT ErrorCode);
QString StorageResultMessage(HRESULT ErrorCode);

// One element of a compound file.
struct TCompoundEntry {
  QString Name;
  bool IsStorage = false;
  TGUID ClassId;
  uint32_t StateBits = 0;
  uint64_t Created = 0;
  uint64_t Modified = 0;
  QByteArray Data;  // a stream's content
  // A storage's elements; shared, so that an open stream outlives its removal.
  std::vector<std::shared_ptr<TCompoundEntry>> Children;

  TCompoundEntry() = default;
  TCompoundEntry(const TCompoundEntry&) = default;
  TCompoundEntry& operator=(const TCompoundEntry&) = default;
  // Frees the elements below without recursion: storages nest as deep as a
  // file says.
  ~TCompoundEntry();

  // The child of that name (letter case ignored, as the format compares), nullptr when none.
  TCompoundEntry* Child(const QString& AName) const;
  // Index among the children, -1 when none.
  int IndexOf(const QString& AName) const;
};

// The order of elements in a storage: shorter names first, then by the
// upper-cased names. Storages list their elements in it.
bool CompoundNameLess(const QString& A, const QString& B);

// Names of elements: 1 to 31 characters, none of / \ : !
bool IsValidCompoundName(const QString& Name);

// How deep elements nest below the root (its own elements are at depth 1).
// Deeper is taken for damage: no document nests so, and a file that does
// would make every reader of the tree walk it that deep.
inline constexpr int kMaxCompoundDepth = 256;

// Whether the bytes begin like a compound file (signature and a header).
bool IsCompoundFile(const QByteArray& Bytes);
// The root storage ("Root Entry") read from the bytes. Bytes that are no
// compound file raise STG_E_FILEALREADYEXISTS (what the platform answers for
// such a file); a damaged compound file, or one nesting deeper than
// kMaxCompoundDepth, STG_E_INVALIDHEADER.
std::unique_ptr<TCompoundEntry> ReadCompoundFile(const QByteArray& Bytes);
// The whole file of the tree, in version 3. A tree nesting deeper than
// kMaxCompoundDepth raises STG_E_INVALIDPARAMETER: it could not be read back.
QByteArray WriteCompoundFile(const TCompoundEntry& Root);

}  // namespace tavex
