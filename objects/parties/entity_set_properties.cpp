// The property-tree half of the owner and user sets: the rows below the
// object's "Принадлежит" / "Обслуживается" label and the handlers of their
// buttons and verbs.
#include <memory>

#include "controls/properties/properties.h"
#include "controls/properties/property.h"
#include "controls/properties/text_kinds.h"
#include "db/dictionaries/dict_rows.h"
#include "objects/parties/entity_set.h"
#include "objects/parties/property_handles.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

// The grey-green of a list that is inherited and cannot be edited here.
constexpr TColor kInheritedListColor = RGB(192, 220, 192);

const QString kSelectCaption = QStringLiteral("Выбор значения");

// An answer other than Yes counts as a refusal.
bool Confirmed(const QString& Question) {
  return ui::MessageDlg(Question, ui::mtConfirmation, ui::mbYesCancel) == ui::mrYes;
}

// Row 0 becomes -1 and row 4 becomes -5. The result is below zero even for row 0, which keeps it
// apart from form key 0.
int32_t RowId4(int32_t RowIndex) { return -1 - RowIndex; }

}  // namespace

// Reverses RowId4: an Id4 of -5 gives row 4, while a form label with Id4 2, or a null property,
// gives -1.
int32_t TPowerObjectEntitySet::RowIndexOfProperty(const TProperty* Prop) {
  return Prop && Prop->Id4() < 0 ? -1 - Prop->Id4() : -1;
}

// Form labels share their first three ids with the set's label, so either kind can be passed as
// Label. Null means that the row has no property there.
TProperty* TPowerObjectEntitySet::FindRowProperty(TProperty* Label, int32_t RowIndex) {
  if (!Label || !Label->HasSubProperties()) return nullptr;
  return Label->SubProperties()->Find(Label->Id(), Label->Id2(), Label->Id3(), RowId4(RowIndex), nullptr, false, true);
}

void TPowerObjectEntitySet::GetPropertiesCOM(TAutomationHandle Properties) {
  GetProperties(PropertiesFromHandle(Properties));
}

bool TPowerObjectEntitySet::SetPropertyCOM(TAutomationHandle Prop, bool StateClicked) {
  return SetProperty(PropertyFromHandle(Prop), StateClicked);
}

// Edits reach the set through the button and verb handlers, so the property holds no value to take
// over here.
bool TPowerObjectEntitySet::SetProperty(TProperty*, bool) { return FModified; }

// This overload adds no rows, whatever the flag says.
void TPowerObjectEntitySet::GetProperties(TProperties*, bool) {}

// Buttons and the menu go on the label that owns the list, and the rows go into the list itself,
// so a list without an owner is refused. Visibility follows FReadOnly as it is at the time of the
// call.
void TPowerObjectEntitySet::GetProperties(TProperties* Properties) {
  Fresh();
  TProperty* label = Properties ? Properties->Owner() : nullptr;
  if (!label) throw Exception(QStringLiteral("Список лиц заполняет только подсвойства своей метки"));
  // The buttons keep the set and its object alive as long as the rows live.
  const ComPtr<TPowerObjectEntitySet> self(this);
  const ComPtr<IPowerObject> object(FPowerObject);

  TPropertyButton* copy = label->AddButton(
      QStringLiteral("Скопировать"), [self, object](const TPropertyButtonClickData&, bool& Force) {
        self->CopyClick(Force);
      });
  copy->Hint = QStringLiteral("Скопировать родительский список");
  // The copy button and the add menu exclude each other: CopyClick acts on an inherited list
  // alone, while AddEntity ignores one.
  copy->SetVisible(FReadOnly);

  TPropertyMenu* menu = label->AddMenu();
  menu->SetVisible(!FReadOnly);
  TStringObjects forms;
  FillStringList(forms, GetTypeDictionaryID(), QString(), QString());
  // Key 0 lets the user add a row without a form; the text matches the one Load and AddEntity give
  // such rows.
  forms.prepend({QStringLiteral("<не задано>"), 0});
  for (const auto& [caption, key] : forms) {
    TPropertyVerbEvent* verb = menu->AddVerb(caption, -1, [self, object](TProperty* Prop, TPropertyVerbEvent* Verb) {
      self->AddFormVerb(Prop, Verb->Tag());
    });
    // The verbs share one handler body, which learns the chosen form from this tag.
    verb->SetTag(key);
  }

  TPropertyButton* replace = label->AddButton(
      QStringLiteral("Заменить"), [self, object](const TPropertyButtonClickData&, bool& Force) {
        self->ReplaceClick(Force);
      });
  replace->Hint = QStringLiteral("Заменить родительским списком");
  TPropertyButton* inherit = label->AddButton(
      QStringLiteral("Наследовать"), [self, object](const TPropertyButtonClickData&, bool& Force) {
        self->InheritClick(Force);
      });
  inherit->Hint = QStringLiteral("Использовать список вниз по дереву");

  // A row's index becomes part of its ids, so once a row is inserted or erased, properties built
  // earlier for the rows after it point at the wrong places.
  for (int32_t i = 0; i < int32_t(FEntityRecs.size()); ++i) AddRowProperties(label, Properties, i);
}

