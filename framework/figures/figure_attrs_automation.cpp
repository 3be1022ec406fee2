/*
 * Lets scripts work on figure attributes through counted wrapper objects, created on demand by
 * Com() and reused while they live. FCom leads from the attribute or list to its wrapper, and
 * FFigureAttr or FFigureAttrs leads back, so both pointers have to be cleared together. The Unlink
 * functions do this from the object's side, the destructors from the wrapper's side. Calls from
 * scripts pass through the back pointer after a null test, and the list hands out its items
 * through their own Com().
 */
#include "framework/figures/figure_attrs_automation.h"

namespace tavex {

void UnlinkFigureAttrCom(TFigureAttr* Attr) {
  if (Attr && Attr->FCom) {
    Attr->FCom->FFigureAttr = nullptr;
    Attr->FCom = nullptr;
  }
}

void UnlinkFigureAttrsCom(TFigureAttrs* Attrs) {
  if (Attrs && Attrs->FCom) {
    Attrs->FCom->FFigureAttrs = nullptr;
    Attrs->FCom = nullptr;
  }
}

ComPtr<IFigureAttr> TFigureAttr::Com() {
  if (FCom) return ComPtr<IFigureAttr>(static_cast<IFigureAttr*>(FCom));
  // The order matters: intf takes a reference before Initialize runs, so an exception there
  // releases the twin. FCom is set last and so never points at a twin that failed to initialize.
  auto* twin = new TCFigureAttr(this);
  ComPtr<IFigureAttr> intf(static_cast<IFigureAttr*>(twin));
  twin->Initialize();
  FCom = twin;
  return intf;
}

ComPtr<IFigureAttrs> TFigureAttrs::Com() {
  if (FCom) return ComPtr<IFigureAttrs>(static_cast<IFigureAttrs*>(FCom));
  auto* twin = new TCFigureAttrs(this);
  ComPtr<IFigureAttrs> intf(static_cast<IFigureAttrs*>(twin));
  twin->Initialize();
  FCom = twin;
  return intf;
}

// ---------------------------------------------------------------------------
// TCFigureAttr

TCFigureAttr::~TCFigureAttr() {
  // The comparison covers a twin that dies before Com() has stored it in FCom: it must not clear a
  // link that is not its own.
  if (FFigureAttr && FFigureAttr->FCom == this) FFigureAttr->FCom = nullptr;
}

int32_t TCFigureAttr::FieldType() { return FFigureAttr ? FFigureAttr->FieldType() : 1; }
void TCFigureAttr::SetFieldType(int32_t Value) {
  // The number is tested before the cast, so one that is no attribute type, such as ftCurrency,
  // leaves the old type in place and raises nothing.
  if (FFigureAttr && IsAttrFieldType(Value)) FFigureAttr->SetFieldType(TFieldType(Value));
}
QString TCFigureAttr::FieldName() { return FFigureAttr ? FFigureAttr->FieldName() : QString(); }
void TCFigureAttr::SetFieldName(const QString& Value) {
  if (FFigureAttr) FFigureAttr->SetFieldName(Value);
}
QString TCFigureAttr::DisplayName() { return FFigureAttr ? FFigureAttr->DisplayName() : QString(); }
void TCFigureAttr::SetDisplayName(const QString& Value) {
  if (FFigureAttr) FFigureAttr->SetDisplayName(Value);
}
QString TCFigureAttr::DefaultValue() { return FFigureAttr ? FFigureAttr->DefaultValue() : QString(); }
void TCFigureAttr::SetDefaultValue(const QString& Value) {
  if (FFigureAttr) FFigureAttr->SetDefaultValue(Value);
}
bool TCFigureAttr::ReadOnly() { return FFigureAttr && FFigureAttr->ReadOnly(); }
void TCFigureAttr::SetReadOnly(bool Value) {
  if (FFigureAttr) FFigureAttr->SetReadOnly(Value);
}
bool TCFigureAttr::Visible() { return FFigureAttr && FFigureAttr->Visible(); }
void TCFigureAttr::SetVisible(bool Value) {
  if (FFigureAttr) FFigureAttr->SetVisible(Value);
}
int32_t TCFigureAttr::Size() { return FFigureAttr ? FFigureAttr->Size() : 0; }
void TCFigureAttr::SetSize(int32_t Value) {
  if (FFigureAttr) FFigureAttr->SetSize(Value);
}
int32_t TCFigureAttr::Precision() { return FFigureAttr ? FFigureAttr->Precision() : 0; }
void TCFigureAttr::SetPrecision(int32_t Value) {
  if (FFigureAttr) FFigureAttr->SetPrecision(Value);
}

const TDispatchTable& TCFigureAttr::DispatchTable() const { return InterfaceDispatchTable<TCFigureAttr, IFigureAttr>(); }

bool TCFigureAttr::GetInterface(const TGUID& iid, void** obj) {
  // The cast has to come before the pointer turns into void*, because with virtual bases the
  // IFigureAttr part may lie at another address than the object itself.
  if (iid == IFigureAttr::IID) {
    *obj = static_cast<IFigureAttr*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// TCFigureAttrs

TCFigureAttrs::~TCFigureAttrs() {
  if (FFigureAttrs && FFigureAttrs->FCom == this) FFigureAttrs->FCom = nullptr;
}

int32_t TCFigureAttrs::Count() { return FFigureAttrs ? FFigureAttrs->Count() : 0; }
ComPtr<IFigureAttr> TCFigureAttrs::Item(int32_t Index) {
  // Going through the attribute's Com() gives a script the same object for the same item as long
  // as one is held.
  return FFigureAttrs ? FFigureAttrs->Items(Index)->Com() : nullptr;
}
ComPtr<IFigureAttr> TCFigureAttrs::Add() { return FFigureAttrs ? FFigureAttrs->Add()->Com() : nullptr; }
void TCFigureAttrs::Delete(int32_t Index) {
  if (FFigureAttrs) FFigureAttrs->Delete(Index);
}
void TCFigureAttrs::Move(int32_t FromIndex, int32_t ToIndex) {
  if (FFigureAttrs) FFigureAttrs->Move(FromIndex, ToIndex);
}
void TCFigureAttrs::Clear() {
  if (FFigureAttrs) FFigureAttrs->Clear();
}

const TDispatchTable& TCFigureAttrs::DispatchTable() const {
  return InterfaceDispatchTable<TCFigureAttrs, IFigureAttrs>();
}

bool TCFigureAttrs::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IFigureAttrs::IID) {
    *obj = static_cast<IFigureAttrs*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

}  // namespace tavex
