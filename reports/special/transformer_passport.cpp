// The power transformer passport: the data of one transformer below the
// title of the template's first sheet.

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/transformers_interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/spreadsheet/formatting.h"
#include "reports/special/special_frame.h"
#include "reports/special/special_reports.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

// Fills a spreadsheet template with the data of one power transformer. TakePassportObject settles
// the object: the current object of the shared report context if it fits, otherwise one picked in
// a dialog, which then becomes the current object. GenerateTransformerPassport calls it first,
// then checks the template, refreshes the object and opens the workbook, so a null result ends the
// run before a workbook is opened. Cells are placed relative to the named range Title, while the
// helpers in the passport namespace fetch the voltage and the substation name by SQL.
ComPtr<IPowerObject> TakePassportObject(TSpecialReportFrame& Frame, const TPassportChoice& Choice) {
  TSpecialReportContext& context = SpecialReportContext();
  if (context.CurrObj) {
    if (!Choice.Fits(context.CurrObj.get())) {
      ui::ShowError(QStringLiteral("Отчет \"%1\" строится для объекта вида \"%2\"")
                        .arg(Frame.Caption(), QString::fromUtf8(Choice.KindName)));
      return nullptr;
    }
    return context.CurrObj;
  }
  // An object list names no single object: nothing to make a passport of.
  if (!context.ObjIDList.isEmpty()) return nullptr;
  const int32_t id = Frame.Info()->SelectObjectID(Choice.Types,
                                                  QString::fromUtf8(Choice.Caption));
  // An id of zero or less counts as no choice and ends quietly, without an error message.
  if (id <= 0) return nullptr;
  ComPtr<IPowerObject> object = Frame.Info()->ObjectByID(id);
  if (!object || !Choice.Fits(object.get())) return nullptr;
  context.CurrObj = object;
  return object;
}

namespace passport {

bool IsPowerTransformer(IPowerObject* Object) { return ComPtr<IPowerObject>(Object).As<IPowerTransformer>() != nullptr; }

// The kV of a voltage class from its dictionary; empty without a row.
TVariant VoltageOfClass(int32_t Class) {
  TReportQuery query(DBWorkModule->ReportsQuery());
  TADOQuery& q = query.Open(QStringLiteral("SELECT %1 FROM %2 WHERE %3=%4")
                                .arg(QStringLiteral("Значение"), QStringLiteral("Справочник_классов_напряжения"),
                                     QStringLiteral("Код_класса_напряжения"))
                                .arg(Class));
  // Eof is tested before the field is touched. An empty variant, unlike 0, leaves the voltage cell
  // blank.
  return q.Eof() || q.Fields(0).IsNull() ? TVariant() : TVariant(q.Fields(0).AsFloat());
}

// The server function turns the object's id into the key of the wanted row in Table. If it yields
// NULL, the comparison matches no row and the name comes back empty.
QString NameByFunction(const QString& Table, const QString& Key, const char* Function, int32_t ObjectID) {
  TReportQuery query(DBWorkModule->ReportsQuery());
  TADOQuery& q = query.Open(QStringLiteral("SELECT Наименование FROM %1 WHERE %2 = ").arg(Table, Key) +
                            SQLDialect()->SQLFuncSchema + QString::fromUtf8(Function) + u'(' +
                            QString::number(ObjectID) + u')');
  return q.Eof() ? QString() : q.Fields(0).AsString();
}

QString SubstationName(int32_t ObjectID) {
  return NameByFunction(QStringLiteral("Объект"), QStringLiteral("Код_объекта"), "GetObjectSubstationID", ObjectID);
}

}  // namespace passport

void GenerateTransformerPassport(IApplication* Application) {
  TSpecialReportFrame frame(Application, rkTransformerPassport);
  const TPassportChoice choice{cgTransformers, "Выбор трансформатора", "силовой трансформатор", &passport::IsPowerTransformer};
  ComPtr<IPowerObject> object = TakePassportObject(frame, choice);
  // Without a transformer there is nothing to write: no workbook.
  if (!object) return;
  if (!frame.CheckTemplate()) return;
  object->Refresh();
  // Not null here: both ways out of TakePassportObject that return an object have passed
  // IsPowerTransformer, which tests this same interface.
  ComPtr<IPowerTransformer> transformer = object.As<IPowerTransformer>();
  if (!frame.Open()) return;
  IWorkSheet* sheet = frame.Sheet.get();
  int32_t R = 1, C = 1;
  GetRangePosition(FindNamedRange(sheet, QStringLiteral("Title")).get(), R, C);
  // The substation that holds the transformer, however deep: its top owner
  // is the net when the substation lies in one.
  const QString substation = passport::SubstationName(transformer->Id());
  const QString suffix = substation.isEmpty() ? QString() : QStringLiteral(" на подстанции ") + substation;
  // The leading apostrophe makes the spreadsheet keep the value as text, so a number such as 00123
  // does not lose its zeros.
  auto text = [&](int32_t Row, const QString& Value) { SheetCell(sheet, Row, 3)->SetText(u'\'' + Value); };
  SheetCell(sheet, R, C)->SetValue(TVariant(QStringLiteral("Паспорт трансформатора ") + transformer->Name() + suffix));
  // Rows count from the title but the value column is fixed at 3. With Title in A1, the name lands
  // in C4 and the factory number in C10.
  SheetCell(sheet, R + 3, 3)->SetValue(TVariant(transformer->Name()));
  text(R + 4, transformer->InventoryNumber());
  ComPtr<IPowerObjectOwnerSet> owners = transformer->Owners();
  SheetCell(sheet, R + 5, 3)->SetValue(TVariant(owners ? owners->StringList() : QString()));
  SheetCell(sheet, R + 6, 3)->SetValue(TVariant(transformer->ModelString()));
  text(R + 7, GeneralNumber(transformer->Snom()));
  SheetCell(sheet, R + 8, 3)->SetValue(passport::VoltageOfClass(transformer->UnomID()));
  text(R + 9, transformer->FactoryNumber());
  // A date that was never recorded leaves its cell empty.
  PutDateCell(SheetCell(sheet, R + 10, 3).get(), transformer->MadeDate().Value);
  PutDateCell(SheetCell(sheet, R + 11, 3).get(), transformer->GetCreationDate().Value);
  // Columns come before rows, since the height of wrapped text depends on the column width.
  for (int32_t c : {2, 3, 4}) sheet->Columns()->Item(c)->AutoFit();
  sheet->Rows()->AutoFit();
  frame.Finish();
}

}  // namespace tavex