// A form with a single row is shown directly under the set's label; one with more gets a label of
// its own. For forms 1, 2, 2 the first row stands alone with Id4 -1, and the others, -2 and -3,
// sit below a label with Id4 2.
void TPowerObjectEntitySet::AddRowProperties(TProperty* Label, TProperties* Properties, int32_t RowIndex) {
  const TEntityRec& rec = *FEntityRecs[RowIndex];
  const ComPtr<TPowerObjectEntitySet> self(this);
  const ComPtr<IPowerObject> object(FPowerObject);
  TProperties* list = Properties;
  if (TypeRowCount(rec.EntityTypeID) >= 2) {
    // The first row of a form creates the label and the following ones find it, so the buttons are
    // added once.
    TProperty* formLabel = Properties->Find(Label->Id(), Label->Id2(), Label->Id3(), rec.EntityTypeID);
    if (!formLabel) {
      formLabel = Properties->AddLabel(rec.EntityTypeString, {Label->Id(), Label->Id2(), Label->Id3(), rec.EntityTypeID});
      TPropertyButton* add = formLabel->AddButton(
          QStringLiteral("+"),
          [self, object](const TPropertyButtonClickData& Data, bool& Force) { self->AddClick(Data.Prop, Force); },
          !FReadOnly);
      add->Hint = QStringLiteral("Добавить");
      TPropertyButton* all = formLabel->AddButton(
          QStringLiteral("-"),
          [self, object](const TPropertyButtonClickData& Data, bool& Force) { self->DeleteAllClick(Data.Prop, Force); },
          !FReadOnly);
      all->Hint = QStringLiteral("Удалить все");
    }
    list = formLabel->SubProperties();
  }
  TPropertyText* row = list->AddText(rec.EntityTypeString, rec.EntityName,
                                     {Label->Id(), Label->Id2(), Label->Id3(), RowId4(RowIndex)});
  // The name cannot be typed in; it changes through the two selection verbs below, whose tags tell
  // SelectVerb which dictionary to open.
  row->SetReadOnly(true);
  if (FReadOnly) row->SetBackColor(kInheritedListColor);
  TPropertyMenu* menu = row->AddMenu(!FReadOnly);
  auto select = [self, object](TProperty* Prop, TPropertyVerbEvent* Verb) { self->SelectVerb(Prop, Verb->Tag()); };
  menu->AddVerb(QStringLiteral("Выбрать юридическое лицо"), -1, select, !FReadOnly)->SetTag(pdOrganization);
  menu->AddVerb(QStringLiteral("Выбрать физическое лицо"), -1, select, !FReadOnly)->SetTag(pdIndividual);
  // An empty row has no party to remove, so the last argument is false for it as well as for an
  // inherited list.
  TPropertyButton* remove = row->AddButton(
      QStringLiteral("-"),
      [self, object](const TPropertyButtonClickData& Data, bool& Force) { self->DeleteClick(Data.Prop, Force); },
      !FReadOnly && rec.EntityID != 0);
  remove->Hint = QStringLiteral("Удалить");
}

// An own list is left alone without a question. The copy exists in memory until Post stores it.
void TPowerObjectEntitySet::CopyClick(bool& ForcePropertyChanged) {
  Fresh();
  if (!FReadOnly) return;
  if (!Confirmed(QStringLiteral("Собственный список пуст. Скопировать родительский список?"))) return;
  CopyParentList();
  ForcePropertyChanged = true;
}

// Despite the wording of the question, nothing is deleted yet: the lists in the database go when
// Post runs.
void TPowerObjectEntitySet::ReplaceClick(bool& ForcePropertyChanged) {
  Fresh();
  if (!Confirmed(QStringLiteral("Заменить собственный список и списки вниз по иерархии родительским списком?"))) return;
  InheritParentList();
  ForcePropertyChanged = true;
}

