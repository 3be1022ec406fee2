/*
 * Keeps the link between a master record and its record in a detail dataset, together with the
 * detail values being edited. NeedWrite finds the linked record or prepares a new one and, for
 * writing, copies the values into a buffer. The edit calls change only that buffer, and
 * PostFieldValues writes it to the detail dataset through WriteDetailRecord. The link status
 * decides which of these steps may run, and the remembered master key tells when a link must be
 * looked up again. Lookups and posts move the detail dataset's current record. A small dialog asks
 * how a link is to be broken.
 */
#include "framework/vectors/dataset_linking.h"

#include <QBuffer>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/linkeddb/dataset_links.h"
#include "platform/data/dataset.h"
#include "platform/ui/dialogs.h"
#include "platform/system/exception.h"

namespace tavex {

bool DatasetLinkButtons = false;

namespace {

// A new record takes the key only when every master value is there.
bool KeyValueMissing(const QVariant& V) {
  if (!V.isValid() || V.isNull()) return true;
  switch (V.typeId()) {
    case QMetaType::QString: return V.toString().isEmpty();
    case QMetaType::QByteArray: return V.toByteArray().isEmpty();
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong: case QMetaType::ULongLong:
      // Whole numbers count as missing at 0. Float and Double are not listed here, unlike in
      // IsZeroNumber, so a floating-point 0 is a value.
      return V.toLongLong() == 0;
    default: return false;
  }
}

// A single numeric key 0 means "no link".
bool IsZeroNumber(const QVariant& V) {
  switch (V.typeId()) {
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Float: case QMetaType::Double:
      return V.toDouble() == 0;
    default: return false;
  }
}

bool IsDuplicateKey(const std::exception_ptr& Failure) {
  try {
    std::rethrow_exception(Failure);
  } catch (const EADOException& E) {
    // 23505 is the SQLSTATE of a unique violation. Other failures give false, so PostFieldValues
    // does not try another number for them.
    return E.Error().SQLState == QLatin1String("23505");
  } catch (...) {
    return false;
  }
}

QString FailureText(const std::exception_ptr& Failure) {
  try {
    std::rethrow_exception(Failure);
  } catch (const Exception& E) {
    return E.Message();
  } catch (const std::exception& E) {
    return QString::fromUtf8(E.what());
  } catch (...) {
    return QString();
  }
}

// 1 + the greatest whole number of the field over every record (at least 1).
int64_t NextNumber(TDataSet& T, TField& Key) {
  // Starting from 0 passes over negative keys and gives 1 for an empty dataset. Values that are
  // not numbers are skipped: keys 3, 7 and "abc" give 8.
  int64_t Greatest = 0;
  const int Count = T.RecordCount();
  for (int r = 1; r <= Count; ++r) {
    const QVariant V = T.RowValue(r, Key.Index());
    bool Ok = false;
    const qlonglong N = V.toLongLong(&Ok);
    if (Ok && N > Greatest) Greatest = N;
  }
  return Greatest + 1;
}

}  // namespace

// ---------------------------------------------------------------- linking

TDatasetLinking::TDatasetLinking(TDatasetLink* ALink, TDatasetLinking* AMasterLinking, TDataSet* ADataset,
                                 std::vector<TField*> AMasterFields, std::vector<TField*> ADetailFields,
                                 int32_t ABufferNumber, int32_t AFirstFieldNumber)
    : FLink(ALink),
      FMasterLinking(AMasterLinking),
      FDetailDataset(ADataset),
      FMasterFields(std::move(AMasterFields)),
      FDetailFields(std::move(ADetailFields)),
      FBufferNumber(ABufferNumber),
      FFirstFieldNumber(AFirstFieldNumber) {}

// One master field gives its bare value, several give a list in field order. The result is only
// compared with an earlier one, so the two forms do not get mixed.
QVariant TDatasetLinking::MasterKey() const {
  if (FMasterFields.size() == 1) return FMasterFields[0]->Value();
  QVariantList Values;
  for (TField* F : FMasterFields) Values << F->Value();
  return Values;
}

// ---------------------------------------------------------------- buffer

void TDatasetLinkingInBuffer::Reset() {
  FStatus = dlsNone;
  FBookmark.clear();
  FEditedFields.clear();
  FMasterFieldValues = QVariant();
  FLookupKey = QVariant();
  FIsEdited = FChanged = FNumberAtPost = false;
}

// Drops the edited values but keeps status and bookmark, so the link itself survives; Reset
// forgets both.
void TDatasetLinkingInBuffer::ResetFieldValues(bool EditMode) {
  FEditedFields.clear();
  FIsEdited = EditMode;
  FChanged = false;
}

void TDatasetLinkingInBuffer::LoadFieldValues() {
  TDataSet* T = FLinking->DetailDataset();
  if (!T || !T->Active()) {
    FEditedFields.clear();
    return;
  }
  // Without stored master values WriteDetailRecord treats the keys like the other fields, as fits
  // a record that already exists.
  FMasterFieldValues = QVariant();
  // One slot per dataset field, in the same order. The edit calls and the post use the field
  // number as the index.
  FEditedFields.assign(size_t(T->FieldCount()), QVariant());
  FIsEdited = true;
  for (int i = 0; i < T->FieldCount(); ++i) {
    try {
      FEditedFields[size_t(i)] = T->Fields(i).Value();
    } catch (const Exception&) {
      // An unreadable value stays empty.
    }
  }
}

bool TDatasetLinkingInBuffer::GetEditedData(int I, QVariant& Value) const {
  if (I < 0 || size_t(I) >= FEditedFields.size()) return false;
  const QVariant& V = FEditedFields[size_t(I)];
  // False means there is no edited value, and Value is then left as the caller passed it.
  if (V.isNull()) return false;
  Value = V;
  return true;
}

bool TDatasetLinkingInBuffer::SetEditedData(int I, const QVariant& Value) {
  if (I < 0 || size_t(I) >= FEditedFields.size()) return false;
  FEditedFields[size_t(I)] = Value;
  // FChanged also protects the edit: NeedWrite does not look the link up anew while it is set,
  // even if the master key has changed.
  FIsEdited = FChanged = true;
  return true;
}

namespace {

// Writes the stream's whole text back into the edited value when freed.
class TEditedBlobStream : public QBuffer {
 public:
  explicit TEditedBlobStream(QVariant& Str, bool& Changed) : FStrRef(Str), FChanged(Changed) {
    // The data goes in before open, because QBuffer ignores setData on an open device.
    setData(Str.toByteArray());
    open(QIODevice::ReadWrite);
  }
  ~TEditedBlobStream() override {
    // The comparison lets a stream that was only read leave FChanged alone; setting it would keep
    // NeedWrite from following a changed master key.
    if (data() != FStrRef.toByteArray()) {
      FStrRef = data().isEmpty() ? QVariant() : QVariant(data());
      FChanged = true;
    }
  }

