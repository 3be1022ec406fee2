/*
 * Keeps fixed-size records as raw bytes, ordered by a caller's comparison or by memcmp.
 * CompareKeys defines both order and equality, so it decides what counts as a duplicate and what
 * Equals accepts. Copying and comparing whole packs walk the nodes in order, after checking that
 * the record sizes match.
 */
#include "core/containers/record_pack.h"

#include <cstring>

namespace tavex {

TRecordPack::TRecordPack(int32_t ARecordSize, TCompareEvent AOnCompare)
    : TValuePack(false), FRecordSize(ARecordSize), FOnCompare(std::move(AOnCompare)) {
  if (ARecordSize <= 0) throw EPackError(QStringLiteral("Размер записи должен быть положительным"));
}

int TRecordPack::CompareKeys(const void* Key1, const void* Key2) const {
  if (FOnCompare) {
    // A callback that leaves this value alone declares the records equal.
    int32_t compare = 0;
    FOnCompare(Key1, Key2, compare);
    return compare;
  }
  const int c = std::memcmp(Key1, Key2, static_cast<size_t>(FRecordSize));
  // memcmp promises only a sign, so its result is reduced to -1, 0 or 1.
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void TRecordPack::AssignKey(void* Dest, const void* Source) {
  std::memcpy(Dest, Source, static_cast<size_t>(FRecordSize));
}

void TRecordPack::NodeValue(TPackNode Node, void* Result) const {
  if (Node) std::memcpy(Result, ConstKeyOf(Node), static_cast<size_t>(FRecordSize));
}

void TRecordPack::AddFrom(const TRecordPack* Pack, bool AllowDuplicates) {
  if (!Pack) return;
  // Checked before the first insertion, so a mismatch leaves this pack unchanged.
  if (Pack->FRecordSize != FRecordSize)
    throw EPackError(QStringLiteral("Размеры записей не совпадают"));
  for (TPackNode n = Pack->FirstNode(); n; n = Pack->NextNode(n)) InsertKey(ConstKeyOf(n), nullptr, AllowDuplicates);
}

bool TRecordPack::Equals(const TRecordPack* Pack) const {
  if (!Pack || Pack->FRecordSize != FRecordSize || Pack->Count() != Count()) return false;
  // The counts are equal, so testing a alone also keeps b in range.
  for (TPackNode a = FirstNode(), b = Pack->FirstNode(); a; a = NextNode(a), b = Pack->NextNode(b))
    if (CompareKeys(ConstKeyOf(a), ConstKeyOf(b)) != 0) return false;
  return true;
}

void TRecordPack::Enumerate(const TDataProc& Proc, void* Data, bool Reverse) {
  if (Proc) WalkNodes([&](TPackNode n) { Proc(ConstKeyOf(n), n->Object, Data); }, Reverse);
}

void TRecordPack::Enumerate(const TMethod& Method, bool Reverse) {
  if (Method) WalkNodes([&](TPackNode n) { Method(ConstKeyOf(n), n->Object); }, Reverse);
}

}  // namespace tavex
