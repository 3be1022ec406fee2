/*
 * Lets scripts and the host drive a shape file and its attribute fields through automation
 * interfaces. An interface is described by a table of rows, which yields its virtual members, and
 * a wrapper class overrides these for one C++ object. Control goes from the file inwards: a script
 * creates or opens a file, then asks it for fields and shapes, and a field reads and writes the
 * record the file currently stands on. References counted by scripts can outlive the C++ objects
 * behind them, so members have to work with a lost link too.
 */
#pragma once
// Shape files and their attribute fields as scripts and the host see them:
// IShapeField (TCShapeField) and IShapeFile over IFigureBase (TCShapeFile).
// A field's twin links to the field and answers empty values once the field
// is gone; the shape file's twin is the figure base twin of the file. The
// class "ShapeFile" is creatable: its twin then owns a new closed file.

#include "framework/figures/figure_automation.h"
#include "framework/shapes/shape_automation.h"

namespace tavex {

// Just pointers to these two appear below, so this header does not need their definitions; code
// that calls through the pointers does.
class TShapeField;
class TShapeFile;

// The columns are the kind, the slot, the dispatch number, the type, the name and the arguments.
// The get and the put of one property have slots of their own but share the dispatch number: AsRaw
// is slots 1 and 2, both number 2. Clients bind to slots and numbers, so a row may not be moved or
// renumbered. Name, Offset, Size and Scale have no PUT row and are read-only to scripts.
#define TAVEX_ISHAPEFIELD_MEMBERS(ROW)                    \
  ROW(GET, 0, 1, int32_t, FieldKind, ())                  \
  ROW(GET, 1, 2, QString, AsRaw, ())                      \
  ROW(PUT, 2, 2, void, AsRaw, (const QString& Value))     \
  ROW(GET, 3, 3, QString, AsString, ())                   \
  ROW(PUT, 4, 3, void, AsString, (const QString& Value))  \
  ROW(GET, 5, 4, int32_t, AsInteger, ())                  \
  ROW(PUT, 6, 4, void, AsInteger, (int32_t Value))        \
  ROW(GET, 7, 5, double, AsDouble, ())                    \
  ROW(PUT, 8, 5, void, AsDouble, (double Value))          \
  ROW(GET, 9, 6, TOleDate, AsDate, ())                    \
  ROW(PUT, 10, 6, void, AsDate, (TOleDate Value))         \
  ROW(GET, 11, 7, bool, AsBoolean, ())                    \
  ROW(PUT, 12, 7, void, AsBoolean, (bool Value))          \
  ROW(GET, 13, 8, QString, Name, ())                      \
  ROW(GET, 14, 9, int32_t, Offset, ())                    \
  ROW(GET, 15, 10, int32_t, Size, ())                     \
  ROW(GET, 16, 11, int32_t, Scale, ())

class IShapeField : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60100017-170B-11D7-A13A-0050BF5A903A}"_guid;
  // A GET row becomes a member of the row's name and a PUT row one with "Set" before it, which is
  // why TCShapeField overrides both AsRaw() and SetAsRaw(Value).
  TAVEX_DISPATCH_MEMBERS(IShapeField, TAVEX_ISHAPEFIELD_MEMBERS)
};

