/*
 * Turns the current record of a dataset into typed property rows and writes an edited row back
 * into its field. AddBrowserItemProperties builds the rows and stamps each with its item's index;
 * PostBrowserItemProperty uses that index to find the item and field again, so both must be given
 * the same item list. TDBPropertyTree ties the two together: its setters and DataChanged rebuild
 * all rows, and DoPropertyChange sends one row back. A flag shared by these two paths keeps a
 * rebuild from happening in the middle of a write.
 */
#include "framework/databrowser/db_property_tree.h"

#include <QBuffer>
#include <QtEndian>

#include "controls/properties/combo_kinds.h"
#include "controls/properties/file_kinds.h"
#include "controls/properties/flag_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/property_ids.h"
#include "controls/properties/text_kinds.h"
#include "framework/linkeddb/browser_datasets.h"
#include "platform/data/ado_components.h"
#include "platform/data/dataset.h"
#include "platform/system/exception.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

// Passed as the row count of memo, picture and binary properties alike.
constexpr int32_t kMemoRows = 5;

Qt::Alignment AlignmentOf(TAlignment Value) {
  switch (Value) {
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

// A value that cannot be read counts as null.
QVariant SafeValue(const TField& Field) {
  try {
    return Field.Value();
  } catch (const std::exception&) {
    return QVariant();
  }
}

// The item's own caption takes precedence as the logical name, and the field's display name stands
// in when it is empty. For field "name" with caption "Title", lsLogicalPhysical gives "Title
// (name)" and lsPhysicalLogical gives "name (Title)".
QString RowName(const TBrowserItem& Item, const TField& Field, TDisplayLabelStyle Style) {
  const QString logical = Item.DisplayName().isEmpty() ? Field.DisplayName() : Item.DisplayName();
  switch (Style) {
    case lsPhysical: return Field.FieldName();
    case lsLogicalPhysical: return QStringLiteral("%1 (%2)").arg(logical, Field.FieldName());
    case lsPhysicalLogical: return QStringLiteral("%1 (%2)").arg(Field.FieldName(), logical);
    default: return logical;
  }
}

}  // namespace

// The number is drawn once, on the first call, and then stays the same for the life of the
// process; PostBrowserItemProperty recognises rows by it.
int32_t DBPropertyTreeId() {
  static const int32_t id = NewPropertyId();
  return id;
}

// A null image gives an empty array with no header at all. Otherwise a bitmap file of 102 bytes,
// for instance, is preceded by 01 00, 00 01 and 66 00 00 00, making 110 bytes.
QByteArray BlobPictureBytes(const QImage& Picture) {
  if (Picture.isNull()) return QByteArray();
  QByteArray bitmap;
  QBuffer buffer(&bitmap);
  buffer.open(QIODevice::WriteOnly);
  Picture.save(&buffer, "BMP");
  QByteArray bytes(8, '\0');
  qToLittleEndian<uint16_t>(1, bytes.data());
  qToLittleEndian<uint16_t>(256, bytes.data() + 2);
  qToLittleEndian<uint32_t>(uint32_t(bitmap.size()), bytes.data() + 4);
  return bytes + bitmap;
}

void AddBrowserItemProperties(TDataSet& DataSet, TProperties& Properties, const TBrowserItems& Items,
                              TDisplayLabelStyle LabelStyle, bool ShowHiddenItems, bool ReadOnly) {
  const int32_t id = DBPropertyTreeId();
  // Rows go to the root until a separator is met; from then on they go under the latest separator
  // shown.
  TProperties* target = &Properties;
  const bool canModify = DataSet.CanModify();
  for (int32_t index = 0; index < Items.Count(); ++index) {
    const TBrowserItem& item = *Items.Items(index);
    const TFieldView view = item.FieldView();
    // A hidden separator is skipped without changing the target, so its rows join the group before
    // it.
    if (view == fvSeparator) {
      if (item.Visible() || ShowHiddenItems)
        target = Properties.AddMain(item.DisplayName(), {id, 0, index, int32_t(view)})->SubProperties();
      continue;
    }
    // An item whose field the dataset lacks gets no row, even when hidden items are shown. The
    // indexes of later items still count it, as they are positions in Items and not row numbers.
    TField* field = DataSet.FindField(item.FieldName());
    if (!field || (!item.Visible() && !ShowHiddenItems)) continue;
    const QString name = RowName(item, *field, LabelStyle);
    const QVariant value = SafeValue(*field);
    const TIdArray ids{id, 0, index, int32_t(view)};
    TProperty* row = nullptr;
    switch (view) {
      case fvString:
      case fvComboBox_Obsolete: {
        // An item with list entries gets a combo box and one without gets a plain edit. Both are
        // held as TPropertyText here, which is also what the write-back casts to.
        QStringList pick;
        GetRealListItems(item, pick);
        TPropertyText* text = pick.isEmpty() ? target->AddText(name, VariantAsString(value), ids)
                                             : target->AddTextCombo(name, VariantAsString(value), pick, ids);
        text->SetDisplayText(VariantAsString(value));
        text->EditMask = item.EditMask();
        text->Alignment = AlignmentOf(item.Alignment());
        row = text;
        break;
      }
      case fvInteger: {
        TPropertyInteger* number =
            item.RangeCheck()
                ? target->AddInteger(name, value.isNull() ? 0 : VariantAsInteger(value),
                                     TIntegerRange{item.MinIntValue(), item.MaxIntValue(), 0}, ids)
                : target->AddInteger(name, value.isNull() ? 0 : VariantAsInteger(value), ids);
        // A null is added as 0 and then marked as none, which keeps it distinct from a stored 0
        // and lets it be written back as null.
        number->SetAllowNone(true);
        number->SetNone(value.isNull());
        row = number;
        break;
      }
      case fvFloat: {
        TPropertyDouble* number =
            item.RangeCheck()
                ? target->AddDouble(name, value.isNull() ? 0 : VariantAsFloat(value),
                                    TDoubleRange{item.MinFloatValue(), item.MaxFloatValue(), 0}, ids)
                : target->AddDouble(name, value.isNull() ? 0 : VariantAsFloat(value), ids);
        number->SetAllowNone(true);
        number->SetNone(value.isNull());
        row = number;
        break;
      }
      case fvDateTime: {
        TDateTime when = 0;
        if (!value.isNull()) {
          // A value that does not convert as a date is tried as a number, since TDateTime is set
          // from a floating-point value. If that fails too, the exception leaves the function.
          try {
            when = VariantAsDateTime(value);
          } catch (const std::exception&) {
            when = VariantAsFloat(value);
          }
        }
        TPropertyDateTime* date = target->AddDateTime(name, when, ids);
        date->SetStyle(item.DateTimeStyle());
        date->TimeView = item.TimeView();
        date->SetAllowNone(true);
        date->SetNone(value.isNull());
        row = date;
        break;
      }
      case fvRadioGroup:
      case fvListBox_Obsolete: {
        // The two lists run in parallel: the row holds a position and shows the caption there.
        // With values "N" and "S", a stored "S" becomes 1, and a value outside the list becomes
        // -1. An item without values falls back to a text row.
        QStringList captions, values;
        GetRealRadioStrings(item, captions, values);
        if (!values.isEmpty())
          row = target->AddIntCombo(name, int32_t(values.indexOf(VariantAsString(value))), captions, ids);
        else
          row = target->AddText(name, VariantAsString(value), ids);
        break;
      }
      case fvCheck:
        // Null has its own third state, so an unknown value does not look like false.
        row = target->AddBoolean(name, value.isNull() ? cbGrayed : VariantAsBoolean(value) ? cbChecked : cbUnchecked,
                                 ids);
        break;
      case fvMemo:
      case fvRichEdit:
        // Blob text is decoded as UTF-8 from the raw bytes, matching the encoding used when the
        // row is written back.
        row = field->IsBlob() ? target->AddMemo(name, QString::fromUtf8(field->AsBytes()), kMemoRows, ids)
                              : target->AddMemo(name, VariantAsString(value), kMemoRows, ids);
        break;
      case fvImage:
        row = target->AddPicture(name, *field, kMemoRows, ids);
        break;
      case fvBinary:
        row = target->AddBinary(name, *field, kMemoRows, ids);
        break;
      default:  // lookups and links have no row
        break;
    }
    // Any one of the four conditions locks the row: the caller's flag, the dataset, the field or
    // the item. Views without a row leave the pointer null and are passed over.
    if (row && (ReadOnly || !canModify || field->ReadOnly() || item.ReadOnly())) row->SetReadOnly(true);
  }
}

// True means that the row was matched to an item and a field, not that a value was written: a view
// with no case below, such as fvBinary, or a row of an unexpected class also ends in true.
bool PostBrowserItemProperty(TDataSet& DataSet, const TBrowserItems& Items, TProperty* Prop, bool Post) {
  if (!Prop || Prop->Id() != DBPropertyTreeId() || DataSet.State() == dsInactive) return false;
  if (Prop->Id2() < 0 || Prop->Id2() >= DataSet.FieldCount()) return false;
  // Id3 is a position, so it is checked against the current list, which may be shorter than the
  // one the row was made from.
  if (Prop->Id3() < 0 || Prop->Id3() >= Items.Count()) return false;
  const TBrowserItem& item = *Items.Items(Prop->Id3());
  TField* field = DataSet.FindField(item.FieldName());
  if (!field) return false;
  // Edit is called only from browse state; a record already being edited or inserted keeps its
  // other pending changes. Without Post the value waits in the record until someone posts or
  // cancels it.
  auto write = [&](const QVariant& Value) {
    if (DataSet.State() == dsBrowse) DataSet.Edit();
    field->SetValue(Value);
    if (Post) DataSet.Post();
  };
  switch (item.FieldView()) {
    case fvString:
    case fvComboBox_Obsolete:
      if (auto* text = dynamic_cast<TPropertyText*>(Prop)) write(text->Text());
      break;
    case fvMemo:
    case fvRichEdit:
      if (auto* memo = dynamic_cast<TPropertyMemo*>(Prop))
        write(field->IsBlob() ? QVariant(memo->Text().toUtf8()) : QVariant(memo->Text()));
      break;
    case fvInteger:
      if (auto* number = dynamic_cast<TPropertyInteger*>(Prop))
        write(number->None() ? QVariant() : QVariant(number->Value()));
      break;
    case fvFloat:
      if (auto* number = dynamic_cast<TPropertyDouble*>(Prop))
        write(number->None() ? QVariant() : QVariant(number->Value()));
      break;
    case fvDateTime:
      if (auto* date = dynamic_cast<TPropertyDateTime*>(Prop)) {
        if (date->None()) {
          write(QVariant());
        } else {
          // The same steps as in write, repeated because the date goes through SetAsDateTime and
          // not through a QVariant.
          if (DataSet.State() == dsBrowse) DataSet.Edit();
          field->SetAsDateTime(date->DateTime());
          if (Post) DataSet.Post();
        }
      }
      break;
    case fvRadioGroup:
    case fvListBox_Obsolete:
      // Mirrors the two row kinds made for this view. Position 1 of "N" and "S" writes "S"; a
      // position outside the list, such as -1, writes the combo's own text.
      if (auto* combo = dynamic_cast<TPropertyIntCombo*>(Prop)) {
        QStringList captions, values;
        GetRealRadioStrings(item, captions, values);
        const int32_t i = combo->Value();
        write(i >= 0 && i < values.size() ? values.at(i) : combo->AsString());
      } else if (auto* text = dynamic_cast<TPropertyText*>(Prop)) {
        write(text->Text());
      }
      break;
    case fvCheck:
      if (auto* check = dynamic_cast<TPropertyBoolean*>(Prop))
        write(check->CheckState() == cbGrayed ? QVariant() : QVariant(check->Value()));
      break;
    case fvImage:
      if (auto* picture = dynamic_cast<TPropertyPicture*>(Prop); picture && field->IsBlob()) {
        // A null picture is not written, so the field keeps the bytes it has.
        if (!picture->Picture().isNull()) write(BlobPictureBytes(picture->Picture()));
      }
      break;
    default:
      break;
  }
  return true;
}

// --- Tree --------------------------------------------------------------------

TDBPropertyTree::TDBPropertyTree(QWidget* Parent)
    : TPropertyTree(Parent), FBrowserItems(std::make_unique<TBrowserItems>()) {}

TDBPropertyTree::~TDBPropertyTree() = default;

// Gives null for a missing source, a source without a dataset and a closed dataset alike, so
// callers need a single test.
TDataSet* TDBPropertyTree::ActiveDataSet() const {
  TDataSet* ds = FDataSource ? FDataSource->DataSet() : nullptr;
  return ds && ds->Active() ? ds : nullptr;
}

// The source is kept as a bare pointer and not owned. Setting the same one again does nothing, so
// a dataset reopened behind it needs DataChanged.
void TDBPropertyTree::SetDataSource(TDataSource* Value) {
  if (Value == FDataSource) return;
  FDataSource = Value;
  RefreshProperties();
}

void TDBPropertyTree::SetBrowserItems(const TBrowserItems* Value) {
  FBrowserItems->Assign(Value);
  RefreshProperties();
}

void TDBPropertyTree::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  RefreshProperties();
}

