#pragma once
// Property lists: an object that can be inspected fills a TProperties with
// rows through the Add* factories, nests rows under rows, and reads values
// back after the user edited them. The root of a hierarchy is a
// TRootProperties, which also carries the coordinate convertor and unit
// captions; the inspector's root list derives from it and is told about
// rows through its virtual hooks.
//
// Owners refill whole lists on every edit, so finding a row by (class, ids)
// goes through a hash index instead of a scan: a refill stays linear.

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "controls/properties/property.h"
#include "controls/properties/property_types.h"
#include "core/geometry/interfaces.h"
#include "core/geometry/records.h"
#include "platform/system/datetime.h"
#include "platform/system/exception.h"

namespace tavex {

class TField;
class TPropertyCustom;
class TPropertyText;
class TPropertyMemo;
class TPropertyTextCombo;
class TPropertyTextComboUser;
class TPropertyIntCombo;
class TPropertyIntComboPictures;
class TPropertyBoolean;
class TPropertyFlags;
class TPropertyFontStyle;
class TPropertyInteger;
class TPropertyDouble;
class TPropertyScale;
class TPropertyDateTime;
class TPropertyPointText;
class TPropertyLineText;
class TPropertyLineStyle;
class TPropertyFontName;
class TPropertyFontCharset;
class TPropertyPoint;
class TPropertyPoint3D;
class TPropertyAngle;
class TPropertyColor;
class TPropertyTextLocation;
class TPropertyPatternStyle;
class TPropertyPicture;
class TPropertyBinary;
class TPropertyFileName;
class TPropertyFolder;
class TPropertyComputer;

TAVEX_EXCEPTION(EPropertyError, Exception);

// The ids argument of Add and the factories: {Id, Id2, ...} or an array.
// The ids are copied: a braced list's array dies with the full expression,
// so a kept pointer into it would dangle once the argument is stored.
class TIdArray {
 public:
  TIdArray(std::initializer_list<int32_t> Ids) : FIds(Ids.begin(), Ids.end()) {}
  TIdArray(const std::vector<int32_t>& Ids) : FIds(Ids.begin(), Ids.end()) {}
  TIdArray(const QList<int32_t>& Ids) : FIds(Ids.begin(), Ids.end()) {}
  const int32_t* begin() const { return FIds.cbegin(); }
  const int32_t* end() const { return FIds.cend(); }
  size_t size() const { return size_t(FIds.size()); }

 private:
  QVarLengthArray<int32_t, 6> FIds;
};

using TPropertyProc = std::function<void(TProperty* AProperty, void* Data)>;
using TPropertyCondition = std::function<bool(TProperty* AProperty, void* Data)>;

enum TGetPropertiesOption { gpoMultiSelection = 1, gpoNewObject = 2, gpoLockedObject = 4 };
using TGetPropertiesOptions = uint32_t;

using TPropertyPaintEvent =
    std::function<void(TPropertyCustom* Prop, QPainter* Canvas, const QRect& Rect, TCustomDrawState State)>;
using TOnGetComboItems = std::function<void(TProperty* Prop, QStringList& Items)>;

class TProperties {
 public:
  explicit TProperties(TProperty* AOwner);
  virtual ~TProperties();
  TProperties(const TProperties&) = delete;
  TProperties& operator=(const TProperties&) = delete;

  // --- the coordinate settings of the hierarchy, from its root ---
  virtual ComPtr<IPropertiesCoordinates> CoordinateConvertor() const;
  virtual QString AxisX() const;
  virtual QString AxisY() const;
  virtual QString CoordinateUnit() const;
  virtual QString PaperUnit() const;
  virtual QString DistanceUnit() const;
  virtual QString SquareUnit() const;
  virtual int32_t FloatDigits() const;
  virtual void Clear();

  int32_t Count() const { return int32_t(FRows.size()); }
  TProperty* Owner() const { return FOwner; }
  TRootProperties* Root() const;
  // Raises "Индекс списка вне границ (%1)" out of range.
  TProperty* GetItem(int32_t Index) const;
  TProperty* operator[](int32_t Index) const { return GetItem(Index); }
  TProperty* Last() const { return GetItem(Count() - 1); }