// Slots 6 onwards follow IFigureBase's six; a put by reference arrives as
// the put and has no row. CreateNewField takes the scale before the size.
#define TAVEX_ISHAPEFILE_MEMBERS(ROW)                                                                 \
  ROW(GET, 6, 101, QString, FileName, ())                                                             \
  ROW(GET, 7, 102, bool, UseIndexFile, ())                                                            \
  ROW(PUT, 8, 102, void, UseIndexFile, (bool Value))                                                  \
  ROW(GET, 9, 103, int32_t, LastOpenErrorCount, ())                                                   \
  ROW(GET, 10, 104, int32_t, ShapeType, ())                                                           \
  ROW(GET, 11, 105, int32_t, BaseType, ())                                                            \
  ROW(METHOD, 12, 106, void, CreateNew, (const QString& FileName, int32_t ShapeType))                 \
  ROW(METHOD, 13, 107, void, CreateNewTemporal, (int32_t ShapeType))                                  \
  ROW(METHOD, 14, 108, void, CreateNewLike, (int32_t ShapeType, IShapeFile * Source))                 \
  ROW(METHOD, 15, 109, void, OpenFromFile, (const QString& FileName))                                 \
  ROW(METHOD, 16, 110, void, Close, ())                                                               \
  ROW(METHOD, 17, 111, void, Save, ())                                                                \
  ROW(METHOD, 18, 112, void, SaveAsToFile, (const QString& FileName))                                 \
  ROW(METHOD, 19, 113, void, SaveCopyTo, (const QString& FileName))                                   \
  ROW(METHOD, 20, 114, void, SaveCopyToType, (int32_t ShapeType, const QString& FileName))            \
  ROW(METHOD, 21, 115, void, DeleteAllFields, ())                                                     \
  ROW(METHOD, 22, 116, ComPtr<IShapeField>, CreateNewField,                                           \
      (const QString& Name, int32_t Kind, int32_t Scale, int32_t Size))                               \
  ROW(GET, 23, 117, int32_t, FieldCount, ())                                                          \
  ROW(GET, 24, 118, ComPtr<IShapeField>, Fields, (int32_t Index))                                     \
  ROW(METHOD, 25, 119, ComPtr<IShapeField>, FieldByName, (const QString& Name))                       \
  ROW(METHOD, 26, 120, ComPtr<IShapeFigure>, CreateAloneShape, ())                                    \
  ROW(METHOD, 27, 121, void, Delete, ())                                                              \
  ROW(METHOD, 28, 122, void, Append, ())                                                              \
  ROW(METHOD, 29, 123, void, Clear, ())                                                               \
  ROW(GET, 30, 124, int32_t, Current, ())                                                             \
  ROW(PUT, 31, 124, void, Current, (int32_t Value))                                                   \
  ROW(GET, 32, 125, ComPtr<IShapeFigure>, CurrentShape, ())                                           \
  ROW(PUT, 33, 125, void, CurrentShape, (IShapeFigure * Value))                                       \
  ROW(GET, 35, 126, ComPtr<IShapePoint>, CurrentPoint, ())                                            \
  ROW(GET, 36, 127, ComPtr<IShapePolyline>, CurrentPolyline, ())                                      \
  ROW(GET, 37, 128, ComPtr<IShapePolygon>, CurrentPolygon, ())                                        \
  ROW(GET, 38, 129, ComPtr<IShapeMultipoint>, CurrentMultipoint, ())                                  \
  ROW(GET, 39, 130, bool, HasZ, ())                                                                   \
  ROW(GET, 40, 131, bool, HasM, ())

class IShapeFile : public virtual IFigureBase {
 public:
  static constexpr TGUID IID = "{60100019-170B-11D7-A13A-0050BF5A903A}"_guid;
  // The rows take slots 6 to 40 without 34, which lies between the put of CurrentShape at 33 and
  // CurrentPoint at 35. Closing that gap would shift CurrentPoint and all slots after it.
  TAVEX_DISPATCH_MEMBERS(IShapeFile, TAVEX_ISHAPEFILE_MEMBERS)
};

// The class "ShapeFile".
inline constexpr TGUID CLASS_ShapeFile = "{6010001A-170B-11D7-A13A-0050BF5A903A}"_guid;

// The field belongs to the file, which holds it by unique_ptr, while the twin belongs to whoever
// holds a reference. The pointer between them is therefore a plain link without ownership.
class TCShapeField : public TComAutoObject, public virtual IShapeField {
 public:
  explicit TCShapeField(TShapeField* AShapeField) : FShapeField(AShapeField) {}
  ~TCShapeField() override;
  // Null once the field is gone, so a caller has to check it before use.
  TShapeField* ShapeField() const { return FShapeField; }

  int32_t FieldKind() override;
  // The text as it stands in the record, padded to the field's width: 2.5 in a numeric field of
  // size 10 and scale 2 reads as "2.50" with six spaces before it.
  QString AsRaw() override;
  void SetAsRaw(const QString& Value) override;
  QString AsString() override;
  void SetAsString(const QString& Value) override;
  int32_t AsInteger() override;
  void SetAsInteger(int32_t Value) override;
  double AsDouble() override;
  void SetAsDouble(double Value) override;
  // A value that is no date gives 0 instead of an error, for instance an unset numeric field.
  TOleDate AsDate() override;
  void SetAsDate(TOleDate Value) override;
  bool AsBoolean() override;
  void SetAsBoolean(bool Value) override;
  QString Name() override;
  int32_t Offset() override;
  int32_t Size() override;
  int32_t Scale() override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  // There is no public setter for the link; this is what lets the field itself reach it.
  friend class TShapeField;
  TShapeField* FShapeField;
};

