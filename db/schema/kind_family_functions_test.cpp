// The server functions that answer by an object's kind, over a piece of
// equipment of each kind they name and of kinds they leave out: the model
// the passports show, and the row of the annual report on switching
// apparatus. Both take their kinds from "Семейства_типов_объектов", so a
// kind joins them by its row there.

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <string>
#include <tuple>
#include <vector>

#include "db/schema/schema.h"
#include "db/types/type_library.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace {

class KindFamilyFunctionsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing::SchemaDatabase();
    // One statement list, one transaction: the kinds' rows refer to their
    // general rows at commit. Per kind: its object, its general rows, a model
    // of its dictionary and its own row. 212 is a breaker without a model,
    // 213 a transformer without its own row.
    Exec(
        "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES "
        "(201, 61, 'Т-1'), (202, 62, 'Т-2'), (203, 71, 'В-1'), (204, 72, 'В-2'), (205, 73, 'В-3'), "
        "(206, 74, 'В-4'), (207, 76, 'ВН-1'), (208, 77, 'Р-1'), (209, 78, 'Р-2'), (210, 81, 'В-5'), "
        "(211, 82, 'А-1'), (212, 72, 'В-6'), (213, 61, 'Т-3'), (214, 31, 'Опора');"
        "INSERT INTO Оборудование (Код_оборудования) VALUES (201), (202), (203), (204), (205), (206), (207), (208), "
        "(209), (210), (211), (212), (213);"
        "INSERT INTO Трансформатор (Код_трансформатора) VALUES (201), (202), (213);"
        "INSERT INTO Коммутатор (Код_коммутатора) VALUES (203), (204), (205), (206), (207), (208), (209), (210), "
        "(211), (212);"
        "INSERT INTO Справочник_двухобм_тр (Код_типа_трансформатора, Описание) VALUES (201, 'ТМ-630/10');"
        "INSERT INTO Справочник_трехобм_тр (Код_типа_трансформатора, Описание) VALUES (202, 'ТДТН-25000/110');"
        "INSERT INTO Справочник_масляных_выключателей (Код_типа_выключателя, Описание) VALUES (203, 'ВМП-10');"
        "INSERT INTO Справочник_вакуумных_выключателей (Код_типа_выключателя, Описание) VALUES (204, 'ВВ/TEL-10');"
        "INSERT INTO Справочник_воздушных_выключателей (Код_типа_выключателя, Описание) VALUES (205, 'ВВБ-110');"
        "INSERT INTO Справочник_элегазовых_выключателей (Код_типа_выключателя, Описание) VALUES (206, 'ВГТ-110');"
        "INSERT INTO Справочник_выключателей_нагрузки (Код_типа_выключателя, Описание) VALUES (207, 'ВНА-10');"
        "INSERT INTO Справочник_разъединителей (Код_типа_разъединителя, Описание) VALUES (208, 'РДЗ-110');"
        "INSERT INTO Справочник_рубильников (Код_рубильника, Описание) VALUES (209, 'РПС-2');"
        "INSERT INTO Справочник_электромагнитных_выключателей (Код_типа_выключателя, Описание) VALUES (210, 'ВЭМ-6');"
        "INSERT INTO Спр_автоматических_выкл (Код_типа_выключателя, Описание) VALUES (211, 'ВА-88');"
        "INSERT INTO Двухобмоточный_трансформатор (Код_трансформатора, Код_типа_трансформатора) VALUES (201, 201);"
        "INSERT INTO Трехобмоточный_трансформатор (Код_трансформатора, Код_типа_трансформатора) VALUES (202, 202);"
        "INSERT INTO Масляный_выключатель (Код_коммутатора, Код_типа_выключателя) VALUES (203, 203);"
        "INSERT INTO Вакуумный_выключатель (Код_коммутатора, Код_типа_выключателя) VALUES (204, 204), (212, NULL);"
        "INSERT INTO Воздушный_выключатель (Код_коммутатора, Код_типа_выключателя) VALUES (205, 205);"
        "INSERT INTO Элегазовый_выключатель (Код_коммутатора, Код_типа_выключателя) VALUES (206, 206);"
        "INSERT INTO Выключатель_нагрузки (Код_коммутатора, Код_типа_выключателя) VALUES (207, 207);"
        "INSERT INTO Разъединитель (Код_коммутатора, Код_типа_разъединителя) VALUES (208, 208);"
        "INSERT INTO Рубильник (Код_коммутатора, Код_рубильника) VALUES (209, 209);"
        "INSERT INTO Электромагнитный_выключатель (Код_коммутатора, Код_типа_выключателя) VALUES (210, 210);"
        "INSERT INTO Автоматический_выключатель (Код_коммутатора, Код_типа_выключателя) VALUES (211, 211);");
  }
  static void Exec(const QString& Sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(Sql)) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
  }
  static QVariant Value(const QString& Sql) {
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec(Sql) && q.next()) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q.value(0);
  }
  static std::string Model(int Id) {
    return Value(QStringLiteral("SELECT GetObjectModelString(%1)").arg(Id)).toString().toStdString();
  }
  // fn_ForReport65 of a type, a model's name (NULL when null), a class and the low-oil flag (NULL when null).
  static int Row65(PowerObjectTypesConstants Type, const char* Name, int Unom, const char* LowOil) {
    return Value(QStringLiteral("SELECT fn_ForReport65(%1, %2, %3, %4)")
                     .arg(ObjectKindNumber(Type))
                     .arg(Name ? QStringLiteral("'%1'").arg(QString::fromUtf8(Name)) : QStringLiteral("NULL"))
                     .arg(Unom)
                     .arg(QString::fromUtf8(LowOil)))
        .toInt();
  }
};