 private:
  QVariant& FStrRef;
  bool& FChanged;
};

}  // namespace

std::unique_ptr<QIODevice> TDatasetLinkingInBuffer::GetEditedBlobStream(int I) {
  TDataSet* T = FLinking->DetailDataset();
  if (I < 0 || size_t(I) >= FEditedFields.size() || !T || I >= T->FieldCount() || !T->Fields(I).IsBlob())
    return nullptr;
  // The stream holds references to the slot and to FChanged, so it has to be freed before the
  // edited values are cleared or resized, and before this buffer goes.
  return std::make_unique<TEditedBlobStream>(FEditedFields[size_t(I)], FChanged);
}

// On success the detail dataset stands on the found record, and NeedWrite takes its bookmark right
// after. A failing search counts as not found.
bool TDatasetLinkingInBuffer::Lookup() {
  TDataSet* T = FLinking->DetailDataset();
  const auto& Masters = FLinking->MasterFields();
  const QString Keys = FLinking->Link()->DetailFields();
  try {
    if (Masters.size() > 1) {
      QVariantList Values;
      for (TField* F : Masters) Values << F->Value();
      return T->Locate(Keys, Values);
    }
    const QVariant V = Masters.at(0)->Value();
    // Only a single key is tested for null or 0; several keys are searched for as they are.
    if (V.isNull() || IsZeroNumber(V)) return false;
    return T->Locate(Keys, V);
  } catch (const Exception&) {
    return false;
  }
}

void TDatasetLinkingInBuffer::NeedWrite(bool WriteMode) {
  TDataSet* T = FLinking->DetailDataset();
  if (!T || !T->Active()) {
    FStatus = dlsError;
    return;
  }
  // A record read again after its key changed looks its link up anew; values
  // being edited stay until they are posted or cancelled.
  if ((FStatus == dlsLinked || FStatus == dlsNoLink) && !FChanged && FLinking->MasterKey() != FLookupKey)
    FStatus = dlsNone;
  if (FStatus == dlsLinked) {
    try {
      T->SetBookmark(FBookmark);
      // Loads only into an empty buffer, so values already edited are not overwritten by those of
      // the record.
      if (WriteMode && FEditedFields.empty()) LoadFieldValues();
      return;
    } catch (const Exception&) {
      // The detail record went away: look again.
      FStatus = dlsNone;
    }
  }
  // A new or failed link stays as it is until something else resets it. A known missing link goes
  // on only for writing, where a new record may be prepared.
  if (FStatus == dlsNew || FStatus == dlsError || (FStatus == dlsNoLink && !WriteMode)) return;
  // With dlsNoLink the search is skipped, since it already failed for this same key.
  const bool Found = FStatus == dlsNone && Lookup();
  // The key is kept after a miss too, so the search is not repeated until the master's key
  // changes.
  FLookupKey = FLinking->MasterKey();
  if (Found) {
    FStatus = dlsLinked;
    FBookmark = T->Bookmark();
    FEditedFields.clear();
    FIsEdited = false;
    FMasterFieldValues = QVariant();
    if (WriteMode) LoadFieldValues();
    return;
  }
  FStatus = dlsNoLink;
  if (WriteMode && FLinking->Link()->AddMode() != damNone) PrepareNewRecord();
}

void TDatasetLinkingInBuffer::PrepareNewRecord() {
  TDataSet* T = FLinking->DetailDataset();
  const auto& Masters = FLinking->MasterFields();
  const auto& Details = FLinking->DetailFields();
  const TDatasetLinkAddMode Mode = FLinking->Link()->AddMode();
  // Set for the time being; the end of the method may take it back when a master value is missing.
  FStatus = dlsNew;
  FEditedFields.assign(size_t(T->FieldCount()), QVariant());
  FIsEdited = true;
  bool Complete = true;
  QVariantList Values;
  for (size_t k = 0; k < Masters.size(); ++k) {
    QVariant V;
    try {
      V = Masters[k]->Value();
    } catch (const Exception&) {
      continue;  // a check that raises counts as passed
    }
    Values << V;
    if (KeyValueMissing(V)) {
      Complete = false;
      break;
    }
    // Only in damMaster mode do the master values show up in the new record's key fields at once.
    // Read-only fields are left out.
    if (Mode == damMaster && !Details[k]->ReadOnly()) FEditedFields[size_t(Details[k]->Index())] = V;
  }
  // The number is taken when the record is posted, so that two users adding
  // at once never share it.
  FNumberAtPost = Mode == damAutoinc;
  // The key is going to be numbered at the post, so a master value that is still empty does not
  // matter here.
  if (FNumberAtPost) Complete = true;
  Values.clear();
  for (TField* F : Masters) Values << F->Value();
  // A list even for a single master field: WriteDetailRecord tells by the list type that keys are
  // to be written.
  FMasterFieldValues = Values;
  // With a key value missing the status goes back to dlsNone. PostFieldValues then writes nothing,
  // and the next NeedWrite searches again.
  FStatus = Complete ? dlsNew : dlsNone;
  FBookmark.clear();
}

void TDatasetLinkingInBuffer::WriteDetailRecord(const QVariant& AutoNumber) {
  TDataSet* T = FLinking->DetailDataset();
  const auto& Details = FLinking->DetailFields();
  if (FStatus == dlsNew)
    T->Append();
  else {
    T->SetBookmark(FBookmark);
    T->Edit();
  }
  // For a linked record the stored value is empty, and so is this list.
  const QVariantList Masters = FMasterFieldValues.toList();
  bool KeysWritten = false;
  for (int i = 0; i < T->FieldCount(); ++i) {
    TField& F = T->Fields(i);
    const bool IsKey = std::find(Details.begin(), Details.end(), &F) != Details.end();
    if (IsKey && FMasterFieldValues.typeId() == QMetaType::QVariantList) {
      if (KeysWritten) continue;
      // All keys are written together when the first key field is met; the other key fields are
      // then passed over in the loop.
      KeysWritten = true;
      for (size_t k = 0; k < Details.size() && k < size_t(Masters.size()); ++k) {
        // The database fills a self-counting key.
        if (Details[k]->DataType() == ftAutoInc) continue;
        try {
          // A number taken at the post replaces the first key only. With number 8 and two keys the
          // first gets 8 and the second its master value.
          Details[k]->SetValue(k == 0 && AutoNumber.isValid() ? AutoNumber : Masters[int(k)]);
        } catch (const Exception&) {
          // A key that cannot be written is left to the database.
        }
      }
      continue;
    }
    if (IsKey && KeysWritten) continue;
    const QVariant& V = FEditedFields[size_t(i)];
    // Only filled slots of writable data fields are written; calculated and lookup fields are not
    // stored in the record.
    if (!V.isNull() && !F.ReadOnly() && F.FieldKind() == fkData) F.SetValue(V);
  }
  T->Post();
}

void TDatasetLinkingInBuffer::PostFieldValues() {
  if (!FIsEdited || FEditedFields.empty() || (FStatus != dlsLinked && FStatus != dlsNew)) return;
  TDataSet* T = FLinking->DetailDataset();
  // A field count different from the buffer's means the fields changed since loading and the slots
  // no longer match them. The edits are dropped and the link is looked up afresh.
  if (!T || !T->Active() || !T->CanModify() || int(FEditedFields.size()) != T->FieldCount()) {
    ResetFieldValues(false);
    FStatus = dlsNone;
    return;
  }
  const auto& Details = FLinking->DetailFields();
  TField* FirstKey = Details.empty() ? nullptr : Details[0];
  const bool Numbered = FNumberAtPost && FStatus == dlsNew && FirstKey;
  // A key that counts itself gets its number from the database, so none is computed and a
  // duplicate is not retried.
  const bool DatabaseNumbers = Numbered && FirstKey->DataType() == ftAutoInc;
  QVariant Number;
  if (Numbered && !DatabaseNumbers) Number = qlonglong(NextNumber(*T, *FirstKey));
  // Another user may take the number first: the next one is tried.
  for (int Attempt = 0;; ++Attempt) {
    std::exception_ptr Failure;
    try {
      WriteDetailRecord(Number);
    } catch (...) {
      Failure = std::current_exception();
    }
    if (!Failure) break;
    try {
      // Takes the dataset out of the failed insert or edit before the next attempt or the error
      // message. A failure here must not hide the first one.
      T->Cancel();
    } catch (const Exception&) {
    }
    // At most 100 further attempts, and only for a number chosen here.
    if (Number.isValid() && Attempt < 100 && IsDuplicateKey(Failure)) {
      // The dataset may not show the other user's record yet. If 8 was refused and NextNumber
      // still gives 8, the step to 9 makes sure that the same number is not tried again.
      Number = qlonglong(std::max<int64_t>(Number.toLongLong() + 1, NextNumber(*T, *FirstKey)));
      continue;
    }
    // The values stay for another try.
    throw Exception(QStringLiteral("Ошибка обновления связанного набора данных \"%1\":\r\r%2")
                        .arg(FLinking->Link()->Caption(), FailureText(Failure)));
  }
  FStatus = dlsLinked;
  // A record just added had no bookmark; later calls come back to it through this one.
  FBookmark = T->Bookmark();
  FEditedFields.clear();
  FIsEdited = FChanged = false;
  FMasterFieldValues = QVariant();
  if (Numbered) {
    FNumberAtPost = false;
    // The master takes the key the record got, assigned by the database
    // where the key counts itself.
    const auto& Masters = FLinking->MasterFields();
    if (!Masters.empty()) Masters[0]->SetValue(FirstKey->Value());
  }
  // Taken after the master field was set, so it holds the new number. Taken earlier, it would
  // differ from the master's key at the next NeedWrite and start a needless search.
  FLookupKey = FLinking->MasterKey();
}

// ---------------------------------------------------------------- unbind dialog

int ShowLinkUnbindDialog(const QString& LinkCaption) {
  QDialog Form;
  Form.setObjectName(QStringLiteral("LinkUnbindForm"));
  Form.setWindowTitle(QStringLiteral("Разрыв связи с \"%1\"").arg(LinkCaption));
  Form.setProperty("HelpTopic", QStringLiteral("Chapter18-1.htm"));
  auto* Layout = new QVBoxLayout(&Form);
  Layout->addWidget(new QLabel(
      QStringLiteral("Связь можно разорвать без удаления записи в подчиненном наборе данных, либо с удалением."), &Form));
  Layout->addWidget(new QLabel(QStringLiteral("Что сделать: только разорвать или удалить?."), &Form));
  auto* Buttons = new QHBoxLayout;
  Layout->addLayout(Buttons);
  // The result tells the caller what to do: mrYes only breaks the link, mrNo also deletes the
  // detail record, mrCancel leaves things as they are.
  const std::pair<const char*, int> Choices[] = {{"Разорвать", ui::mrYes}, {"Удалить", ui::mrNo}, {"Отмена", ui::mrCancel}};
  for (const auto& [Text, Result] : Choices) {
    auto* B = new QPushButton(QString::fromUtf8(Text), &Form);
    // Keeps Enter from pressing whichever button has the focus, since one of them deletes a
    // record.
    B->setAutoDefault(false);
    Buttons->addWidget(B);
    const int R = Result;
    // R is captured by value because the loop variable is gone when the button is clicked. Form
    // outlives the handlers, as it is shown modally in this function.
    QObject::connect(B, &QPushButton::clicked, &Form, [&Form, R] { Form.done(R); });
  }
  Form.setFixedSize(Form.sizeHint());
  return ui::ShowModal(Form);
}

}  // namespace tavex
