/*
 * Declares what scripts can call on an attribute and on an attribute list, together with the
 * classes that answer. Each interface takes its members from one macro table, and the class below
 * it overrides the resulting getters, setters and methods. A change to a table therefore needs the
 * same change in the overrides and in their bodies.
 */
#pragma once
// Figure attributes as scripts see them: IFigureAttr and IFigureAttrs with
// the twins TCFigureAttr and TCFigureAttrs. A twin only links to its object
// (never owns it); whichever goes first unlinks the other, and a twin that
// lost its object answers 0, false, "" (type 1) and changes nothing.

#include <QString>
#include <cstdint>

#include "core/comobjects/com_auto_object.h"
#include "framework/figures/figure_attrs.h"
#include "platform/automation/dispatch.h"

namespace tavex {

// One row per call: kind, running number from 0, member number, result type, name and parameters.
// The getter and setter of a property share the member number, as Automation expects of one
// dispatch id: FieldName has rows 2 and 3 but member number 2 in both.
#define TAVEX_IFIGUREATTR_MEMBERS(M)                   \
  M(GET, 0, 1, int32_t, FieldType, ())                 \
  M(PUT, 1, 1, void, FieldType, (int32_t Value))       \
  M(GET, 2, 2, QString, FieldName, ())                 \
  M(PUT, 3, 2, void, FieldName, (const QString& Value)) \
  M(GET, 4, 3, QString, DisplayName, ())               \
  M(PUT, 5, 3, void, DisplayName, (const QString& Value)) \
  M(GET, 6, 4, QString, DefaultValue, ())              \
  M(PUT, 7, 4, void, DefaultValue, (const QString& Value)) \
  M(GET, 8, 5, bool, ReadOnly, ())                     \
  M(PUT, 9, 5, void, ReadOnly, (bool Value))           \
  M(GET, 10, 6, bool, Visible, ())                     \
  M(PUT, 11, 6, void, Visible, (bool Value))           \
  M(GET, 12, 7, int32_t, Size, ())                     \
  M(PUT, 13, 7, void, Size, (int32_t Value))           \
  M(GET, 14, 8, int32_t, Precision, ())                \
  M(PUT, 15, 8, void, Precision, (int32_t Value))

class IFigureAttr : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60070012-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IFigureAttr, TAVEX_IFIGUREATTR_MEMBERS)
};

// Count and Item are property reads, Item with an index as its argument; the rest are methods.
// Here the member number is the row number plus one, as no property has a setter.
#define TAVEX_IFIGUREATTRS_MEMBERS(M)                     \
  M(GET, 0, 1, int32_t, Count, ())                        \
  M(GET, 1, 2, ComPtr<IFigureAttr>, Item, (int32_t Index)) \
  M(METHOD, 2, 3, ComPtr<IFigureAttr>, Add, ())           \
  M(METHOD, 3, 4, void, Delete, (int32_t Index))          \
  M(METHOD, 4, 5, void, Move, (int32_t FromIndex, int32_t ToIndex)) \
  M(METHOD, 5, 6, void, Clear, ())

class IFigureAttrs : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60070014-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IFigureAttrs, TAVEX_IFIGUREATTRS_MEMBERS)
};

// Meant to be created by TFigureAttr::Com(), which records it in FCom. A twin built directly would
// be unknown to the attribute, and UnlinkFigureAttrCom could not clear its pointer when the
// attribute goes.
class TCFigureAttr : public TComAutoObject, public virtual IFigureAttr {
 public:
  explicit TCFigureAttr(TFigureAttr* AAttr) : FFigureAttr(AAttr) {}
  ~TCFigureAttr() override;
  // Null once the attribute is gone, so test the result before use.
  TFigureAttr* FigureAttr() const { return FFigureAttr; }

  int32_t FieldType() override;
  void SetFieldType(int32_t Value) override;
  QString FieldName() override;
  void SetFieldName(const QString& Value) override;
  QString DisplayName() override;
  void SetDisplayName(const QString& Value) override;
  QString DefaultValue() override;
  void SetDefaultValue(const QString& Value) override;
  bool ReadOnly() override;
  void SetReadOnly(bool Value) override;
  bool Visible() override;
  void SetVisible(bool Value) override;
  int32_t Size() override;
  void SetSize(int32_t Value) override;
  int32_t Precision() override;
  void SetPrecision(int32_t Value) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  // A friend because it clears the private back pointer from outside the class.
  friend void UnlinkFigureAttrCom(TFigureAttr* Attr);
  TFigureAttr* FFigureAttr;
};

class TCFigureAttrs : public TComAutoObject, public virtual IFigureAttrs {
 public:
  explicit TCFigureAttrs(TFigureAttrs* AAttrs) : FFigureAttrs(AAttrs) {}
  ~TCFigureAttrs() override;
  TFigureAttrs* FigureAttrs() const { return FFigureAttrs; }

  int32_t Count() override;
  ComPtr<IFigureAttr> Item(int32_t Index) override;
  ComPtr<IFigureAttr> Add() override;
  void Delete(int32_t Index) override;
  void Move(int32_t FromIndex, int32_t ToIndex) override;
  void Clear() override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  friend void UnlinkFigureAttrsCom(TFigureAttrs* Attrs);
  // Not owned; null after UnlinkFigureAttrsCom.
  TFigureAttrs* FFigureAttrs;
};

// Has to be called while Attr is still alive, since it reads Attr->FCom. Null, or an attribute
// that has no twin, is accepted and nothing happens.
void UnlinkFigureAttrCom(TFigureAttr* Attr);
void UnlinkFigureAttrsCom(TFigureAttrs* Attrs);

}  // namespace tavex