// Two-winding transformers, breakers of every kind with a catalogue and
// disconnectors show their model; a three-winding transformer, a knife
// switch and a support show none, nor does an object without its model or
// without its own row, nor an id no object has.
TEST_F(KindFamilyFunctionsTest, TheModelOfEveryKindThePassportsShow) {
  const std::vector<std::pair<int, const char*>> cases{
      {201, "ТМ-630/10"}, {202, ""},       {203, "ВМП-10"}, {204, "ВВ/TEL-10"}, {205, "ВВБ-110"},
      {206, "ВГТ-110"},   {207, "ВНА-10"}, {208, "РДЗ-110"}, {209, ""},        {210, "ВЭМ-6"},
      {211, "ВА-88"},     {212, ""},       {213, ""},        {214, ""},        {999, ""},
  };
  for (const auto& [id, model] : cases) EXPECT_EQ(Model(id), model) << id;
}

// Four rows per kind and class (220, 110, 35, 6-10 kV): low-oil breakers
// 1-4, tank breakers 5-8, air 9-12, vacuum 13-16, SF6 17-20, disconnectors
// 21-24; separators and short-circuiters (disconnectors named "ОД", "КЗ")
// 25 and 26 of any class; 0 for another kind, class or no kind.
TEST_F(KindFamilyFunctionsTest, TheSwitchingReportsRowOfEachKind) {
  const std::vector<std::tuple<PowerObjectTypesConstants, const char*, int, const char*, int>> cases{
      {potOilSwitch, "ВМП-10", 8, "true", 4}, {potOilSwitch, "МКП-110", 6, "false", 6},
      {potOilSwitch, "МКП-110", 6, "NULL", 6}, {potOilSwitch, "ВМТ-220", 5, "true", 1},
      {potAirSwitch, "ВВБ-110", 6, "false", 10}, {potAirSwitch, "ВВБ-110", 6, "true", 10},
      {potVacuumSwitch, "ВВ/TEL-10", 9, "false", 16}, {potVacuumSwitch, "ВБЧ-35", 7, "true", 15},
      {potGasSwitch, "ВГТ-220", 5, "false", 17}, {potDisconnector, "РДЗ-35", 7, "false", 23},
      {potDisconnector, "ОД-110", 6, "false", 25}, {potDisconnector, "кз-35", 0, "false", 26},
      {potDisconnector, nullptr, 8, "false", 24}, {potOilSwitch, "ОД-110", 6, "false", 6},
      {potLoadSwitch, "ВНА-10", 8, "false", 0}, {potTransformer2W, "ТМ-630/10", 8, "false", 0},
      {potVacuumSwitch, "ВВ-0,4", 10, "false", 0}, {potVacuumSwitch, "ВВ-500", 3, "false", 0},
      {potUnknown, "ОД-110", 6, "false", 0}, {ObjectKindFromCode(2147483647), "ОД-110", 6, "true", 0},
  };
  for (const auto& [type, name, unom, lowOil, row] : cases)
    EXPECT_EQ(Row65(type, name, unom, lowOil), row)
        << ObjectKindNumber(type) << " " << (name ? name : "NULL") << " " << unom << " " << lowOil;
  EXPECT_EQ(Value("SELECT fn_ForReport65(NULL, 'ОД-110', 6, false)").toInt(), 0);
}

