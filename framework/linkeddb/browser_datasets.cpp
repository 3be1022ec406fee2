/*
 * Moves settings both ways between a list of browser items and a dataset. Fields become items with
 * default captions and views; items in turn set the fields' labels, flags, formats and ranges, and
 * define lookup and calculated fields. CreateVirtualFields stores a calculated field's expression
 * in its origin and installs CalcFieldsHandler, which reads it back for the current record. The
 * value-list readers and the lookups reach other datasets through OpenItemDataset. What is known
 * of the surrounding browser comes from one shared resolver, so it has to be installed before the
 * calls that need a browser.
 */
#include "framework/linkeddb/browser_datasets.h"

#include <map>
#include <set>

#include "core/calculator/dataset_calculator.h"
#include "core/log/log.h"
#include "framework/linkeddb/database_interface.h"
#include "framework/linkeddb/linked_database.h"
#include "framework/linkeddb/linked_datasets.h"
#include "platform/data/dataset.h"

namespace tavex {
namespace {

// A function-local static is built on first use, so a resolver may be installed even while other
// static objects are still being constructed. It starts empty, which BrowserContextOf reads as "no
// browser".
TBrowserContextResolver& Resolver() {
  static TBrowserContextResolver resolver;
  return resolver;
}

// Names compared ignoring the case of A to Z only.
bool SameName(const QString& A, const QString& B) {
  // "NAME" and "name" match, while "Город" and "город" do not: characters from 128 up are compared
  // as they stand.
  if (A.size() != B.size()) return false;
  for (qsizetype i = 0; i < A.size(); ++i) {
    QChar a = A[i], b = B[i];
    if (a.unicode() < 128) a = a.toUpper();
    if (b.unicode() < 128) b = b.toUpper();
    if (a != b) return false;
  }
  return true;
}

// Gives the first match in field order, or null. The pointer goes into the dataset and lives no
// longer than its field.
TField* FieldNamed(const TDataSet& Dataset, const QString& Name) {
  for (int i = 0; i < Dataset.FieldCount(); ++i)
    if (SameName(Dataset.Fields(i).FieldName(), Name)) return &Dataset.Fields(i);
  return nullptr;
}

// Decides in ApplyToDataset which fields may take the integer range of an item.
bool IsIntegerField(const TField& F) {
  switch (F.DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: return true;
    default: return false;
  }
}

bool IsFloatField(const TField& F) { return F.DataType() == ftFloat || F.DataType() == ftCurrency; }

// BCD fields count as numeric, so they take display and edit formats, but they are neither integer
// nor float here and get no range from ApplyToDataset.
bool IsNumericField(const TField& F) {
  return IsIntegerField(F) || IsFloatField(F) || F.DataType() == ftBCD || F.DataType() == ftFMTBcd;
}

}  // namespace

// The caller owns the result. Null covers an unknown id as well as a dataset that does not open,
// so callers test for it before reading.
std::unique_ptr<TCustomADODataSet> OpenItemDataset(const TBrowserContext& Context, const TGUID& InterfaceID,
                                                   int32_t DatabaseID, int32_t DatasetID) {
  TLinkedDataset* found = nullptr;
  if (Context.Interfaces) found = Context.Interfaces->FindDataset(InterfaceID, DatabaseID, DatasetID);
  // The browser's own database is the second choice, for items that name neither document nor
  // database: a null InterfaceID with database 0 and dataset 7 asks it for dataset 7. An id that
  // names a document but is not found stays not found, so a same-numbered dataset elsewhere is not
  // taken by mistake.
  if (!found && Context.LinkedDataset && InterfaceID.IsNull() && DatabaseID <= 0)
    if (TLinkedDatabase* db = Context.LinkedDataset->LinkedDatabase()) found = db->FindDataset(DatasetID);
  // The cast also accepts null, so "not found" and "found, but of a class that cannot be opened
  // this way" end in the same null result.
  auto* base = dynamic_cast<TLinkedDatasetBase*>(found);
  return base ? base->Open(true) : nullptr;
}

// Replaces the earlier resolver for all lists at once. An empty function takes the browser away
// again.
void SetBrowserContextResolver(TBrowserContextResolver Value) { Resolver() = std::move(Value); }

bool BrowserContextOf(const TBrowserItems& Items, TBrowserContext& Context) {
  // Reset before the checks, so a context used for an earlier list keeps none of its pointers when
  // this list has no browser.
  Context = TBrowserContext();
  if (!Items.Browser() || !Resolver()) return false;
  return Resolver()(*Items.Browser(), Context);
}

TFieldView DefaultFieldView(const TField& Field) {
  // The kind goes before the data type: a lookup field holding text gets the lookup view, not the
  // string view.
  if (Field.FieldKind() == fkLookup) return fvLookupCombo;
  switch (Field.DataType()) {
    case ftString: case ftFixedChar: case ftWideString: return fvString;
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: return fvInteger;
    case ftBoolean: return fvCheck;
    case ftFloat: case ftCurrency: case ftBCD: return fvFloat;
    case ftDate: case ftTime: case ftDateTime: return fvDateTime;
    case ftMemo: return fvMemo;
    case ftFmtMemo: return fvRichEdit;
    case ftGraphic: return fvImage;
    default: return fvBinary;
  }
}

// The item is appended whether or not one for this field exists; callers that must avoid
// duplicates check first, as UpdateItemsByDataset does.
TBrowserItem* AddField(TBrowserItems& Items, const TField& Field) {
  TBrowserItem* item = Items.Add();
  item->SetFieldName(Field.FieldName());
  item->SetDisplayName(CapitalizeName(Field.DisplayName()));
  item->SetRequired(Field.Required());
  item->SetVisible(Field.Visible());
  item->SetReadOnly(Field.ReadOnly());
  item->SetDefaultValue(Field.DefaultExpression());
  item->SetFieldView(DefaultFieldView(Field));
  return item;
}

TBrowserItem* AddFieldDef(TBrowserItems& Items, const TDataSet* Dataset, const TFieldDef& FieldDef) {
  TBrowserItem* item = Items.Add();
  item->SetFieldName(FieldDef.Name);
  // The three flags come from the column definition even when Dataset has a field of that name,
  // whose own flags may differ.
  item->SetRequired(FieldDef.Attributes & faRequired);
  item->SetVisible(!(FieldDef.Attributes & faHiddenCol));
  item->SetReadOnly(FieldDef.Attributes & faReadonly);
  // Without a matching field the item keeps the caption, default and view that Add gave it.
  if (const TField* field = Dataset ? Dataset->FindField(FieldDef.Name) : nullptr) {
    item->SetDisplayName(CapitalizeName(field->DisplayName()));
    item->SetDefaultValue(field->DefaultExpression());
    item->SetFieldView(DefaultFieldView(*field));
  }
  return item;
}

void MakeDefault(TBrowserItems& Items, const TDataSet* EtalonDataset) {
  // Cleared before a dataset is looked for, so a call that finds none leaves an empty list and not
  // the old items.
  Items.Clear();
  if (!EtalonDataset) {
    TBrowserContext context;
    if (BrowserContextOf(Items, context)) EtalonDataset = context.DataSet;
  }
  if (!EtalonDataset) return;
  bool anyVisible = false, anyHidden = false;
  // A first pass finds which of the two groups have members, so that no separator is added above
  // an empty group. With four fields, one of them hidden, the list gets 1 + 3 + 1 + 1 = 6 items.
  for (int i = 0; i < EtalonDataset->FieldCount(); ++i)
    (EtalonDataset->Fields(i).Visible() ? anyVisible : anyHidden) = true;
  if (anyVisible) {
    Items.AddSeparator(QStringLiteral("Основные атрибуты"));
    for (int i = 0; i < EtalonDataset->FieldCount(); ++i)
      if (EtalonDataset->Fields(i).Visible()) AddField(Items, EtalonDataset->Fields(i));
  }
  if (anyHidden) {
    Items.AddSeparator(QStringLiteral("Дополнительные атрибуты"));
    // The item is made visible while the dataset's field stays hidden; the separator above is what
    // sets it apart from the first group.
    for (int i = 0; i < EtalonDataset->FieldCount(); ++i)
      if (!EtalonDataset->Fields(i).Visible()) AddField(Items, EtalonDataset->Fields(i))->SetVisible(true);
  }
}

void UpdateItemsByDataset(TBrowserItems& Items, const TDataSet* Dataset) {
  if (!Dataset) return;
  for (int i = 0; i < Dataset->FieldCount(); ++i) {
    const TField& f = Dataset->Fields(i);
    // New items are made for data fields alone. The removal below looks at fields of any kind, so
    // an item naming a lookup or calculated field of the dataset stays.
    if (f.FieldKind() == fkData && !Items.ItemByFieldName(f.FieldName())) AddField(Items, f);
  }
  // Runs from the end because Delete shortens the list: what moves down are items already checked,
  // and the indexes still to come stay right.
  for (int32_t i = Items.Count() - 1; i >= 0; --i) {
    TBrowserItem* item = Items.Items(i);
    if (item->FieldView() != fvSeparator && !FieldNamed(*Dataset, item->FieldName())) item->Delete();
  }
}

void ApplyToDataset(const TBrowserItems& Items, TDataSet* Dataset) {
  if (!Dataset) return;
  TBrowserContext context;
  // A read-only browser makes every field set below read-only, whatever its item says. Without a
  // browser the items and columns decide.
  const bool browserReadOnly = BrowserContextOf(Items, context) && context.ReadOnly;
  Dataset->DisableControls();
  // Pairs DisableControls with EnableControls on every way out of the function, exceptions
  // included.
  struct TEnable {
    TDataSet* D;
    ~TEnable() { D->EnableControls(); }
  } enable{Dataset};
  for (int32_t i = 0; i < Items.Count(); ++i) {
    const TBrowserItem* item = Items.Items(i);
    if (item->FieldView() == fvSeparator) continue;
    TField* field = FieldNamed(*Dataset, item->FieldName());
    // Of several items naming one field the first wins whole; a later one is skipped, not merged,
    // so its flags and caption have no effect.
    if (!field || Items.ItemByFieldName(item->FieldName()) != item) continue;
    try {
      // A setter that throws ends this item's turn: settings made before it remain, the later ones
      // are skipped, and the loop goes on to the next item.
      field->SetDisplayLabel(item->DisplayName());
      field->SetDefaultExpression(item->DefaultValue());
      const TFieldDef* def = Dataset->FindFieldDef(field->FieldName());
      if (def && field->FieldKind() != fkData) def = nullptr;  // a virtual field has no column
      // Item and column are joined by "or", so an item can tighten what the column demands but not
      // loosen it: a required column stays required under an item that is not. The same holds for
      // read-only below.
      field->SetRequired((def && (def->Attributes & faRequired)) || item->Required());
      field->SetReadOnly(field->Calculated() || (def && (def->Attributes & faReadonly)) || item->ReadOnly() ||
                         browserReadOnly);
      field->SetVisible(item->Visible());
      field->SetAlignment(int32_t(item->Alignment()));
      const TFieldView view = item->FieldView();
      // View and field type must both fit. A float view on an integer field passes here and gets
      // its formats, but fails both range checks below.
      if ((view == fvString || view == fvInteger || view == fvFloat) && IsNumericField(*field)) {
        field->SetDisplayFormat(item->DisplayFormat());
        field->SetEditFormat(item->EditFormat());
      }
      if (view == fvInteger && IsIntegerField(*field)) {
        field->SetMinValue(item->MinIntValue());
        field->SetMaxValue(item->MaxIntValue());
      }
      if (view == fvFloat && IsFloatField(*field)) {
        field->SetMinValue(item->MinFloatValue());
        field->SetMaxValue(item->MaxFloatValue());
        field->SetPrecision(item->Precision());
      }
      // For a string view the item's edit format serves as an input mask, whatever the field's
      // type.
      if (view == fvString) field->SetEditMask(item->EditFormat());
      // For a blob the view picks the subtype; a view not named here leaves the type as it was.
      if (field->IsBlob()) {
        if (view == fvMemo) field->SetBlobType(ftMemo);
        else if (view == fvRichEdit) field->SetBlobType(ftFmtMemo);
        else if (view == fvImage) field->SetBlobType(ftGraphic);
        else if (view == fvBinary) field->SetBlobType(ftBlob);
      }
    } catch (const Exception&) {
      // One item's failure leaves the others to be applied.
    }
  }
}

void CreateVirtualFields(const TBrowserItems& Items, TDataSet* ADataset, TDatabaseInterfaces* AInterfaces) {
  if (!ADataset) return;
  // Known columns of an earlier open: a virtual field takes none of their
  // names (the dataset renames at open too, but names chosen here stay).
  QStringList taken;
  // Gathered ahead of Close, so the names do not depend on what closing does to the fields. A
  // dataset not opened before may give none.
  for (int i = 0; i < ADataset->DataFieldCount(); ++i) taken << ADataset->Fields(i).FieldName();
  ADataset->Close();
  ADataset->DisableControls();
  struct TEnable {
    TDataSet* D;
    ~TEnable() { D->EnableControls(); }
  } enable{ADataset};
  // Checks the fields present now, those made earlier in this call among them, and the old column
  // names. Each turn lengthens the name by one "_" until it is free.
  auto freeName = [&](QString name) {
    auto used = [&](const QString& n) {
      if (ADataset->FindField(n)) return true;
      for (const QString& t : taken)
        if (t.compare(n, Qt::CaseInsensitive) == 0) return true;
      return false;
    };
    while (used(name)) name += QLatin1Char('_');
    return name;
  };

  if (AInterfaces) {
    TBrowserContext context;
    // With the document list alone in the context, OpenItemDataset has no linked database to fall
    // back on: a lookup has to be found through AInterfaces.
    context.Interfaces = AInterfaces;
    for (int32_t i = 0; i < Items.Count(); ++i) {
      const TBrowserItem* item = Items.Items(i);
      if (item->FieldView() != fvLookupCombo && item->FieldView() != fvLookupList_Obsolete) continue;
      // Without an earlier open the columns are not known yet; a key field
      // the rows lack then gives null values.
      if (item->FieldName().isEmpty() || (!taken.isEmpty() && !taken.contains(item->FieldName(), Qt::CaseInsensitive)))
        continue;
      try {
        // Opened once per item and shared by all fields made from its list: "NAME;CODE;MISSING"
        // gives two fields over one dataset, the part without a field being skipped.
        std::unique_ptr<TCustomADODataSet> lookup = OpenItemDataset(
            context, item->LookupInterfaceID(), item->LookupDatabaseID(), item->LookupDatasetID());
        if (!lookup) continue;
        bool made = false;
        for (const QString& part : item->LookupListField().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
          const QString listName = part.trimmed();
          const TField* list = lookup->FindField(listName);
          if (!list || !HasDefaultFieldClass(list->DataType())) continue;
          TField& f = ADataset->CreateField(
              freeName(QStringLiteral("Lookup_") + listName + QLatin1Char('_') + item->FieldName()), list->DataType(),
              list->Size(), fkLookup);
          f.SetOrigin(item->FieldName());
          f.SetLookupDataSet(lookup.get());
          // The item's field supplies the key in this dataset and LookupKeyField names its partner
          // in the other: a city_id of 20 finds the city whose id is 20 and shows that row's
          // listName field.
          f.SetLookupKeyFields(item->LookupKeyField());
          f.SetLookupResultField(listName);
          f.SetKeyFields(item->FieldName());
          f.SetLookupCache(true);
          f.SetVisible(item->Visible());
          f.SetDisplayLabel(item->DisplayName() + QStringLiteral(" (") + list->DisplayName() + QLatin1Char(')'));
          f.SetRequired(item->Required());
          f.SetReadOnly(item->ReadOnly());
          f.SetAlignment(int32_t(item->Alignment()));
          made = true;
        }
        // The new fields hold a plain pointer to the lookup dataset, so it must live as long as
        // they do; ADataset takes it over. When no field came of it, it is freed here.
        if (made) ADataset->AdoptDataSet(std::move(lookup));
      } catch (const Exception&) {
        // A lookup that cannot be made leaves the item without its fields.
      }
    }
  }

  // Made after the lookups and also without AInterfaces. On equal names the lookup field keeps the
  // name and the calculated one gets the "_".
  const TCalcFields& calc = Items.CalcFields();
  for (int32_t i = 0; i < calc.Count(); ++i) {
    const TCalcField* c = calc.Items(i);
    if (!HasDefaultFieldClass(c->DataType()) || c->FieldName().isEmpty() || c->Expression().isEmpty()) continue;
    const int size = c->DataType() == ftString && c->FieldSize() > 0 ? c->FieldSize() : 0;
    TField& f = ADataset->CreateField(freeName(c->FieldName()), c->DataType(), size, fkCalculated);
    // The expression is stored unread; an error in it shows first when CalcFieldsHandler computes
    // a record.
    f.SetOrigin(c->Expression());
    f.SetReadOnly(true);
  }
  ADataset->OnCalcFields = [](TDataSet& D) { CalcFieldsHandler(D); };
}

namespace {

// What a calculated field's column says after its caption when its
// expression cannot be computed.
const QString& CalcFieldFailureMark() {
  // Serves as text and as flag: CalcFieldsHandler searches the label for it to recognise a field
  // given up earlier, so both must take it from here.
  static const QString mark = QStringLiteral(" — не вычисляется: ");
  return mark;
}

// A calculated field whose expression failed: when the text itself cannot be
// read (too long, too complex, a syntax error), no record can compute it, so
// the reason goes once into the log and into its column's caption, and the
// field is not computed again. A failure of one record's values leaves its
// value null only.
void NoteCalcFieldFailure(TField& Field) {
  // The text is read again by itself, apart from any record. An empty answer means that it reads
  // well and the record's values were at fault, so the field is tried again on the next record.
  const QString why = TParsedExpression(Field.Origin(), false).ReadError();
  if (why.isEmpty()) return;
  // The three values go in with a single arg call, so a "%1" inside the expression is not taken
  // for a placeholder.
  LogMessage(QStringLiteral("Вычисляемое поле \"%1\" не вычисляется: %2. Выражение: %3")
                 .arg(Field.FieldName(), why, Field.Origin().left(200)),
             lpMain);
  Field.SetDisplayLabel(Field.DisplayName() + CalcFieldFailureMark() + why);
}

}  // namespace

// Runs for one record at a time. Failures are caught per field, so one bad expression does not
// cost the record its other values.
void CalcFieldsHandler(TDataSet& Dataset) {
  std::unique_ptr<TDatasetCalculator> calculator;
  for (int i = 0; i < Dataset.FieldCount(); ++i) {
    TField& field = Dataset.Fields(i);
    if (field.FieldKind() != fkCalculated) continue;
    // The label is the sole memory of the failure: setting a new one, as ApplyToDataset does for
    // an item naming the field, makes the field be tried and reported again.
    if (field.DisplayLabel().contains(CalcFieldFailureMark())) continue;  // said why already
    // Created at the first field that needs it and then shared, so a dataset without calculated
    // fields costs no calculator.
    if (!calculator) {
      calculator = std::make_unique<TDatasetCalculator>();
      calculator->SetNoCalcFields(true);
      calculator->SetDataset(&field.DataSet());
    }
    try {
      calculator->SetExpression(field.Origin());
      calculator->Calculate();
      // The kind of the result picks the setter, not the field's type. An error can come back as a
      // kind or as an exception, and both lead to NoteCalcFieldFailure.
      switch (calculator->ResultKind()) {
        case rkBoolean: field.SetAsBoolean(calculator->BooleanValue()); break;
        case rkString: field.SetAsString(calculator->StringValue()); break;
        case rkInteger: field.SetAsInteger(calculator->IntegerValue()); break;
        case rkReal: field.SetAsFloat(calculator->RealValue()); break;
        case rkDate: field.SetAsDateTime(calculator->DateValue()); break;
        case rkError: NoteCalcFieldFailure(field); break;
        default: break;
      }
    } catch (const Exception&) {
      // The field stays null; the others are still computed.
      NoteCalcFieldFailure(field);
    }
  }
}

void GetRealListItems(const TBrowserItem& Item, QStringList& Dest) {
  // The set does the sorting and drops repeats: "b", "a", "b" becomes "a", "b". The order follows
  // character codes, so capitals A to Z come before small letters.
  std::set<QString> sorted;
  // Once an item names a dataset its own items are not used, even if that dataset cannot be
  // reached; the list is then empty.
  if (Item.ComboDatasetID() > 0) {
    TBrowserContext context;
    if (Item.Owner() && BrowserContextOf(*Item.Owner(), context)) {
      try {
        std::unique_ptr<TCustomADODataSet> d =
            OpenItemDataset(context, Item.ComboInterfaceID(), Item.ComboDatabaseID(), Item.ComboDatasetID());
        if (d)
          if (TField* f = d->FindField(Item.ComboField()))
            for (d->First(); !d->Eof(); d->Next()) sorted.insert(f->AsString());
      } catch (const Exception&) {
        // An unreadable source gives what was read.
      }
    }
  } else {
    sorted.insert(Item.ComboItems().begin(), Item.ComboItems().end());
  }
  Dest = QStringList(sorted.begin(), sorted.end());
}

void GetRealRadioStrings(const TBrowserItem& Item, QStringList& DestItems, QStringList& DestValues) {
  QStringList items, values;
  if (Item.RadioDatasetID() < 1) {
    const QStringList& v = Item.RadioValues();
    const QStringList& captions = Item.RadioItems();
    // The values lead: captions beyond their number are dropped, and a value beyond the captions
    // shows itself. Captions A, B with values 1, 2, 3 give A, B, 3.
    for (int i = 0; i < v.size(); ++i) {
      items << (i < captions.size() ? captions[i] : v[i]);
      values << v[i];
    }
  } else {
    TBrowserContext context;
    if (Item.Owner() && BrowserContextOf(*Item.Owner(), context)) {
      // Keyed by caption, which sorts the pairs; try_emplace keeps the first value, so rows (x, 5)
      // and (x, 7) give x with 5.
      std::map<QString, QString> byCaption;
      try {
        std::unique_ptr<TCustomADODataSet> d = OpenItemDataset(
            context, Item.RadioInterfaceID(), Item.RadioDatabaseID(), Item.RadioDatasetID());
        TField* captionField = d ? d->FindField(Item.RadioItemsField()) : nullptr;
        TField* valueField = d ? d->FindField(Item.RadioValuesField()) : nullptr;
        // Both fields are needed, since a caption without its value could not be stored. If either
        // is missing, both lists come out empty.
        if (captionField && valueField)
          for (d->First(); !d->Eof(); d->Next()) byCaption.try_emplace(captionField->AsString(), valueField->AsString());
      } catch (const Exception&) {
        // An unreadable source gives what was read.
      }
      for (const auto& [caption, value] : byCaption) {
        items << caption;
        values << value;
      }
    }
  }
  DestItems = items;
  DestValues = values;
}

int32_t CheckCurrentLink(TBrowserItem& Item, TDataSet* BrowserDataset) {
  int32_t result = -1;
  if (BrowserDataset && !Item.MultiLinks().empty()) {
    TDatasetCalculator calculator;
    calculator.SetDataset(BrowserDataset);
    for (size_t i = 0; i < Item.MultiLinks().size(); ++i) {
      calculator.SetExpression(Item.MultiLinks()[i].Condition);
      try {
        // A condition that fails to compute counts as not holding, and the search goes on with the
        // next one.
        calculator.Calculate();
      } catch (const Exception&) {
        continue;
      }
      // A result of another kind, such as a number, does not count as true. The search ends at the
      // first hit, so the order of the links is their priority.
      if (calculator.ResultKind() == rkBoolean && calculator.BooleanValue()) {
        result = int32_t(i);
        break;
      }
    }
  }
  // Stored on every normal return, -1 included, so a link chosen for an earlier record does not
  // linger.
  Item.SetCurrentLinkIndex(result);
  return result;
}

}  // namespace tavex