void TDBPropertyTree::SetShowHiddenItems(bool Value) {
  if (Value == FShowHiddenItems) return;
  FShowHiddenItems = Value;
  RefreshProperties();
}

void TDBPropertyTree::RefreshProperties() {
  // A DataChanged call that arrives during a write-back is dropped here: clearing the rows would
  // take away the one being written.
  if (FFieldChanging) return;
  TTreeProperties* props = Properties();
  // BeginUpdate must be matched by EndUpdate on both ways out, hence the catch that closes the
  // update and rethrows.
  props->BeginUpdate();
  try {
    props->Clear();
    if (TDataSet* ds = ActiveDataSet()) {
      if (FBrowserItems->Count() > 0) {
        AddBrowserItemProperties(*ds, *props, *FBrowserItems, FLabelStyle, FShowHiddenItems, FReadOnly);
      } else {
        // Rows written back find their item by index: the fields' list is
        // kept as the tree's own until items are given.
        FFieldItems = std::make_unique<TBrowserItems>();
        for (int i = 0; i < ds->FieldCount(); ++i) AddField(*FFieldItems, ds->Fields(i));
        AddBrowserItemProperties(*ds, *props, *FFieldItems, FLabelStyle, FShowHiddenItems, FReadOnly);
      }
    }
  } catch (...) {
    props->EndUpdate(FPreserveActiveProperty);
    throw;
  }
  props->EndUpdate(FPreserveActiveProperty);
}

void TDBPropertyTree::DoPropertyChange(TProperty* Prop, bool) {
  TDataSet* ds = ActiveDataSet();
  if (!ds) return;
  // Repeats the choice made in RefreshProperties, so that a row's index is looked up in the list
  // it came from. The null test covers a tree that has not yet built a list from fields.
  const TBrowserItems& items = FBrowserItems->Count() > 0 || !FFieldItems ? *FBrowserItems : *FFieldItems;
  FFieldChanging = true;
  try {
    PostBrowserItemProperty(*ds, items, Prop, FAutoPost);
  } catch (const std::exception& e) {
    // A refused post leaves the record in edit mode with the value, as typed.
    FFieldChanging = false;
    const QString message = QString::fromUtf8(e.what());
    if (OnWriteError)
      OnWriteError(message);
    else
      ui::ShowError(message);
    return;
  }
  FFieldChanging = false;
}

}  // namespace tavex
