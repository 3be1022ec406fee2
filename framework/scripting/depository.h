#pragma once
// The depository: user variables as an ordered list of named variants. A map
// document keeps one in its content, a macro project in the stream
// "Depository" of its storage. Scripts reach it through its twin
// (IDepository), where an entry is addressed by number or by name.

#include <QString>
#include <memory>
#include <vector>

#include "core/comobjects/com_auto_object.h"
#include "platform/automation/variant.h"
#include "platform/system/exception.h"

namespace tavex {

class TPropertyStream;
class TDepotDir;
class TCDepository;


struct TDepositRec {
  QString Name;
  TVariant Value;
};

#define TAVEX_IDEPOSITORY_MEMBERS(M)                                    \
  M(GET, 0, 1, int32_t, Count, ())                                      \
  M(METHOD, 1, 2, void, Clear, ())                                      \
  M(GET, 2, 3, TVariant, Value, (const TVariant& IndexOrName))          \
  M(PUT, 3, 3, void, Value, (const TVariant& IndexOrName, const TVariant& Value)) \
  M(GET, 4, 4, QString, Name, (int32_t Index))                          \
  M(METHOD, 5, 5, void, Delete, (const TVariant& IndexOrName))          \
  M(METHOD, 6, 6, int32_t, IndexOf, (const QString& Name))              \
  M(METHOD, 7, 7, bool, Exists, (const QString& Name))

class IDepository : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60020001-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IDepository, TAVEX_IDEPOSITORY_MEMBERS)
};

class TDepository {
 public:
  TDepository() = default;
  TDepository(const TDepository&) = delete;
  TDepository& operator=(const TDepository&) = delete;
  // Detaches the twin, so a script still holding it meets neutral answers.
  virtual ~TDepository();

  int32_t Count() const { return FValues ? int32_t(FValues->size()) : 0; }
  // The twin, made on first request and kept while someone holds it.
  ComPtr<IDepository> Com();

  // The first entry with exactly that name (letter case counts); -1 when none.
  int32_t IndexOf(const QString& AName) const;
  // Empty for a missing name.
  TVariant Values(const QString& Name) const;
  // Replaces the entry's value or appends a new entry.
  void SetValues(const QString& Name, const TVariant& Value);
  TVariant ValueByIndex(int32_t Index) const;
  void SetValueByIndex(int32_t Index, const TVariant& Value);
  QString Names(int32_t Index) const;
  void Delete(int32_t Index);
  void Clear();

  // Items "Count", "Name_<i>" and "Value_<i>" in the current directory.
  void SaveTo(TPropertyStream* Stream) const;
  // Empty values, empty names and repeated names are skipped; a damaged
  // entry is skipped and the next one read.
  void LoadFrom(TPropertyStream* Stream);
  // Nil clears.
  void Assign(const TDepository* Source);
  // The stream "Depository" of the storage, replaced whole. A storage that
  // can take no such stream raises EStorageResultError.
  void SaveToStorage(TDepotDir* Storage) const;
  // Nothing when the storage has no such stream or it holds no property stream.
  void LoadFromStorage(TDepotDir* Storage);

 protected:
  // After every change, except while loading.
  virtual void Changed() {}

 private:
  friend class TCDepository;
  void DoChanged();
  std::vector<TDepositRec>& List();
  const TDepositRec& At(int32_t Index) const;

  std::unique_ptr<std::vector<TDepositRec>> FValues;
  bool FLoading = false;
  TCDepository* FCom = nullptr;
};

// The class "Хранилище пользовательских переменных"; internal: only a
// depository's Com makes one.
inline constexpr TGUID CLASS_Depository = "{60020002-170B-11D7-A13A-0050BF5A903A}"_guid;

class TCDepository : public TComAutoObject, public IDepository {
 public:
  explicit TCDepository(TDepository* ADepository) : FDepository(ADepository) {}
  ~TCDepository() override;
  // Nil once detached.
  TDepository* Depository() const { return FDepository; }

  int32_t Count() override;
  void Clear() override;
  // A string (OLE or native) is a name; anything else an index.
  TVariant Value(const TVariant& IndexOrName) override;
  void SetValue(const TVariant& IndexOrName, const TVariant& Value) override;
  QString Name(int32_t Index) override;
  // An integer is an index (a negative one deletes nothing); anything else
  // is taken as text and looked up as a name.
  void Delete(const TVariant& IndexOrName) override;
  int32_t IndexOf(const QString& Name) override;
  bool Exists(const QString& Name) override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  friend class TDepository;
  TDepository* FDepository;
};

}  // namespace tavex