// A kind is its row: a new breaker kind, given the air breakers' group and
// the passports' model, counts in the report and shows its model with no
// function changed; a knife switch the passports come to show shows its own.
TEST_F(KindFamilyFunctionsTest, ANewKindsRowIsAllTheFunctionsNeed) {
  QSqlDatabase db = testing::Database();
  ASSERT_TRUE(db.transaction());
  Exec("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES (220, 150, 'В-новый');"
       "INSERT INTO Оборудование (Код_оборудования) VALUES (220);"
       "INSERT INTO Коммутатор (Код_коммутатора) VALUES (220);"
       "INSERT INTO Воздушный_выключатель (Код_коммутатора, Код_типа_выключателя) VALUES (220, 205)");
  EXPECT_EQ(Model(220), "");
  EXPECT_EQ(Row65(ObjectKindFromCode(150), "ВВБ-110", 6, "false"), 0);
  Exec("INSERT INTO Семейства_типов_объектов (Код_типа_объекта, Семейство, Таблица, Ключ_таблицы, Общая_таблица, "
       "Справочник, Ключ_справочника, Модель_в_паспортах, Группа_в_отчете_аппаратов) VALUES (150, 'Оборудование', "
       "'Воздушный_выключатель', 'Код_коммутатора', 'Коммутатор', 'Справочник_воздушных_выключателей', "
       "'Код_типа_выключателя', true, 2)");
  EXPECT_EQ(Model(220), "ВВБ-110");
  EXPECT_EQ(Row65(ObjectKindFromCode(150), "ВВБ-110", 6, "false"), 10);
  EXPECT_EQ(Row65(ObjectKindFromCode(150), "ВВБ-110", 6, "true"), 10) << "a low-oil group only where the kind has one";

  EXPECT_EQ(Model(209), "");
  Exec("UPDATE Семейства_типов_объектов SET Модель_в_паспортах = true WHERE Код_типа_объекта = 78");
  EXPECT_EQ(Model(209), "РПС-2");
  ASSERT_TRUE(db.rollback());
  EXPECT_EQ(Model(209), "");
}

// The table names the tables the functions read as plain names, which the
// server folds as it folded them when the tables were made; anything else
// is refused, so no row can put text of its own into a function's query.
TEST_F(KindFamilyFunctionsTest, ARowNamesTablesByPlainNamesOnly) {
  for (const char* name :
       {"Рубильник; DROP TABLE Объект", "\"Рубильник\"", "public.Рубильник", "", "1Рубильник"}) {
    QSqlQuery q(testing::Database());
    q.prepare(QStringLiteral("INSERT INTO Семейства_типов_объектов (Код_типа_объекта, Семейство, Таблица, "
                             "Ключ_таблицы) VALUES (151, 'Оборудование', :t, 'Код_коммутатора')"));
    q.bindValue(QStringLiteral(":t"), QString::fromUtf8(name));
    EXPECT_FALSE(q.exec()) << name;
  }
  QSqlQuery q(testing::Database());
  EXPECT_FALSE(q.exec("INSERT INTO Семейства_типов_объектов (Код_типа_объекта, Семейство) VALUES (151, 'Прочее')"))
      << "a family the table does not know";
  EXPECT_FALSE(q.exec("INSERT INTO Семейства_типов_объектов (Код_типа_объекта, Семейство, Модель_в_паспортах) "
                      "VALUES (151, 'Оборудование', true)"))
      << "a model shown without the tables it is read from";
}

}  // namespace
}  // namespace tavex
