/*
 * Serves three kinds of reactor with one set of rows. An entry of kKinds ties the object's type
 * code to a type table, a dictionary, a tooltip and a heading. BeforeLoad puts the table and the
 * dictionary into the type field ahead of the load, and FillTypical looks the entry up again to
 * choose the record and the rows to show. A new kind needs an entry in kKinds and a case in
 * FillTypical, whose default branch would otherwise read it as an earthing reactor.
 */
#include "ui/cards/apparatus/reactor_frm.h"

#include <QAbstractButton>

#include "controls/trees/tree_edit.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/types/type_library.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/base/type_tree.h"
#include "ui/cards/base/typical_data.h"

namespace tavex {

namespace reactor_rows {

using I = IPowerReactor;

// The values stand in the order of TReactorKind's fields. Type codes must differ, because the
// lookup takes the first match. The headings end in a colon and a blank, since the type's text is
// appended to them directly.
const TReactorKind kKinds[] = {
    {potCurrentLimitReactor, "Справочник_токоограничивающих_реакторов", pdCurrentReactor,
     "Редактирование справочника\rтокоограничивающих реакторов", "Токоограничивающий реактор: "},
    {potShuntReactor, "Справочник_шунтирующих_реакторов", pdShuntReactor,
     "Редактирование справочника\rшунтирующих реакторов", "Шунтирующий реактор: "},
    {potEarthingReactor, "Справочник_заземляющих_дугогосящих_реакторов", pdGroundReactor,
     "Редактирование справочника\rзаземляющих дугогосящих реакторов", "Заземляющий дугогосящий реактор: "},
};

const TCardFace kFace{"ReactorFrm", 340, 260,
                      {{"Общие данные", "CommonSheet"},
                       {"Кадастр", "InvSheet"},
                       {"Типовые данные", "DictSheet", cpkTypical}}};

const TCardRow kRows[] = {
    NameRow(0),
    // Table and tree levels follow the kind and the server (BeforeLoad).
    {.Caption = "Тип реактора:", .Name = "TypeEdit", .Kind = cckTreeCombo, .Get = MemberGet<&I::ReactorTypeID>,
     .Set = MemberSet<&I::SetReactorTypeID>, .Required = "Необходимо указать тип ", .Key = "Код_типа_реактора",
     .Button = "ReactorTypeButton", .Flags = crTypical, .Column = "*.Код_типа_реактора"},
    FactoryRow(1),
    FactoryNumberRow(1),
    MadeDateRow(1),
    ActualAllocationRow(0),
    ClimaticAllocationRow(0),
};

}  // namespace reactor_rows

const TReactorKind* ReactorKindOf(PowerObjectTypesConstants TypeCode) {
  // The result points into the constant table, so it stays valid while the program runs and the
  // caller must not free it.
  for (const TReactorKind& k : reactor_rows::kKinds)
    if (k.TypeCode == TypeCode) return &k;
  return nullptr;
}

TReactorFrm::TReactorFrm(QWidget* Owner) : TTableCard(QStringLiteral("TReactorFrm"), Owner, reactor_rows::kFace, reactor_rows::kRows, false) {}

void TReactorFrm::BeforeLoad() {
  TCardField* type = Field(QStringLiteral("TypeEdit"));
  // Null both for a card without an object and for an object that is no reactor; the lines below
  // handle the two alike.
  const TReactorKind* kind = DataObj() ? ReactorKindOf(DataObj()->ObjectTypeID()) : nullptr;
  // Dictionary and table are set in the null case too, so that a reload does not keep the
  // catalogue of the kind shown before.
  type->Source.Dictionary = kind ? kind->Dictionary : 0;
  type->Source.Table = kind ? QString::fromUtf8(kind->Table) : QString();
  type->Source.Texts = TypeTreeColumns();
  // The hint cannot stand in kRows, since its text depends on the kind. The row must keep its
  // button name, because the button is used here without a check.
  type->DictButton->setToolTip(kind ? QString::fromUtf8(kind->ButtonHint) : QString());
}

void TReactorFrm::FillTypical(TTypicalData& Data) {
  // Read from the field, so the data follow a type that is picked but not yet saved.
  const int32_t id = TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt();
  const TReactorKind* kind = DataObj() ? ReactorKindOf(DataObj()->ObjectTypeID()) : nullptr;
  // Both are needed: the same id means a different type in each of the three catalogues, so an id
  // without a kind cannot be looked up.
  if (id <= 0 || !kind) return;
  Data.Main(QString::fromUtf8(kind->Heading) + static_cast<TTreeEdit*>(Control(QStringLiteral("TypeEdit")))->text());
  // Each kind has its own record type, loader and rows. The braces give each branch its own R and
  // r, which one shared scope would not allow.
  switch (kind->TypeCode) {
    case potCurrentLimitReactor: {
      using R = CurrentLimitReactorTypeRecord;
      R r;
      LoadCurrentLimitReactorTypeRecord(id, r);
      Data.Rows<R>(r, {{"U$_nom$~, кВ", &R::Unom},
                       {"I$_nom$~, А", &R::Inom},
                       {"X$_nom$~, Ом", &R::Xnom},
                       {"X$_nom$~ ветвей при послед.соед., Ом", &R::Xnom_series},
                       {"X$_nom$~ ветвей при встреч.токах, Ом", &R::Xnom_back_current},
                       {"Ном. коэфф. связи", &R::CouplingCoeff},
                       {"Потери, кВт", &R::Leakage},
                       {"I$_электродинам.$~, кА", &R::Ielectrodynamic},
                       {"I$_электродинам.$~ при встреч.токах, кА", &R::Ielectrodynamic_back_current},
                       {"I$_термич.$~, кА", &R::I_Term},
                       {"t$_термич.$~, с", &R::t_Term},
                       {"Диаметр по бетону, мм", &R::Diameter},
                       {"Высота, мм", &R::Height},
                       {"Масса фазы, кг", &R::Weight}});
      break;
    }
    case potShuntReactor: {
      using R = ShuntReactorTypeRecord;
      R r;
      LoadShuntReactorTypeRecord(id, r);
      Data.Rows<R>(r, {{"U$_nom$~, кВ", &R::Unom},
                       {"S$_nom$~, кВА", &R::Snom},
                       {"Потери мощности, кВт", &R::Leakage},
                       {"Масса, кг", &R::Weight}});
      break;
    }
    // Only potEarthingReactor gets here while kKinds holds three entries, since an unknown code
    // has already returned above as a null kind.
    default: {
      using R = EarthingReactorTypeRecord;
      R r;
      LoadEarthingReactorTypeRecord(id, r);
      // This record keeps the voltage of the network and that of the reactor apart, where the
      // other two kinds show one rated voltage.
      Data.Rows<R>(r, {{"S$_nom$~, кВА", &R::Snom},
                       {"U$_сети$~, кВ", &R::Unet},
                       {"U$_реактора$~, кВ", &R::Ureact},
                       {"Предел регулир. нижний, А", &R::LowerContorlLimit},
                       {"Предел регулир. верхний, А", &R::UpperControlLimit},
                       {"Высота, мм", &R::Height},
                       {"Длина, мм", &R::Length},
                       {"Ширина, мм", &R::Width},
                       {"Масса, кг", &R::Weight}});
      break;
    }
  }
}

}  // namespace tavex
