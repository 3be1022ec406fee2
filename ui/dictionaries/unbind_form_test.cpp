// The confirmation window of unbinding and deleting, offscreen, on the test
// database, answered by script.
#include "ui/dictionaries/unbind_form.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include "objects/apparatus/apparatus_test_support.h"
#include "objects/parties/addresses.h"
#include "objects/works/power_measure.h"
#include "objects/works/power_work.h"
#include "platform/system/datetime.h"
#include "platform/ui/scripted_answers.h"
#include "testing/printers.h"

namespace tavex {
namespace {

using apparatustest::ApparatusTest;

// A code no kind of the program has, as a database may hold.
constexpr PowerObjectTypesConstants kPlainType = ObjectKindFromCode(12345);

// What a shown window looked like: captions, rows in view, height.
struct TSeenForm {
  // Copied while the window is up, since the form is a local of the confirm function and is gone
  // by the time the expectations run.
  QString Title, Group, FormName, OkText;
  int Height = 0;
  QStringList Rows;  // "caption value" of the rows in view
};

// The cast to a reference throws if some other dialog is shown, so a wrong window cannot pass
// unnoticed. Rows out of view are skipped, which makes an index in Rows a position among the seen
// rows, not a row number of the form.
TSeenForm Seen(QDialog& Dialog) {
  auto& form = dynamic_cast<TUnBindForm&>(Dialog);
  TSeenForm seen{form.windowTitle(), form.GroupBox1()->title(), form.FormName, form.OkButton()->text(),
                 form.height(), {}};
  for (int i = 0; i < TUnBindForm::kRows; ++i)
    if (form.RowShown(i)) seen.Rows << form.Caption(i)->text() + u' ' + form.Value(i)->text();
  return seen;
}

// Uses the same locale format as the window, so the expected dates hold under whatever locale the
// tests run.
QString ShortDate(int Y, int M, int D) { return QLocale().toString(QDate(Y, M, D), QLocale::ShortFormat); }

class UnBindFormTest : public ApparatusTest {
 protected:
  // The dictionary tables filled below are not listed here, which is why inserts with fixed codes
  // carry ON CONFLICT DO NOTHING.
  std::vector<const char*> ClearedTables() const override {
    return {"Архив_изменений", "История_изменения_владельца", "Работа", "Измерение", "Значения_измерений", "Объект"};
  }
  // Shows the confirmation through Call, answers it with Answer and gives
  // what was shown.
  template <class F>
  TSeenForm Show(F&& Call, int Answer, bool* Result = nullptr) {
    // The script has to exist before Call runs, because the confirm function does not return until
    // its modal window is answered.
    ui::ScriptedAnswers answers;
    TSeenForm seen;
    answers.AnswerDialog([&](QDialog& d) {
      seen = Seen(d);
      return Answer;
    });
    const bool r = Call();
    if (Result) *Result = r;
    // Reports whatever went wrong with the script itself, apart from the result of the call.
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
    return seen;
  }
};

// Three objects of the same plain type differ in their parent: the trash can, a network, or none.
// That isolates the trash can mark and the owner's name in parentheses.
TEST_F(UnBindFormTest, AnObjectInTheTrashCanIsMarkedAndPlainObjectsKeepTheDesignedHeight) {
  const int trash = ObjectRow(potTrashCan, 0, "Корзина");
  const int net = ObjectRow(potPowerNet, 0, "Сеть");
  // Plain objects of a type without a kind row of its own.
  const int inTrash = ObjectRow(kPlainType, trash, "Ячейка 1");
  const int kept = ObjectRow(kPlainType, net, "Ячейка 2");
  const int alone = ObjectRow(kPlainType, 0, "Ячейка 3");

  bool result = false;
  TSeenForm seen = Show([&] { return ConfirmDeletion(Info->ObjectByID(inTrash).get()); }, ui::mrOk, &result);
  EXPECT_TRUE(result);
  EXPECT_EQ(seen.Title, "Удалить объект?");
  // The mark follows the trailing space of the title and brings one of its own, hence the space at
  // the end.
  EXPECT_EQ(seen.Group, " Подтвердите удаление объекта: (в корзине!) ");
  EXPECT_EQ(seen.FormName, "TConfirmObjectDeleteForm");
  EXPECT_EQ(seen.OkText, "Удалить");

  seen = Show([&] { return ConfirmDeletion(Info->ObjectByID(kept).get()); }, ui::mrCancel, &result);
  EXPECT_FALSE(result);
  EXPECT_EQ(seen.Group, " Подтвердите удаление объекта: ");
  // The object is neither equipment nor has a creation date, so neither Grow in FillObjectRows
  // runs.
  EXPECT_EQ(seen.Height, TUnBindForm::kDesignedHeight);
  // Type, name and owner: without a model the owner moves up to row 2, and rows 3 and 4 are
  // hidden.
  ASSERT_EQ(seen.Rows.size(), 3) << seen.Rows.join(u'|').toStdString();
  EXPECT_TRUE(seen.Rows[0].startsWith("Тип объекта: ")) << seen.Rows[0].toStdString();
  EXPECT_TRUE(seen.Rows[0].endsWith(" кВ"));
  EXPECT_EQ(seen.Rows[1], "Наименование: Ячейка 2 (Сеть)");
  EXPECT_TRUE(seen.Rows[2].startsWith("Владелец:"));

  // Without an owner the name stands alone; the unbind variant keeps the
  // designed captions.
  seen = Show([&] { return ConfirmUnbindFigure(Info->ObjectByID(alone).get()); }, ui::mrOk, &result);
  EXPECT_TRUE(result);
  EXPECT_EQ(seen.Title, "Удаление связи");
  EXPECT_EQ(seen.Group, " Фигура связана с объектом: ");
  EXPECT_EQ(seen.Rows[1], "Наименование: Ячейка 3");
  seen = Show([&] { return ConfirmRebindFigure(Info->ObjectByID(alone).get()); }, ui::mrCancel, &result);
  EXPECT_FALSE(result);
  EXPECT_EQ(seen.Title, "Связать с другим объектом?");
  // Shows that the rebind title replaced the constructor's one before the rows were filled, and
  // that an object outside the trash can adds nothing to it.
  EXPECT_EQ(seen.Group, " Фигура уже связана с объектом: ");
  EXPECT_EQ(seen.FormName, "TConfirmRebindForm");
}

// The model row and the date row add 22 pixels each, so the window goes from 153 to 197 and all
// five rows come into view.
TEST_F(UnBindFormTest, EquipmentWithACreationDateMakesTheWindow44PixelsTaller) {
  ComPtr<IPowerOilCooler> cooler = Add<IPowerOilCooler>(potOilCooler);
  const int type = Scalar(
      "INSERT INTO Справочник_типов_устройств_охлаждения (Описание) VALUES ('ДЦ-160') RETURNING "
      "Код_типа_устройства_охлаждения");
  cooler->SetCoolerTypeID(type);
  cooler->SetName("Охладитель");
  // The cooler must be stored first, as the work inserted below refers to it by its ID.
  cooler->Post();
  Exec("INSERT INTO Справочник_видов_работ (Код_вида_работы, Описание, Класс_работы) VALUES (901, 'Ввод', 2) "
       "ON CONFLICT DO NOTHING");
  // The accepted work supplies the creation date: its actual end date, 5 March 2024, is what the
  // last row is expected to show.
  Exec(QString("INSERT INTO Работа (Код_объекта, Код_вида_работы, Является_принятой, Дата_окончания_по_факту) "
               "VALUES (%1, 901, true, '2024-03-05')")
           .arg(cooler->Id()));

  // The object is read anew by its ID, after the work has been written.
  const TSeenForm seen = Show([&] { return ConfirmDeletion(Info->ObjectByID(cooler->Id()).get()); }, ui::mrOk);
  EXPECT_EQ(seen.Height, TUnBindForm::kDesignedHeight + 44);
  ASSERT_EQ(seen.Rows.size(), 5) << seen.Rows.join(u'|').toStdString();
  EXPECT_TRUE(seen.Rows[0].startsWith("Тип объекта: "));
  EXPECT_EQ(seen.Rows[1], "Наименование: Охладитель");
  EXPECT_EQ(seen.Rows[2], "Марка: ДЦ-160");
  EXPECT_TRUE(seen.Rows[3].startsWith("Владелец:"));
  EXPECT_EQ(seen.Rows[4], "Дата создания: " + ShortDate(2024, 3, 5));
}

// The work and the measurement are filled in memory and never posted here; the confirmation takes
// its texts from the objects it is given.
TEST_F(UnBindFormTest, WorksShowTheirStateAndMeasuresTheirValues) {
  Exec("INSERT INTO Справочник_видов_работ (Код_вида_работы, Описание, Класс_работы) VALUES (902, 'Осмотр', 3) "
       "ON CONFLICT DO NOTHING");
  const int object = ObjectRow(kPlainType, 0, "Ячейка");
  ComPtr<TPowerWork> work = MakeComObject<TPowerWork>();
  work->SetInfoSystem(ComPtr<IPowerInfoSystem>(Info.get()));
  work->SetObjectID(object);
  work->SetWorkTypeID(902);

  TSeenForm seen = Show([&] { return ConfirmDeletion(static_cast<IPowerWork*>(work.get())); }, ui::mrCancel);
  EXPECT_EQ(seen.Title, "Удалить работу?");
  EXPECT_EQ(seen.FormName, "TConfirmWorkDeleteForm");
  EXPECT_EQ(seen.Height, TUnBindForm::kDesignedHeight);
  // No state has been set on the work yet, so WorkStatusText falls through to its default text.
  EXPECT_EQ(seen.Rows, (QStringList{"Тип работы: Осмотр", "Объект: Ячейка", "Состояние: Неопределенное состояние"}));

  // The flag selects the state and the date fills its text, so both are needed for the planned
  // wording.
  work->SetIsPlanned(true);
  work->SetPlanningDate(QDateToDateTime(QDate(2025, 6, 1)));
  seen = Show([&] { return ConfirmDeletion(static_cast<IPowerWork*>(work.get())); }, ui::mrCancel);
  EXPECT_EQ(seen.Rows.value(2), "Состояние: Запланирована " + ShortDate(2025, 6, 1));

  Exec("INSERT INTO Справочник_типов_измерений (Код_типа_измерения, Описание) VALUES (905, 'Нагрев') "
       "ON CONFLICT DO NOTHING");
  // The second value type has an empty unit on purpose, to cover the branch that adds no space and
  // no unit.
  Exec("INSERT INTO Спр_типов_значений_измерений (Код_типа_значения, Код_типа_измерения, Наименование, "
       "Единица_измерения) VALUES (951, 905, 'Фаза A', '°C'), (952, 905, 'Фаза B', '') ON CONFLICT DO NOTHING");
  ComPtr<TPowerMeasure> measure = MakeComObject<TPowerMeasure>();
  measure->SetPowerObject(Info->ObjectByID(object));
  measure->SetMeasureTypeID(905);
  // Indexes 0 and 1 go with the value types 951 and 952 in turn, as the expected text shows.
  measure->SetValues(0, 40);
  measure->SetValues(1, 2.5);
  seen = Show([&] { return ConfirmDeletion(static_cast<IPowerMeasure*>(measure.get())); }, ui::mrCancel);
  EXPECT_EQ(seen.Title, "Удалить измерение?");
  // The whole number prints as 40 with its unit, while 2.5 goes through the locale because its
  // decimal sign may differ.
  EXPECT_EQ(seen.Rows, (QStringList{"Тип измерения: Нагрев", "Произведено для: Ячейка",
                                    "Значение: Фаза A = 40 °C; Фаза B = " + QLocale().toString(2.5)}));
}

TEST_F(UnBindFormTest, ADictionaryRecordListsTheColumnsThatUseIt) {
  // The foreign keys of these two tables are what the info button is expected to find, though
  // neither table is named to the form.
  Exec("CREATE TABLE IF NOT EXISTS dict_contracts (id serial PRIMARY KEY, supplier integer REFERENCES Организация)");
  Exec("CREATE TABLE IF NOT EXISTS dict_payments (id serial PRIMARY KEY, payer integer REFERENCES Организация)");
  // One organization is referred to and the other is not, which covers both messages of the info
  // button.
  const int org = Scalar("INSERT INTO Организация (Наименование) VALUES ('ООО Свет') RETURNING Код_организации");
  const int idle = Scalar("INSERT INTO Организация (Наименование) VALUES ('АО') RETURNING Код_организации");
  // Both %1 marks take the same key, so two rows of one column refer to the record and the count
  // must be 2.
  Exec(QString("INSERT INTO dict_contracts (supplier) VALUES (%1), (%1)").arg(org));
  Exec(QString("INSERT INTO dict_payments (payer) VALUES (%1)").arg(org));

  ui::ScriptedAnswers answers;
  TSeenForm seen;
  answers.AnswerDialog([&](QDialog& d) {
    seen = Seen(d);
    // The click opens a message while the confirmation is still up, so it needs an answer of its
    // own, queued below before the call starts.
    dynamic_cast<TUnBindForm&>(d).ShowInfoButton()->click();
    return ui::mrOk;
  });
  answers.Answer(ui::mrOk);
  EXPECT_TRUE(ConfirmDictItemDeletion("Организация", org, "Организации", "ООО Свет"));
  EXPECT_EQ(seen.Title, "Удалить элемент справочника?");
  EXPECT_EQ(seen.Group, " Подтвердите удаление элемента справочника: ");
  EXPECT_EQ(seen.FormName, "TConfirmDictItemDeleteForm");
  // Two rows are left, so the height is 153 - 22 = 131.
  EXPECT_EQ(seen.Height, TUnBindForm::kDesignedHeight - 22);
  EXPECT_EQ(seen.Rows, (QStringList{"Справочник: Организации", "Запись: ООО Свет"}));
  // Question 0 is the confirmation and question 1 the message the info button opened.
  ASSERT_EQ(answers.Questions().size(), 2);
  QStringList lines = answers.Questions()[1].Text.split(u'\r');
  // Sorted so that the test does not depend on the order in which the references are found.
  lines.sort();
  EXPECT_EQ(lines, (QStringList{"dict_contracts.supplier (2 шт.)", "dict_payments.payer (1 шт.)"}));

  ui::ScriptedAnswers second;
  second.AnswerDialog([](QDialog& d) {
    dynamic_cast<TUnBindForm&>(d).ShowInfoButton()->click();
    return ui::mrCancel;
  });
  second.Answer(ui::mrOk);
  // Cancelling must give false even though the message opened in between was answered with OK.
  EXPECT_FALSE(ConfirmDictItemDeletion("Организация", idle, "Организации", "АО"));
  ASSERT_EQ(second.Questions().size(), 2);
  EXPECT_EQ(second.Questions()[1].Text, "Запись нигде не используется!");
}

// No dialog answer is prepared, and the empty list of questions at the end proves that both
// refusals came without a window.
TEST_F(UnBindFormTest, AnItemOfNoKnownKindIsNotConfirmed) {
  ui::ScriptedAnswers answers;
  EXPECT_FALSE(ConfirmDeletion(nullptr));
  ComPtr<TBaseAddress> address = MakeBaseAddress(0);
  // An address offers none of the five interfaces that ConfirmDeletion tries, so it reaches the
  // last branch.
  EXPECT_FALSE(ConfirmDeletion(static_cast<IBaseAddress*>(address.get())));
  EXPECT_TRUE(answers.Questions().isEmpty());
}

}  // namespace
}  // namespace tavex