// Takes effect in the database on confirmation, without Post. The list shown here does not change,
// so no property change is reported.
void TPowerObjectEntitySet::InheritClick(bool& ForcePropertyChanged) {
  Fresh();
  if (!Confirmed(QStringLiteral("Заменить списки вниз по иерархии текущим списком?"))) return;
  InheritParentListInChildren();
  ForcePropertyChanged = false;
}

// An existing empty row of the form is selected instead of adding a second one.
void TPowerObjectEntitySet::AddClick(TProperty* FormLabel, bool& ForcePropertyChanged) {
  Fresh();
  if (!FormLabel) return;
  const int32_t form = FormLabel->Id4();
  if (const TEntityRec* empty = FindEmptyRow(form)) {
    // Property ids are built from row indexes, so the pointer has to be turned back into its index
    // first.
    for (int32_t i = 0; i < int32_t(FEntityRecs.size()); ++i)
      if (FEntityRecs[i].get() == empty) {
        if (TProperty* prop = FindRowProperty(FormLabel, i)) prop->Select();
        break;
      }
    return;
  }
  AddEntity(0, form);
  ForcePropertyChanged = true;
}

void TPowerObjectEntitySet::DeleteAllClick(TProperty* FormLabel, bool& ForcePropertyChanged) {
  Fresh();
  if (!FormLabel) return;
  const int32_t form = FormLabel->Id4();
  // Runs backwards so that an erase does not shift the rows still to be visited. For forms 1, 2,
  // 2, 2, rows 3 and 2 are erased, and row 1, then the last of its form, is emptied by
  // DeleteEntity.
  for (int32_t i = int32_t(FEntityRecs.size()) - 1; i >= 0; --i)
    if (i < int32_t(FEntityRecs.size()) && FEntityRecs[i]->EntityTypeID == form) DeleteEntity(i);
  ForcePropertyChanged = true;
}

void TPowerObjectEntitySet::DeleteClick(TProperty* Row, bool& ForcePropertyChanged) {
  Fresh();
  const int32_t index = RowIndexOfProperty(Row);
  // A property that is not a row, or whose index is past the end of the list, is ignored.
  if (index < 0 || index >= int32_t(FEntityRecs.size())) return;
  DeleteEntity(index);
  ForcePropertyChanged = true;
}

// Does what AddClick does, but Label is the set's label and the form comes from the verb's tag.
// Verb handlers get no flag to set, so the change is reported through the label.
void TPowerObjectEntitySet::AddFormVerb(TProperty* Label, int32_t Form) {
  Fresh();
  if (!Label) return;
  if (const TEntityRec* empty = FindEmptyRow(Form)) {
    for (int32_t i = 0; i < int32_t(FEntityRecs.size()); ++i)
      if (FEntityRecs[i].get() == empty) {
        if (TProperty* prop = FindRowProperty(Label, i)) prop->Select();
        break;
      }
    return;
  }
  AddEntity(0, Form);
  Label->Changed(false);
}

// Serves filled and empty rows alike: the picked key replaces the row's party, and the form stays
// as it was.
void TPowerObjectEntitySet::SelectVerb(TProperty* Row, int32_t DictType) {
  Fresh();
  const int32_t index = RowIndexOfProperty(Row);
  if (index < 0 || index >= int32_t(FEntityRecs.size())) return;
  if (!FPowerObject) throw Exception(QStringLiteral("Список не связан с объектом"));
  ComPtr<IPowerInfoSystem> info = FPowerObject->InfoSystem();
  if (!info) throw Exception(QStringLiteral("Объект не связан с информационной системой"));
  const int32_t key = info->SelectDictValue(PowerDictionaryConstants(DictType), kSelectCaption);
  // With -1 there is no choice to apply, so the row keeps its party and the set is not marked as
  // changed.
  if (key == -1) return;
  // The picker may have refilled nothing, but the row list is ours: find the
  // row again by its place.
  TEntityRec* rec = FEntityRecs[index].get();
  int32_t entity = int32_t(FEntities.indexOf(rec));
  // An empty row is missing from the entity list, yet SetEntityID addresses rows by their place
  // there, so it is appended first. With two parties listed it gets index 2, wherever it stands in
  // the row list.
  if (entity < 0) {
    FEntities << rec;
    entity = int32_t(FEntities.size()) - 1;
  }
  SetEntityID(entity, key);
  Row->Changed(false);
}

}  // namespace tavex
