#pragma once
// The figures of one figure kind of a vector layer as the records of a
// dataset, so that grids, data browsers, reports and the calculator read
// and edit them like table rows. Each record is one figure; its fields are
// the layer's fields (the standard figure fields for a plain vector layer),
// then the virtual fields of the layer's browser items for the kind. Values
// are read from and written to the figures as they are asked for, so a
// change of a figure shows at once. The dataset never adds or deletes
// records: figures come and go with the layer, which tells its datasets.

#include <QString>
#include <memory>
#include <unordered_map>

#include "framework/figures/figure_base.h"
#include "framework/linkeddb/browser_items_com.h"
#include "framework/vectors/dataset_linking.h"
#include "framework/vectors/renderers.h"

class QIODevice;
class QRect;

namespace tavex {

class TBrowser;
class TBrowserItem;
class TCustomADODataSet;
class TDataSource;
class TDatasetCalculator;
class TDatasetLink;
class TDatasetLinks;
class TVectorLayer;

enum TLayerDatasetMode {
  ldmLayerFigures,   // every figure of the kind; the layer appends new ones
  ldmFiguresSubset,  // opened like ldmLayerFigures, then kept as it is
  ldmAloneFigure,    // AloneFigure alone (every figure when it is not set)
  ldmStructure       // the fields, no records
};

class TLayerDataset : public TCustomBrowserDataset {
 public:
  explicit TLayerDataset(const QString& Name = QString());
  ~TLayerDataset() override;

  TVectorLayer* Layer() const { return FLayer; }
  // Nil closes the dataset; another layer while open raises "Набор данных
  // слоя должен быть закрыт". The dataset joins the layer's user datasets.
  void SetLayer(TVectorLayer* Value);
  int32_t DefId() const { return FDefId; }
  void SetDefId(int32_t Value);  // closed datasets only
  TLayerDatasetMode Mode() const { return FMode; }
  void SetMode(TLayerDatasetMode Value);  // closed datasets only
  TFigure* AloneFigure() const { return FAloneFigure; }
  void SetAloneFigure(TFigure* Value) { FAloneFigure = Value; }
  bool NoLinks() const { return FNoLinks; }
  void SetNoLinks(bool Value) { FNoLinks = Value; }
  // Fields that are not linked fields, and the first virtual field. The
  // layer's fields come first, then the linked fields, then the virtual
  // (lookup and calculated) fields.
  int MainFieldCount() const { return FMainFieldCount; }
  int VirtualFieldOffset() const { return FVirtualFieldOffset; }
  // The dataset's own copy of the layer's browser items for its kind.
  TBrowserItems* MainBrowserItems() const { return FMainBrowserItems.get(); }
  void SetMainBrowserItems(const TBrowserItems* Value);
  // The presentation list becomes a copy of Source (empty for nil).
  void AssignBrowserItems(const TBrowserItems* Source);

  // Opens the dataset with AloneFigure as its only record (none when it is
  // not set).
  void ActivateAloneFigure();
  // Position of the figure among the records; -1 when absent.
  int IndexOfFigure(TFigure* Figure) const;
  int FigureCount() const { return int(FFigures.size()); }
  TFigure* Figures(int Index) const { return FFigures.at(size_t(Index)); }
  // The figure of the record fields read now (the current record); nil
  // without one.
  TFigure* GetFigure() override;
  // Moves to the figure's record (to none when absent).
  void SetFigure(TFigure* Value) override;
  TCompositionLayer* CompositionLayer() override;
  bool BookmarkValid(const QString& Bookmark) const;
  // 0 for the same position, 1 when the second lies before the first, else -1.
  int CompareBookmarks(const QString& Bookmark1, const QString& Bookmark2) const;
  // Text conversion for string fields: nothing to convert here.
  int Translate(const QString& Src, QString& Dest, bool ToOem) const;
  // The field's value as a stream: the snapshot of a picture field, the
  // bytes of another blob; empty without a current figure.
  std::unique_ptr<QIODevice> CreateBlobStream(TField& Field);

  // --- Changes of the layer's figures
  // Appends the figures not yet present (of the kind, for a kind of 0 and
  // above); true when any was added.
  bool AddFigures(const TFigureArray& Figures);
  // Removes the figures present; true when any was.
  bool RemoveFigures(const TFigureArray& Figures);
  // The view follows the figures as they are now, staying on the current one.
  void Resync() { Resynchronise(GetFigure()); }

  // --- Across records
  // Orders the records by up to three fields; a set AscendingN orders that
  // key from the greatest value down (callers pass it so). Equal keys keep
  // no particular order.
  void SortRecords(const QString& Field1, const QString& Field2, const QString& Field3, bool Ascending1,
                   bool Ascending2, bool Ascending3);
  // Each walks the records in view and goes back to the record it was on.
  bool SelectNone() override;  // false on a closed dataset
  bool SelectAll();            // raises on a closed dataset
  bool SelectInvert();
  // Drops from the records the figures whose selection differs from
  // NonSelected; the figures stay in the layer.
  void ExcludeSelected(bool NonSelected);
  void ExcludeNonSelected() { ExcludeSelected(true); }