  // The one place where rows are made; see the factories below.
  TProperty* Add(TPropertyClass PropertyClass, const QString& Name, TIdArray Ids, int32_t Index = -1);
  int32_t IndexOf(int32_t AId, int32_t AId2, int32_t AId3, int32_t AId4, TPropertyClass PropertyClass = nullptr,
                  bool IgnoreZeroId = false) const;
  int32_t IndexOfRow(const TProperty* Row) const;
  TProperty* Find(int32_t Id, int32_t Id2, int32_t Id3, int32_t Id4, TPropertyClass PropertyClass = nullptr,
                  bool IgnoreZeroId = false, bool Recursive = false) const;
  TProperty* Find(const TPropertyCondition& Condition, void* Data, bool Recursive) const;
  bool Exists(int32_t Id, int32_t Id2, int32_t Id3, int32_t Id4, TPropertyClass PropertyClass = nullptr) const;
  void ForEach(const TPropertyProc& Proc, void* Data, bool Recursive) const;
  bool Delete(int32_t Id, int32_t Id2 = 0, int32_t Id3 = 0, int32_t Id4 = 0);
  void DeleteAt(int32_t Index);
  // Puts Row at Index in place of the row there and hands that row back
  // unfreed (the inspector keeps the current row alive through a refill).
  std::unique_ptr<TProperty> ExchangeAt(int32_t Index, std::unique_ptr<TProperty> Row);
  // Moves From's sub-rows under To, which loses its own.
  static void MoveSubProperties(TProperty* From, TProperty* To);
  void Invalidate();
  void DisableAll(bool Recursive);
  void CompoundWith(const QList<TProperties*>* PropertiesList);

  // --- unit conversions through the convertor; unchanged without one ---
  TViewPoint PointModelToView(const TModelPoint& ModelPoint) const;
  TModelPoint PointViewToModel(const TViewPoint& ViewPoint) const;
  double DistanceModelToView(double Value) const;
  double DistanceViewToModel(double Value) const;
  double DistanceModelToPaper(double Value) const;
  double DistancePaperToModel(double Value) const;
  double SquareModelToView(double Value) const;
  double SquareViewToModel(double Value) const;
  QString DistanceModelToViewStr(double Value) const;
  QString SquareModelToViewStr(double Value) const;
  ComPtr<IGeometryFlasher> GeometryFlasher() const;

