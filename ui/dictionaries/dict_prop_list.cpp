/*
 * Shows a dictionary record as rows of a property tree and turns the edited rows back into values.
 * FillPropCaptions builds one row per item and must run before ShowRecordValues, which fills them
 * for the current record; RecordEdit then collects the result. Rows are found by the item's index,
 * and a row's Id2 of -1 means NULL. Combo keys, address objects and the picture are kept beside
 * the tree, because the rows show just their text or image.
 */
#include "ui/dictionaries/dict_prop_list.h"

#include <QBuffer>

#include "controls/inspector/property_tree.h"
#include "controls/properties/combo_kinds.h"
#include "controls/properties/file_kinds.h"
#include "controls/properties/flag_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/text_kinds.h"
#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "framework/rasters/raster.h"
#include "objects/rows/rows.h"
#include "platform/system/datetime.h"
#include "platform/ui/dialogs.h"
#include "ui/dictionaries/active_dict.h"
#include "ui/dictionaries/address_form.h"
#include "ui/dictionaries/dict_documents.h"
#include "ui/dictionaries/image_edit_form.h"

namespace tavex {

namespace {

const QString kAddressSource = QStringLiteral("Addresses");
const QString kDrawingTypeField = QStringLiteral("Тип_файла_чертежа");
const QString kNotImplementedType = QStringLiteral("Поле нереализованного типа!!!");
// The label takes id 1, so items start at 2: item 0 is row 2, item 3 is row 5.
constexpr int kLabelRowId = 1;

enum TRowKind { rkAddress, rkDocument, rkCombo, rkText, rkInteger, rkBoolean, rkFloat, rkDateTime, rkPicture, rkNone };

// Decides the row type for an item. Filling, showing and reading all rely on the same answer, and
// the rows are cast by it without a check, so an item's source and data type must not change while
// its row exists.
TRowKind KindOf(const TActiveDictItem& Item) {
  // The address table is tested first, since it is also a non-empty source table and would
  // otherwise become a combo. The data type matters only for items without a source.
  if (Item.SourceTable.compare(kAddressSource, Qt::CaseInsensitive) == 0) return rkAddress;
  if (!Item.SourceTable.isEmpty()) return Item.SpecialType == sditDictDocument ? rkDocument : rkCombo;
  switch (Item.DataType) {
    case ftString:
    case ftMemo:
    case ftWideString: return rkText;
    case ftInteger: return rkInteger;
    case ftBoolean: return rkBoolean;
    case ftFloat:
    case ftBCD: return rkFloat;
    case ftDateTime: return rkDateTime;
    case ftVarBytes:
    case ftBlob: return rkPicture;
    default: return rkNone;
  }
}

int ItemOfRow(const TProperty* Row) { return Row ? Row->Id() - 2 : -1; }

}  // namespace

TDictPropList::TDictPropList(TActiveDict& Dict, TPropertyTree& Tree) : FDict(Dict), FTree(Tree) {
  // The handler captures this object, which is why the destructor removes it: the tree is held by
  // reference and may live on.
  FTree.OnPropertyChange = [this](QObject*, TProperty* Row, bool) { PropertyChanged(Row); };
}

TDictPropList::~TDictPropList() { FTree.OnPropertyChange = nullptr; }

// Gives null when the item has no row, for example after FillPropCaptions stopped at an
// unsupported type, so callers check before use.
TProperty* TDictPropList::Row(int Item) const {
  return FTree.Properties()->Find(Item + 2, 0, 0, 0, nullptr, true);
}

void TDictPropList::PropertyChanged(TProperty* Row) {
  if (!Row || Row->Id() == kLabelRowId) return;
  // An edit gives the row a value, so it no longer counts as NULL. The label row is left out
  // because it belongs to no item.
  Row->SetId2(0);
  Modified = true;
}

bool TDictPropList::FillPropCaptions() {
  // While the flag is down, ShowRecordValues returns at once and does not touch half-built rows.
  FDict.PropListReady = false;
  TTreeProperties* rows = FTree.Properties();
  rows->BeginUpdate();
  rows->Clear();
  // Both lists get one slot per item, so an item's index can be used in them directly, also for
  // items that are neither combos nor addresses.
  FComboKeys.assign(size_t(FDict.Count()), {});
  FAddresses.assign(size_t(FDict.Count()), {});
  bool complete = true;
  if (FDict.Count() > 0) rows->AddMain(QString(), {kLabelRowId});
  // The loop stops at the first unsupported type. Rows built up to then stay, and the false result
  // tells the caller the list is incomplete.
  for (int i = 0; i < FDict.Count() && complete; ++i) {
    const TActiveDictItem& item = FDict.GetDictItem(i);
    // The first number finds the row again; the second is Id2, so each new row starts as NULL.
    const TIdArray ids{i + 2, -1};
    TProperty* row = nullptr;
    switch (KindOf(item)) {
      case rkAddress:
        row = rows->AddText(item.Descr, QString(), ids);
        row->SetReadOnly(true);
        // The button captures the item's index, not the row, and looks the row up again when
        // clicked.
        row->AddButton(QStringLiteral("..."), [this, i](const TPropertyButtonClickData&, bool&) {
          AddressButtonClick(i);
        });
        break;
      case rkDocument:
        row = rows->AddText(item.Descr, QString(), ids);
        row->AddButton(QStringLiteral("открыть"), [this, i](const TPropertyButtonClickData&, bool&) {
          DocumentButtonClick(i);
        });
        row->AddButton(QStringLiteral("задать"), [this, i](const TPropertyButtonClickData&, bool&) {
          OpenDocumentButtonClick(i);
        });
        break;
      case rkCombo: {
        // The entries of the looked-up table in its order, "<не задано>"
        // (key 0) first; the names come from the characteristics table.
        QStringList texts{QStringLiteral("<не задано>")};
        // Keys and texts run in parallel, so a combo position leads to its key. With table rows 5
        // and 7 the keys are 0, 5, 7, and position 2 means key 7.
        QList<int32_t> keys{0};
        TRowsQuery q;
        TQueryGuard close{q};
        OpenRows(q, QStringLiteral("SELECT %1, %2 FROM %3")
                        .arg(SQLName(item.SourceKeyField, QStringLiteral("поле")),
                             SQLName(item.SourceField, QStringLiteral("поле")),
                             SQLName(item.SourceTable, QStringLiteral("таблица"))));
        for (q.First(); !q.Eof(); q.Next()) {
          keys << q.Fields(0).AsInteger();
          texts << q.Fields(1).AsString();
        }
        FComboKeys[size_t(i)] = keys;
        row = rows->AddIntCombo(item.Descr, 0, texts, ids);
        break;
      }
      case rkText: row = rows->AddText(item.Descr, QString(), ids); break;
      case rkInteger: row = rows->AddInteger(item.Descr, 0, ids); break;
      case rkBoolean: row = rows->AddBoolean(item.Descr, false, ids); break;
      case rkFloat: row = rows->AddDouble(item.Descr, 0, ids); break;
      case rkDateTime: row = rows->AddDateTime(item.Descr, Now(), ids); break;
      case rkPicture:
        row = rows->AddPicture(item.Descr, &FPicture, 4, ids);
        row->AddButton(QStringLiteral("..."), [this, i](const TPropertyButtonClickData&, bool&) {
          ImageButtonClick(i);
        });
        break;
      case rkNone:
        ui::ShowError(kNotImplementedType);
        complete = false;
        break;
    }
    if (row && item.ReadOnly) row->SetReadOnly(true);
  }
  // ShowRecordValues sets the final states.
  for (int32_t r = 0; r < rows->Count(); ++r) rows->GetItem(r)->SetReadOnly(true);
  FTree.SetReadOnly(true);
  rows->EndUpdate(false);
  FDict.PropListReady = true;
  return complete;
}

int32_t TDictPropList::ComboSelectedKey(int Item) const {
  const auto* combo = dynamic_cast<const TPropertyIntCombo*>(Row(Item));
  if (!combo || Item < 0 || size_t(Item) >= FComboKeys.size()) return 0;
  // A position outside the list, such as the -1 set for a vanished key, gives 0, the same as "<не
  // задано>".
  return FComboKeys[size_t(Item)].value(combo->Value(), 0);
}

QString TDictPropList::ComboTextOfKey(int Item, int32_t Key) const {
  const auto* combo = dynamic_cast<const TPropertyIntCombo*>(Row(Item));
  if (!combo || Item < 0 || size_t(Item) >= FComboKeys.size()) return QString();
  const int index = int(FComboKeys[size_t(Item)].indexOf(Key));
  return index < 0 ? QString() : combo->Items().value(index);
}

void TDictPropList::ShowRecordValues(bool Adding) {
  if (!FDict.PropListReady) return;
  ui::THourglass hourglass;
  // A key of -1 disables the whole tree.
  FTree.setEnabled(FDict.KeyFieldValue != -1);
  if (FDict.Count() == 0) {
    Modified = false;
    return;
  }
  TTreeProperties* rows = FTree.Properties();
  rows->BeginUpdate();
  // A positive key means a stored record. Otherwise the rows are those of a new record when Adding
  // is set, or empty and locked when it is not.
  const bool existing = FDict.KeyFieldValue > 0;
  if (TProperty* label = rows->Find(kLabelRowId, 0, 0, 0, nullptr, true))
    label->SetName(existing ? FDict.DescrFieldValue : QString());
  for (int i = 0; i < FDict.Count(); ++i) {
    TProperty* row = Row(i);
    if (!row) continue;
    const TActiveDictItem& item = FDict.GetDictItem(i);
    const TRowKind kind = KindOf(item);
    // Each row is reset to NULL first, so nothing is carried over from the record shown before.
    row->SetId2(-1);
    if (existing) {
      if (!item.IsNull) row->SetId2(0);
      // Address rows stay closed to typing, because their text is derived from the address object,
      // which is changed through the button.
      row->SetReadOnly(item.ReadOnly || kind == rkAddress);
    } else {
      row->SetReadOnly(!Adding || item.ReadOnly || kind == rkAddress);
    }
    // A new record: an integer with a default shows it and holds it.
    if (!existing && kind == rkInteger && !item.Defaults.isEmpty()) {
      // A default of "5" shows 5 and sets Id2 to 0, so it is saved even if the user never touches
      // the row. The continue keeps the switch below from resetting it to 0.
      static_cast<TPropertyInteger*>(row)->SetValue(item.Defaults.toInt());
      row->SetId2(0);
      continue;
    }
    // For a new record this is an invalid variant, which converts to an empty text, 0 or false in
    // the cases below.
    const QVariant value = existing ? item.FieldValue : QVariant();
    switch (kind) {
      case rkAddress: {
        // The object is kept because the button edits it and RecordEdit passes it on. A new record
        // gets one made from key 0.
        FAddresses[size_t(i)] = MakeAddress(existing ? value.toInt() : 0);
        static_cast<TPropertyText*>(row)->SetText(FAddresses[size_t(i)]->FullView());
        break;
      }
      case rkDocument: static_cast<TPropertyText*>(row)->SetText(value.isValid() ? value.toString() : QString()); break;
      case rkCombo: {
        const int index = value.isValid() ? int(FComboKeys[size_t(i)].indexOf(value.toInt())) : -1;
        // A key the looked-up table no longer has shows no text.
        static_cast<TPropertyIntCombo*>(row)->SetValue(value.isValid() ? index : 0);
        break;
      }
      case rkText: static_cast<TPropertyText*>(row)->SetText(value.toString()); break;
      case rkInteger: static_cast<TPropertyInteger*>(row)->SetValue(value.toInt()); break;
      case rkBoolean: static_cast<TPropertyBoolean*>(row)->SetValue(value.toBool()); break;
      case rkFloat: static_cast<TPropertyDouble*>(row)->SetValue(value.toDouble()); break;
      case rkDateTime:
        // A new record shows the current time merely as a suggestion: Id2 is still -1, so the
        // field counts as NULL until the user edits it.
        static_cast<TPropertyDateTime*>(row)->SetDateTime(
            existing ? QDateTimeToDateTime(value.toDateTime()) : Now());
        break;
      case rkPicture: {
        // The old picture is dropped first, so a record without one, or with unreadable data,
        // shows an empty image.
        FPicture = QImage();
        if (existing && !FDict.MS.isEmpty()) {
          QBuffer buffer(&FDict.MS);
          buffer.open(QIODevice::ReadOnly);
          // A picture that cannot be read is logged and reported, but the remaining rows are still
          // filled.
          try {
            TRaster raster;
            raster.LoadFromStream(buffer);
            if (raster.IsOpen()) FPicture = raster.MakeBitmap();
          } catch (const Exception& e) {
            const QString text = QStringLiteral("Не удалось открыть изображение: %1 (%2)")
                                     .arg(e.Message(), QString::fromLatin1(e.ClassName()));
            LogMessage(text, lpMain);
            ui::ShowError(QStringLiteral("Не удалось открыть изображение: %1").arg(e.Message()));
          }
        }
        static_cast<TPropertyPicture*>(row)->SetPicture(FPicture);
        // The image is replaced through the button, so the row itself stays closed whatever was
        // decided above.
        row->SetReadOnly(true);
        break;
      }
      case rkNone: break;
    }
  }
  // With neither a stored record nor a new one there is nothing to edit, so the tree is closed
  // regardless of the dictionary's own setting.
  FTree.SetReadOnly(existing || Adding ? FDict.ReadOnly : true);
  rows->EndUpdate(true);
  // Cleared after the fill, so a record that has just been shown counts as unmodified.
  Modified = false;
}

TDictRecordEdit TDictPropList::RecordEdit(const QString& Caption, bool Visible, bool Adding) const {
  TDictRecordEdit edit;
  edit.Caption = Caption;
  edit.Visible = Visible;
  edit.Adding = Adding;
  // One entry per item, in item order; an item without a row keeps its default entry.
  edit.Rows.resize(size_t(FDict.Count()));
  for (int i = 0; i < FDict.Count(); ++i) {
    const TProperty* row = Row(i);
    if (!row) continue;
    TDictRowValue& v = edit.Rows[size_t(i)];
    // The null mark is separate from the value: a date row may carry the current time and still be
    // NULL, so whoever uses the entry must look at Null first.
    v.Null = row->Id2() == -1;
    const TActiveDictItem& item = FDict.GetDictItem(i);
    switch (KindOf(item)) {
      // Hands over the edited address object itself, not its key, so changes made through the
      // button are included.
      case rkAddress: v.Address = ComPtr<IBaseAddress>(FAddresses[size_t(i)].get()); break;
      // The document key is taken from the item, because OpenDocumentButtonClick stores it there
      // as well as in the row's text.
      case rkDocument: v.Value = item.FieldValue; break;
      case rkCombo: v.ComboKey = ComboSelectedKey(i); break;
      case rkText: v.Value = row->AsString(); break;
      case rkInteger: v.Value = row->AsInteger(); break;
      case rkBoolean: v.Value = row->AsBoolean(); break;
      case rkFloat: v.Value = row->AsDouble(); break;
      // Dates are passed on as their number, not as a QDateTime.
      case rkDateTime: v.Value = row->AsDouble(); break;
      default: break;
    }
  }
  return edit;
}

void TDictPropList::AddressButtonClick(int Item) {
  TProperty* row = Row(Item);
  if (!row || size_t(Item) >= FAddresses.size() || !FAddresses[size_t(Item)]) return;
  TAddress* address = FAddresses[size_t(Item)].get();
  // The dialog works on the stored object. When it gives false, the row, its null mark and
  // Modified are left alone.
  if (!EditAddressWithExtra(address, false)) return;
  row->SetId2(0);
  static_cast<TPropertyText*>(row)->SetText(address->FullView());
  Modified = true;
}

void TDictPropList::DocumentButtonClick(int Item) {
  const TActiveDictItem& item = FDict.GetDictItem(Item);
  const QString key = item.FieldValue.isValid() ? item.FieldValue.toString() : QString();
  // With no document assigned there is nothing to open, so the click goes on to choosing one.
  if (key.isEmpty()) return OpenDocumentButtonClick(Item);
  OpenDictDocument(key.toInt());
}

void TDictPropList::OpenDocumentButtonClick(int Item) {
  TProperty* row = Row(Item);
  if (!row) return;
  const int32_t key = OpenAndSetNewDocument();
  row->SetId2(key);
  static_cast<TPropertyText*>(row)->SetText(QString::number(key));
  Modified = true;
  // The item is updated at once because both DocumentButtonClick and RecordEdit read the key from
  // here.
  FDict.GetDictItem(Item).FieldValue = key;
}

void TDictPropList::ImageButtonClick(int Item) {
  TProperty* row = Row(Item);
  if (!row) return;
  const int typeItem = FDict.GetDictItemIDByName(kDrawingTypeField);
  // The type comes from the record's Тип_файла_чертежа item; if the dictionary has no such item or
  // it is empty, ".bmp" is used.
  QString ext = typeItem >= 0 ? FDict.GetDictItem(typeItem).FieldValue.toString() : QString();
  if (ext.isEmpty()) ext = QStringLiteral(".bmp");
  // Editing is done on a copy, so FPicture and the stored bytes stay as they were when EditImage
  // gives false.
  QImage picture = FPicture;
  if (!EditImage(picture, ext)) return;
  FPicture = picture;
  static_cast<TPropertyPicture*>(row)->SetPicture(FPicture);
  // The picture is kept in the raster's own stream form.
  FDict.MS.clear();
  // An emptied picture writes nothing, so the buffer stays empty and the branch below marks the
  // field as NULL.
  if (FPicture.width() > 0) {
    TRaster raster;
    raster.AssignImage(FPicture);
    QBuffer buffer(&FDict.MS);
    buffer.open(QIODevice::WriteOnly);
    raster.SaveToStream(buffer);
  }
  // The file type follows the picture: both rows receive a value together or become NULL together.
  // The type item has to be a text row, because it is cast to one without a check.
  TProperty* typeRow = typeItem >= 0 ? Row(typeItem) : nullptr;
  if (!FDict.MS.isEmpty()) {
    row->SetId2(0);
    if (typeRow) {
      static_cast<TPropertyText*>(typeRow)->SetText(ext);
      typeRow->SetId2(0);
    }
  } else {
    row->SetId2(-1);
    if (typeRow) typeRow->SetId2(-1);
  }
  Modified = true;
}

}  // namespace tavex
