#pragma once
// User-defined attributes of figures: a list of definitions (type, internal
// name, display name, default, size, precision, flags) edited with undo and
// kept in property streams, a binary form and XML; and per figure one
// packed string of its values: NAME #0 VALUE #0 NAME #0 VALUE, the names in
// upper case, numbers and dates as their little-endian bytes written two
// letters "A".."P" a byte.
//
// The figure set keeps the packed strings; TFigureSetAttrs ties a list to
// an editable set. Dataset fields are described by TAttrFieldDef and read
// and written through GetFieldData/SetFieldData with a QVariant.

#include <QByteArray>
#include <QDomElement>
#include <QIODevice>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/containers/object.h"
#include "platform/automation/guid.h"  // EConvertError
#include "platform/automation/unknown.h"
#include "platform/data/dataset.h"
#include "platform/system/exception.h"

namespace tavex {

class TFigureAttrs;
class TEditableFigureSet;
class TCFigureAttr;
class TCFigureAttrs;
class IFigureAttr;
class IFigureAttrs;
class TFigureAttr;
// The twins lose their object when it goes (figure_attrs_automation.cpp).
void UnlinkFigureAttrCom(TFigureAttr* Attr);
void UnlinkFigureAttrsCom(TFigureAttrs* Attrs);
class TPropertyStream;
class TUndoManager;

// The name of a field type code without its prefix ("String", "Integer"
// ...); "Unknown" for a code outside the 52 names.
QString FieldTypeName(int32_t Code);
// Whether the attribute list supports the type (eight of them).
bool IsAttrFieldType(int32_t Code);

// Packed values: Bytes as letters and back (empty and false for text that
// is not exactly two letters "A".."P" a byte of Size bytes).
QString EncodeAttrBytes(const void* Data, int32_t Size);
bool DecodeAttrBytes(const QString& Text, void* Data, int32_t Size);
// The value stored for Name (upper case) in Values; false when absent.
bool FindPackedValue(const QString& Values, const QString& Name, QString& Value);
// Values with the pair of Name removed wherever it stood and put first.
QString PutPackedValue(const QString& Values, const QString& Name, const QString& Value);

class TFigureAttr : public TObject {
 public:
  explicit TFigureAttr(TFigureAttrs* AAttrs = nullptr);
  ~TFigureAttr() override;
  TFigureAttr(const TFigureAttr&) = delete;
  TFigureAttr& operator=(const TFigureAttr&) = delete;

  TFigureAttrs* Attrs() const { return FAttrs; }
  TFieldType FieldType() const { return FFieldType; }
  // Only the eight supported types are taken; others are ignored.
  void SetFieldType(TFieldType Value);
  const QString& FieldName() const { return FFieldName; }
  // Latin letters, digits and "_" (a letter first), made unique in the list
  // by appending "_"; empty changes nothing.
  void SetFieldName(const QString& Value);
  const QString& DisplayName() const { return FDisplayName; }
  // A value equal to the internal name is stored empty.
  void SetDisplayName(const QString& Value);
  const QString& DefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(const QString& Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  int32_t Size() const { return FSize; }
  // Clamped to 0..10000.
  void SetSize(int32_t Value);
  int32_t Precision() const { return FPrecision; }
  // Clamped to 0..20.
  void SetPrecision(int32_t Value);
  // The display name, or the internal name when it is empty.
  QString Caption() const { return FDisplayName.isEmpty() ? FFieldName : FDisplayName; }

  // At the outermost level, in a list with an undo manager: a block with
  // the caption and a snapshot of the attribute that undo loads back.
  void BeginUpdate(const QString& UndoCaption);
  // "Невозможно вызвать метод EndUpdate без предшествующего вызова BeginUpdate"
  // without an open update.
  void EndUpdate();
  void Assign(const TFigureAttr* Source);

  // Property-stream items through the setters; binary form as stored.
  void SaveTo(TPropertyStream& Stream) const;
  void LoadFrom(TPropertyStream& Stream);
  void SaveToStream(QIODevice& S) const;
  void LoadFromStream(QIODevice& S);

  // Opens the attribute dialog (set by the dialogs' unit); false without one.
  bool EditProperties();
  // The automation twin, made on the first request (figure_attrs_automation.h).
  ComPtr<IFigureAttr> Com();

 private:
  friend class TFigureAttrs;
  friend class TCFigureAttr;
  friend void UnlinkFigureAttrCom(TFigureAttr* Attr);
  TCFigureAttr* FCom = nullptr;
  // Runs Change inside an update when Changed.
  template <class F>
  void Update(bool Changed, const char* Caption, F&& Change);

  TFigureAttrs* FAttrs;
  TFieldType FFieldType = ftString;
  QString FFieldName = QStringLiteral("Attr");
  QString FDisplayName;
  QString FDefaultValue;
  bool FReadOnly = false;
  bool FVisible = true;
  int32_t FSize = 0;
  int32_t FPrecision = 0;
  int32_t FUpdateCount = 0;
};

// A dataset field of an attribute: what CreateFields describes.
struct TAttrFieldDef {
  QString FieldName;
  TFieldType DataType = ftString;
  int32_t Size = 0;  // the size, or the precision of a float field
  int32_t Index = 0;  // the attribute's position: the field's design information
  bool Visible = true;
  bool ReadOnly = false;
  QString DisplayLabel;
};

class TFigureAttrs : public TObject {
 public:
  TFigureAttrs();
  ~TFigureAttrs() override;
  TFigureAttrs(const TFigureAttrs&) = delete;
  TFigureAttrs& operator=(const TFigureAttrs&) = delete;

