#pragma once
// A pack of fixed-size records compared by OnCompare or byte by byte. Records
// are copied as raw bytes and must hold nothing that needs releasing.

#include <QByteArray>

#include "core/containers/custom_pack.h"

namespace tavex {

class TRecordPack : public TValuePack {
 public:
  // Compare is preset to 0; negative, 0 or positive as Value1 is before, with or after Value2.
  using TCompareEvent = std::function<void(const void* Value1, const void* Value2, int32_t& Compare)>;
  using TDataProc = std::function<void(const void* Value, TObject* AObject, void* Data)>;
  using TDataMethod = TDataProc;
  using TMethod = std::function<void(const void* Value, TObject* AObject)>;

  // Raises "Размер записи должен быть положительным" for ARecordSize <= 0.
  explicit TRecordPack(int32_t ARecordSize, TCompareEvent AOnCompare = nullptr);

  int32_t RecordSize() const { return FRecordSize; }
  const TCompareEvent& OnCompare() const { return FOnCompare; }

  TPackNode Add(const void* Value, bool AllowDuplicates) { return InsertKey(Value, nullptr, AllowDuplicates); }
  bool Remove(const void* Value, bool DeleteAllDuplicates) { return RemoveKey(Value, DeleteAllDuplicates); }
  bool Exists(const void* Value) const { return KeyExists(Value); }
  TPackNode FindNode(const void* Value) const { return FindKey(Value, false); }
  int32_t IndexOf(const void* Value) const { return KeyIndex(Value); }
  // Copies the record of Node into Result; Result is untouched for nil.
  void NodeValue(TPackNode Node, void* Result) const;
  void ValueByIndex(int32_t Index, void* Result) const { NodeValue(NodeAt(Index), Result); }

  // Copies the records of Pack (not their objects); nothing for nil.
  void AddFrom(const TRecordPack* Pack, bool AllowDuplicates);
  // Same RecordSize and Count, and records equal by this pack's comparison.
  bool Equals(const TRecordPack* Pack) const;

  void Enumerate(const TDataProc& Proc, void* Data, bool Reverse = false);
  void Enumerate(const TMethod& Method, bool Reverse = false);

 protected:
  int32_t KeySize() const override { return FRecordSize; }
  int CompareKeys(const void* Key1, const void* Key2) const override;
  void AssignKey(void* Dest, const void* Source) override;

 private:
  int32_t FRecordSize;
  TCompareEvent FOnCompare;
};

}  // namespace tavex
