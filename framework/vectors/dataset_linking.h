#pragma once
// Dataset links as a layer dataset uses them: each link opens its dataset of
// a linked database for the layer dataset, pairs key fields of the figure's
// record with key fields of that dataset and shows the fields of the detail
// record as further fields of the figure. Per record and link a buffer keeps
// the lookup's result and the values edited until the layer dataset posts,
// and prepares a new detail record when none exists.

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class QIODevice;

namespace tavex {

class TDataSet;
class TDatasetLink;
class TField;

enum TDatasetLinkingStatus {
  dlsNone,    // not looked up
  dlsError,   // the detail dataset is closed
  dlsNoLink,  // no detail record
  dlsLinked,  // the detail record exists; Bookmark points at it
  dlsNew      // a detail record is to be appended
};

// Whether links appear in the browser items as a caption with a "Связь..."
// button (on) or as a caption alone. Nothing in the system turns it on.
extern bool DatasetLinkButtons;

// One link as one open layer dataset uses it.
class TDatasetLinking {
 public:
  TDatasetLinking(TDatasetLink* ALink, TDatasetLinking* AMasterLinking, TDataSet* ADataset,
                  std::vector<TField*> AMasterFields, std::vector<TField*> ADetailFields, int32_t ABufferNumber,
                  int32_t AFirstFieldNumber);
  TDatasetLinking(const TDatasetLinking&) = delete;
  TDatasetLinking& operator=(const TDatasetLinking&) = delete;

  TDatasetLink* Link() const { return FLink; }
  TDatasetLinking* MasterLinking() const { return FMasterLinking; }
  TDataSet* DetailDataset() const { return FDetailDataset; }
  // Key fields of the layer dataset and of the detail dataset, in key order.
  const std::vector<TField*>& MasterFields() const { return FMasterFields; }
  const std::vector<TField*>& DetailFields() const { return FDetailFields; }
  // Position of this linking's buffer among a record's buffers.
  int32_t BufferNumber() const { return FBufferNumber; }
  // Index in the layer dataset of the copy of the detail dataset's first field.
  int32_t FirstFieldNumber() const { return FFirstFieldNumber; }
  // The master fields' values now: one value, or a list for several keys.
  QVariant MasterKey() const;

 private:
  TDatasetLink* FLink;
  TDatasetLinking* FMasterLinking;
  TDataSet* FDetailDataset;
  std::vector<TField*> FMasterFields;
  std::vector<TField*> FDetailFields;
  int32_t FBufferNumber;
  int32_t FFirstFieldNumber;
};

// A field of the layer dataset that shows a field of a detail dataset.
struct TDatasetLinkingField {
  TDatasetLinking* Linking = nullptr;
  TField* LinkedField = nullptr;  // the detail dataset's field
};

// The state of one linking for one record of the layer dataset.
class TDatasetLinkingInBuffer {
 public:
  explicit TDatasetLinkingInBuffer(TDatasetLinking* ALinking) : FLinking(ALinking) {}

  TDatasetLinking* Linking() const { return FLinking; }
  const QString& Bookmark() const { return FBookmark; }
  TDatasetLinkingStatus Status() const { return FStatus; }
  bool IsEdited() const { return FIsEdited; }
  // The buffer holds a value per detail field (edited or loaded).
  bool HoldsValues() const { return !FEditedFields.empty(); }
  // A value was written into the buffer since it was last posted or reset.
  bool Changed() const { return FChanged; }

  // Back to "not looked up", values dropped.
  void Reset();
  // To be looked up again on the next access; edited values stay.
  void ResetStatus() { FStatus = dlsNone; }
  void ResetFieldValues(bool EditMode);
  // The detail dataset's current record as the edited values.
  void LoadFieldValues();
  // Edited value I; false when there is none (null or not edited).
  bool GetEditedData(int I, QVariant& Value) const;
  // Stores an edited value (null clears it); false when I is no field.
  bool SetEditedData(int I, const QVariant& Value);
  // A stream over the edited value of blob field I that writes its whole
  // text back when it is freed; nil for other fields.
  std::unique_ptr<QIODevice> GetEditedBlobStream(int I);

  void NeedRead() { NeedWrite(false); }
  // Looks the detail record up when not done yet and, writing, prepares a
  // new one where the link adds records. Positions the detail dataset on a
  // linked record.
  void NeedWrite(bool WriteMode);
  // Writes the edited values to the detail dataset. A failure keeps them
  // for another try and raises "Ошибка обновления связанного набора
  // данных ...".
  void PostFieldValues();

 private:
  bool Lookup();
  void PrepareNewRecord();
  void WriteDetailRecord(const QVariant& AutoNumber);

  TDatasetLinking* FLinking;
  QString FBookmark;
  TDatasetLinkingStatus FStatus = dlsNone;
  std::vector<QVariant> FEditedFields;
  QVariant FMasterFieldValues;  // a list for a new record; null when linked
  QVariant FLookupKey;          // the master key the status was found for
  bool FIsEdited = false;
  bool FChanged = false;
  // damAutoinc: the key is numbered when the record is posted.
  bool FNumberAtPost = false;
};

// Asks how to break the link named Caption: "Разорвать" (mrYes), "Удалить"
// (mrNo) or "Отмена" (mrCancel).
int ShowLinkUnbindDialog(const QString& LinkCaption);

}  // namespace tavex