  int32_t Count() const { return int32_t(FAttrs.size()); }
  // The list-index error for a bad index.
  TFigureAttr* Items(int32_t Index) const;
  int32_t IndexOf(const TFigureAttr* Attr) const;

  virtual TUndoManager* GetUndoManager() { return nullptr; }
  // Item is a figure of the list's set; false and empty without values.
  virtual bool GetItemValues(void* Item, QString& Values);
  virtual void SetItemValues(void* Item, const QString& Values);

  TFigureAttr* Add();
  void Delete(int32_t Index);
  // Removes from the last to the first, each removal undoable.
  void Clear();
  void Move(int32_t FromIndex, int32_t ToIndex);
  void BeginUpdate(const QString& UndoCaption);
  void EndUpdate();
  void Assign(TFigureAttrs* Source);

  virtual void SaveTo(TPropertyStream& Stream);
  virtual void LoadFrom(TPropertyStream& Stream);
  void SaveToStream(QIODevice& S) const;
  void LoadFromStream(QIODevice& S);
  // "Attribute" children of Node, one per attribute.
  void ExportToXmlNode(QDomElement& Node) const;
  // An "Attrs" child of Node with an "Attrs" child per non-empty value.
  void ExportValuesToXmlNode(QDomElement& Node, const QString& AAttrs) const;
  // The packed values of a new item. An integer default that does not
  // convert raises EConvertError; a bad float or date default is left out.
  QString GetDefaultPackedValues() const;

  std::vector<TAttrFieldDef> CreateFields() const;
  // Value nil: whether the field is valid (of an attribute of its type for
  // SetFieldData). Strings are cut to the field's size.
  bool GetFieldData(const TAttrFieldDef& Field, void* Item, QVariant* Value);
  bool SetFieldData(const TAttrFieldDef& Field, void* Item, const QVariant* Value);

  // Opens the list dialog (set by the dialogs' unit); false without one.
  bool EditProperties();
  // The automation twin, made on the first request (figure_attrs_automation.h).
  ComPtr<IFigureAttrs> Com();

  // Undo methods.
  void RestoreAttrFromStream(QIODevice& Stream);
  void InsertAttrFromStream(QIODevice& Stream);

 private:
  friend class TFigureAttr;
  // The attribute's snapshot: its position and its binary form.
  QByteArray Snapshot(const TFigureAttr* Attr) const;
  TFigureAttr* AttrOfField(const TAttrFieldDef& Field) const;
  friend class TCFigureAttrs;
  friend void UnlinkFigureAttrsCom(TFigureAttrs* Attrs);
  TCFigureAttrs* FCom = nullptr;

  std::vector<std::unique_ptr<TFigureAttr>> FAttrs;
};

// The attributes of an editable figure set: its undo manager and the packed
// values it keeps per figure.
class TFigureSetAttrs : public TFigureAttrs {
 public:
  explicit TFigureSetAttrs(TEditableFigureSet* AFigureSet) : FFigureSet(AFigureSet) {}
  TEditableFigureSet* FigureSet() const { return FFigureSet; }

  TUndoManager* GetUndoManager() override;
  bool GetItemValues(void* Item, QString& Values) override;
  void SetItemValues(void* Item, const QString& Values) override;

 private:
  TEditableFigureSet* FFigureSet;
};

// The dialogs register themselves here (they live above the model).
struct TFigureAttrEditors {
  bool (*EditAttr)(TFigureAttr* Attr) = nullptr;
  bool (*EditAttrs)(TFigureAttrs* Attrs) = nullptr;
};
TFigureAttrEditors& FigureAttrEditors();

}  // namespace tavex