  // --- Linked fields: the fields of the detail records that the layer's
  // dataset links attach to each figure.
  int LinkingCount() const { return int(FLinkings.size()); }
  TDatasetLinking* Linkings(int Index) const { return FLinkings.at(size_t(Index)).get(); }
  // The linking of a linked field; nil for the other fields.
  TDatasetLinking* FieldLinking(int FieldIndex) const;
  // dlsLinked for a field that is not linked; for a linked field the status
  // of its link for the current record (dlsError without one).
  TDatasetLinkingStatus FieldLinkStatus(int FieldIndex);
  bool FieldLinked(int FieldIndex) {
    const TDatasetLinkingStatus S = FieldLinkStatus(FieldIndex);
    return S == dlsLinked || S == dlsNew;
  }
  // The link menu of a link group's button (Data: the linking's number):
  // "Установить связь..." or "Изменить связь...", then "Разорвать связь".
  void LinkButtonClick(TBrowser* Sender, const QRect& ButtonScreenRect, TBrowserItem* Item, int32_t Data);
  // Lets the user pick the detail record; its key goes into the master
  // fields of the current record.
  void SetLinkClick(TDatasetLinking* Linking);
  // Asks, then clears the master key of the current record ("Разорвать"),
  // also deleting the linked detail record ("Удалить").
  void BreakLinkClick(TDatasetLinking* Linking);

  // For field builders while the dataset opens.
  TField& AddLayerField(std::unique_ptr<TField> Field) { return AddDataField(std::move(Field)); }

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool InternalCanEdit() const override { return true; }
  int InternalRecordCount() const override { return int(FFigures.size()); }
  QVariant InternalGetValue(int Record, int Field) const override;
  bool InternalSetValue(int Record, int Field, const QVariant& Value) override;
  QString InternalRecordBookmark(int Record) const override;
  int InternalBookmarkRecord(const QString& Bookmark) const override;
  void InternalPostRecord(int Record) override;
  void InternalCancelRecord(int Record) override;
  void InternalAppendRecord() override;
  void InternalDeleteRecord(int Record) override;
  void InternalRefresh() override;
  void InternalPrefetch(int Record) const override;
  void InternalEditRecord(int Record) override;

 private:
  void BuildFields();
  void ReadLayerFigures(bool KeepOnFailure);
  void SetFigureList(TFigureArray Figures);
  const std::unordered_map<TFigure*, int>& FigureIndex() const;
  // After the figure list changed: the view follows, staying on Keep.
  void Resynchronise(TFigure* Keep);
  QVariant VirtualValue(int Record, TField& Field) const;
  template <class F>
  bool WalkSelection(F&& Change);
  void FreeLinkingSources();
  void BuildDatasetLinkings(TDatasetLinks& Links, TDatasetLinking* MasterLinking);
  void BuildDatasetLinking(TDatasetLink* Link, TDatasetLinking* MasterLinking);
  void LinkedSourceStateChange(TDataSource& Sender);
  bool IsLinkedIndex(int Index) const {
    return Index >= FLayerFieldCount && Index < FLayerFieldCount + int(FLinkingFields.size());
  }
  // The buffer of a linking for a record: the record being edited keeps its
  // own until posted or cancelled; any other record shares one set, looked
  // up again when another record is read.
  TDatasetLinkingInBuffer& LinkBuffer(int Record, const TDatasetLinking& Linking) const;
  QVariant LinkedValue(int Record, int Index) const;
  bool SetLinkedValue(int Record, int Index, const QVariant& Value);
  // After a write of Written: the first linking from FromBuffer on keyed by
  // it, and every later one, look their records up again.
  void InvalidateLinkings(int FromBuffer, const TField& Written);

  TVectorLayer* FLayer = nullptr;
  int32_t FDefId = 0;
  TFigure* FAloneFigure = nullptr;
  bool FNoLinks = false;
  TLayerDatasetMode FMode = ldmLayerFigures;
  TFigureArray FFigures;
  // Figure -> position in FFigures; made on the first lookup after the list
  // changed.
  mutable std::unordered_map<TFigure*, int> FFigureIndex;
  mutable bool FFigureIndexValid = false;
  // Per layer field: 0 served by the layer, 1 the figure field, 2 a snapshot.
  std::vector<uint8_t> FFieldKinds;
  int FMainFieldCount = 0;
  int FVirtualFieldOffset = 0;
  int FLayerFieldCount = 0;
  // The data sources and datasets stay until the next opening: a detail
  // closing closes this dataset from within its own notice.
  std::vector<std::unique_ptr<TDataSource>> FLinkingSources;
  std::vector<std::unique_ptr<TCustomADODataSet>> FLinkingDatasets;
  std::vector<std::unique_ptr<TDatasetLinking>> FLinkings;
  std::vector<TDatasetLinkingField> FLinkingFields;
  mutable std::vector<TDatasetLinkingInBuffer> FReadBuffers;
  mutable int FReadRecord = -1;
  mutable std::vector<TDatasetLinkingInBuffer> FEditBuffers;
  int FEditRecord = -1;
  bool FPostingLinks = false;
  std::unique_ptr<TBrowserItems> FMainBrowserItems;
  mutable std::unique_ptr<TDatasetCalculator> FCalculator;
};

}  // namespace tavex