  // --- factories ---
  TPropertyLabel* AddMain(const QString& Name, TIdArray Ids, TPropertyClass PropertyClass = nullptr,
                          int32_t Index = -1);
  TPropertyLabel* AddLabel(const QString& Name, TIdArray Ids, TPropertyClass PropertyClass = nullptr,
                           int32_t Index = -1);
  TPropertyLabel* AddLabel(const QString& Name, TPropertyLabelStyle Style, TIdArray Ids,
                           TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyCustom* AddCustom(const QString& Name, int32_t RowNumber, const TRowNumberRange& RowRange,
                             const TPropertyPaintEvent& OnPaint, TIdArray Ids, TPropertyClass PropertyClass = nullptr,
                             int32_t Index = -1);
  TPropertyCustom* AddCustom(const QString& Name, int32_t RowNumber, const TRowNumberRange& RowRange,
                             bool SourcePaint, const TPropertyPaintEvent& OnPaint, TIdArray Ids,
                             TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyText* AddText(const QString& Name, const QString& Value, TIdArray Ids,
                         TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyMemo* AddMemo(const QString& Name, const QString& Value, int32_t RowNumber, TIdArray Ids,
                         TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  // A BLOB field's bytes are read as UTF-16 text, any other field as its text.
  TPropertyMemo* AddMemo(const QString& Name, const TField& Field, int32_t RowNumber, TIdArray Ids,
                         TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyTextCombo* AddTextCombo(const QString& Name, const QString& Value, const QStringList& Items, TIdArray Ids,
                                   TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyTextComboUser* AddTextComboUser(const QString& Name, const QString& Value,
                                           const TOnGetComboItems& OnGetItems, TIdArray Ids,
                                           TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyIntCombo* AddIntCombo(const QString& Name, int32_t Value, const QStringList& Items, TIdArray Ids,
                                 TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  // Raises "Число выпадающих элементов и соответствующим им иконок должны совпадать"
  // when the lengths differ, before anything is made.
  TPropertyIntCombo* AddIntComboImages(const QString& Name, int32_t Value, const QStringList& Items,
                                       const QList<int32_t>& ImageIndexes, TIdArray Ids,
                                       TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  // The pictures are the items' objects and are not owned by the row.
  TPropertyIntComboPictures* AddIntComboPictures(const QString& Name, int32_t Value,
                                                 const QList<const QImage*>& Pictures, TIdArray Ids, bool AllowNone,
                                                 bool AllowPictureLoad, const QString& LoadedPictureFileName,
                                                 TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyBoolean* AddBoolean(const QString& Name, bool Value, TIdArray Ids, TPropertyClass PropertyClass = nullptr,
                               int32_t Index = -1);
  TPropertyBoolean* AddBoolean(const QString& Name, TCheckBoxState State, TIdArray Ids,
                               TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyFlags* AddFlags(const QString& Name, uint32_t Flags, const QList<int32_t>& ImageIndexes, TIdArray Ids,
                           TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyFlags* AddFlags(const QString& Name, uint32_t Flags, const QList<int32_t>& ImageIndexes,
                           const QList<int32_t>& ReadOnlyImageIndexes, TIdArray Ids,
                           TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyFontStyle* AddFontStyle(const QString& Name, TFontStyles FontStyle, bool Outline, TIdArray Ids,
                                   TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  // The extended style set (with outline) as one value.
  TPropertyFontStyle* AddExtendedFontStyle(const QString& Name, TExtendedFontStyles Style, TIdArray Ids,
                                           TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyInteger* AddInteger(const QString& Name, int32_t Value, TIdArray Ids,
                               TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyInteger* AddInteger(const QString& Name, int32_t Value, const TIntegerRange& Range, TIdArray Ids,
                               TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyDouble* AddDouble(const QString& Name, double Value, TIdArray Ids, TPropertyClass PropertyClass = nullptr,
                             int32_t Index = -1);
  TPropertyDouble* AddDouble(const QString& Name, double Value, const TDoubleRange& Range, TIdArray Ids,
                             TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyScale* AddScale(const QString& Name, double Scale, const TScaleRange& ScaleRange, TScaleRow ScaleRow,
                           TIdArray Ids, TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyDateTime* AddDateTime(const QString& Name, TDateTime Value, TIdArray Ids,
                                 TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyDateTime* AddDate(const QString& Name, TDateTime Value, TIdArray Ids,
                             TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyDateTime* AddTime(const QString& Name, TDateTime Value, TIdArray Ids,
                             TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyPointText* AddPointText(const QString& Name, TPointTextPlacement Placement, TIdArray Ids,
                                   TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyLineText* AddLineText(const QString& Name, TLineTextPlacement Placement, TIdArray Ids,
                                 TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyLineStyle* AddLineStyle(const QString& Name, TLineStyle LineStyle, TIdArray Ids,
                                   TLineStyle MaxLineStyle = lsSolid10, TPropertyClass PropertyClass = nullptr,
                                   int32_t Index = -1);
  TPropertyFontName* AddFontName(const QString& Name, const QString& FontName, TIdArray Ids,
                                 TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyFontCharset* AddFontCharset(const QString& Name, const QString& FontName, uint8_t Charset, TIdArray Ids,
                                       TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyPoint* AddPoint(const QString& Name, const TViewPoint& Point, double Step, TIdArray Ids,
                           TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyPoint3D* AddPoint3D(const QString& Name, const TViewPoint3D& Point, double Step, TIdArray Ids,
                               TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyAngle* AddAngle(const QString& Name, double Radians, TIdArray Ids, TPropertyClass PropertyClass = nullptr,
                           int32_t Index = -1);
  TPropertyAngle* AddAngle(const QString& Name, double Radians, TAnglePrecision Precision, TAngleRange Range,
                           TAngleOrigin Origin, TIdArray Ids, TPropertyClass PropertyClass = nullptr,
                           int32_t Index = -1);
  TPropertyColor* AddColor(const QString& Name, TColor Color, TIdArray Ids, TPropertyClass PropertyClass = nullptr,
                           int32_t Index = -1);
  TPropertyTextLocation* AddTextLocation(const QString& Name, TTextLocation TextLocation, TIdArray Ids,
                                         TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyPatternStyle* AddPatternStyle(const QString& Name, TPatternStyle PatternStyle, TColor FillColor,
                                         TColor FillBackColor, TIdArray Ids, TPropertyClass PropertyClass = nullptr,
                                         int32_t Index = -1);
  TPropertyPicture* AddPicture(const QString& Name, const QImage* Graphic, int32_t RowNumber, TIdArray Ids,
                               TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  // A BLOB field holding the 8-byte graphic header and a bitmap; anything
  // else, or bytes that do not decode, give a row without picture.
  TPropertyPicture* AddPicture(const QString& Name, const TField& Field, int32_t RowNumber, TIdArray Ids,
                               TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyBinary* AddBinary(const QString& Name, const QByteArray& Bytes, int32_t RowNumber, TIdArray Ids,
                             TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyBinary* AddBinary(const QString& Name, const TField& Field, int32_t RowNumber, TIdArray Ids,
                             TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyFileName* AddFileName(const QString& Name, const QString& FileName, const QString& DialogTitle,
                                 const QString& Filter, const QString& DefaultExt, TIdArray Ids,
                                 TPropertyClass PropertyClass = nullptr, int32_t Index = -1);
  TPropertyFolder* AddFolder(const QString& Name, const QString& Folder, const QString& Root,
                             const QString& Instruction, TIdArray Ids, TPropertyClass PropertyClass = nullptr,
                             int32_t Index = -1);
  TPropertyComputer* AddComputer(const QString& Name, const QString& Computer, const QString& Instruction,
                                 TIdArray Ids, TPropertyClass PropertyClass = nullptr, int32_t Index = -1);

 private:
  friend class TProperty;
  template <class T>
  T* AddKind(TPropertyClass PropertyClass, const QString& Name, TIdArray Ids, int32_t Index);
  void EnsureIndices() const;
  void IndexRow(TProperty* Row);
  void UnindexRow(TProperty* Row, const TPropertyIds& Ids);
  void RowIdsChanged(TProperty* Row, const TPropertyIds& OldIds);
  std::unique_ptr<TProperty> TakeAt(int32_t Index);
  void RowsFreed();
  void MergeSubLists(TProperty* Row, const QList<TProperty*>& Counterparts);

  TProperty* FOwner;
  std::vector<std::unique_ptr<TProperty>> FRows;
  // The rows by their ids: the first row of each ids, the others chained
  // through the rows themselves, so indexing a row allocates nothing.
  QHash<TPropertyIds, TProperty*> FIndex;
  mutable bool FIndicesValid = true;
  bool FMayHaveDuplicates = false;
  int32_t FCursor = 0;  // where the next row of a refill is expected
};

// How a row's display changed, for the tree of the root list.
enum TPropertyRowChange { prcRepaint, prcName, prcImages, prcHeight };

class TRootProperties : public TProperties {
 public:
  TRootProperties();
  ~TRootProperties() override;

  ComPtr<IPropertiesCoordinates> CoordinateConvertor() const override { return FCoordinateConvertor; }
  QString AxisX() const override { return FAxisX; }
  QString AxisY() const override { return FAxisY; }
  QString CoordinateUnit() const override { return FCoordinateUnit; }
  QString PaperUnit() const override { return FPaperUnit; }
  QString DistanceUnit() const override { return FDistanceUnit; }
  QString SquareUnit() const override { return FSquareUnit; }
  int32_t FloatDigits() const override { return FFloatDigits; }
  void Clear() override;
  // The unit captions are refreshed by the next Clear.
  void SetCoordinateConvertor(const ComPtr<IPropertiesCoordinates>& Convertor) { FCoordinateConvertor = Convertor; }

  // Bumped whenever a row of the hierarchy is freed.
  uint32_t Generation() const { return FGeneration; }
  // The row a change notice names, nil when it was freed meanwhile.
  TProperty* Resolve(const TPropertyChangeNotice& Notice) const;
  TProperty* FindByPath(const QList<TPropertyIds>& Path) const;

  // --- hooks for the inspector's root list; nothing here ---
  // True while the owner refills the list (rows keep their nodes).
  virtual bool InUpdate() const { return false; }
  virtual void RowAdded(TProperty* Row, int32_t Index, bool Appended) {
    (void)Row, (void)Index, (void)Appended;
  }
  virtual void RowSettled(TProperty* Row) { (void)Row; }
  virtual void RowRemoving(TProperty* Row) { (void)Row; }
  virtual void ListClearing(TProperties* List) { (void)List; }
  virtual void RowDisplayChanged(TProperty* Row, TPropertyRowChange What) { (void)Row, (void)What; }
  virtual void RowSelected(TProperty* Row) { (void)Row; }
  virtual void RowChanged(const TPropertyChangeNotice& Notice) { (void)Notice; }
  virtual void ListInvalidated(TProperties* List) { (void)List; }

 private:
  friend class TProperties;
  ComPtr<IPropertiesCoordinates> FCoordinateConvertor;
  QString FAxisX, FAxisY, FPaperUnit, FCoordinateUnit, FDistanceUnit, FSquareUnit;
  int32_t FFloatDigits = 0;
  uint32_t FGeneration = 0;
};

}  // namespace tavex