class TCShapeFile : public TCFigureBase, public virtual IShapeFile {
 public:
  // Without arguments the twin starts without a figure base, the case of a twin created by class;
  // a file that already exists is passed in instead.
  explicit TCShapeFile(TFigureBase* AFigureBase = nullptr, bool Link = false) : TCFigureBase(AFigureBase, Link) {}
  // The wrapped file; nil once the twin has lost it.
  TShapeFile* ShapeFile() const;
  // The result is a unique_ptr, so the new file's lifetime passes to the caller.
  std::unique_ptr<TFigureBase> CreateFigureBase() override;

  QString FileName() override;
  // Matters at the moment of opening. With the index, a record that cannot be read is counted,
  // replaced by an empty shape and dropped at the end; without it, the first such record makes the
  // whole opening fail.
  bool UseIndexFile() override;
  void SetUseIndexFile(bool Value) override;
  // Set back to 0 by each opening. One unreadable record among five, read through the index, gives
  // 1 here and leaves four shapes.
  int32_t LastOpenErrorCount() override;
  int32_t ShapeType() override;
  int32_t BaseType() override;
  void CreateNew(const QString& FileName, int32_t ShapeType) override;
  // The new file already has the field "ID" at index 0, so the first field a script adds gets
  // index 1.
  void CreateNewTemporal(int32_t ShapeType) override;
  // ShapeType need not be the type of Source: a file of type 15 can take its fields from one of
  // type 5.
  void CreateNewLike(int32_t ShapeType, IShapeFile* Source) override;
  // The file open before is closed first, even if the new name turns out empty or missing, so a
  // failed opening leaves the object closed. A name that does not exist as given is tried with the
  // extension ".shp".
  void OpenFromFile(const QString& FileName) override;
  void Close() override;
  void Save() override;
  void SaveAsToFile(const QString& FileName) override;
  void SaveCopyTo(const QString& FileName) override;
  // Shapes of another type are converted one by one in memory. One that cannot be converted raises
  // an error before any file on disk is touched.
  void SaveCopyToType(int32_t ShapeType, const QString& FileName) override;
  void DeleteAllFields() override;
  // Scale and Size stand the other way round than in TShapeFile::CreateNewField: here 2, 10 makes
  // a field ten characters wide with two decimals. Swapped arguments still compile, as both are
  // int32_t.
  ComPtr<IShapeField> CreateNewField(const QString& Name, int32_t Kind, int32_t Scale, int32_t Size) override;
  int32_t FieldCount() override;
  ComPtr<IShapeField> Fields(int32_t Index) override;
  // Letter case does not matter: "name" finds the field "NAME".
  ComPtr<IShapeField> FieldByName(const QString& Name) override;
  ComPtr<IShapeFigure> CreateAloneShape() override;
  void Delete() override;
  // The added shape becomes the current one, so fields and CurrentShape refer to it at once; in a
  // file with one shape, Current goes from 0 to 1.
  void Append() override;
  void Clear() override;
  int32_t Current() override;
  void SetCurrent(int32_t Value) override;
  ComPtr<IShapeFigure> CurrentShape() override;
  // Null is accepted and leaves the current shape as it was.
  void SetCurrentShape(IShapeFigure* Value) override;
  ComPtr<IShapePoint> CurrentPoint() override;
  // This getter and its neighbours for points, polygons and multipoints give null when the current
  // shape is of another kind, so a script can test the kind by asking.
  ComPtr<IShapePolyline> CurrentPolyline() override;
  ComPtr<IShapePolygon> CurrentPolygon() override;
  ComPtr<IShapeMultipoint> CurrentMultipoint() override;
  bool HasZ() override;
  bool HasM() override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// Registers the class "ShapeFile" with the class factories (once).
void RegisterShapeFileComClass();

}  // namespace tavex
