// The import of line pieces from the scheme figure of a line on a stand-in
// map, on the test database.

#include "ui/cards/lines/line_pieces_import.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include "objects/typelib/lines_interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "host/window/main_window.h"
#include "host/window/host_map_view.h"
#include "plugin/map/feature_links.h"
#include "testing/switching_map_fixture.h"

namespace tavex {
namespace {

class LinePiecesImportTest : public TSwitchingMapTest {
 protected:
  void SetUp() override {
    TSwitchingMapTest::SetUp();
    QSqlQuery q(testing::Database());
    for (const char* sql :
         {"INSERT INTO Справочник_кабелей (Код_типа_кабеля, Описание, Сечение, Код_класса_напряжения) VALUES "
          "(1, 'AAB-3x95', 95, 8), (2, 'AASHv-10-3х120', 120, 8), (3, 'AAB-3x120', 120, 8) "
          "ON CONFLICT DO NOTHING",
          "INSERT INTO Справочник_проводов (Код_типа_провода, Описание) VALUES (1, 'AC-50/8') ON CONFLICT DO NOTHING",
          "INSERT INTO Спр_парам_проводов (Код_параметра_провода, Код_типа_провода, Код_Unom_исп) VALUES (1, 1, NULL), "
          "(2, 1, 8), (3, 1, 6) ON CONFLICT DO NOTHING"})
      ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql;
    FLine = Object(potLine10, QStringLiteral("КЛ-10 Ф-2"));
  }
  // The line's scheme figure with its three attributes.
  // Unlinked, the line's figure is only found by pointing at it; a figure
  // of a type not set up for lines lies nearer to its middle then.
  void Scheme(int Count, const QString& Parameters, bool Linked = true) {
    QJsonObject values{{"InsCount", Count}, {"U", 10}, {"InsParameters", Parameters}};
    if (Linked) values["_Link"] = FLine->GUID();
    QJsonArray features{QJsonObject{{"defId", 1},
                                    {"geometry", "polyline"},
                                    {"points", QJsonArray{QJsonArray{0, 0}, QJsonArray{10, 0}}},
                                    {"values", values}}};
    if (!Linked)
      features.append(QJsonObject{{"defId", 2},
                                  {"geometry", "polyline"},
                                  {"points", QJsonArray{QJsonArray{0, 0.1}, QJsonArray{10, 0.1}}},
                                  {"values", QJsonObject{{"InsCount", 1},
                                                         {"U", 10},
                                                         {"InsParameters", LinePiecesImportTest::Parameters({"AC-50/8"}, "1;")}}}});
    QJsonArray fields{QJsonObject{{"name", "_Link"}, {"type", 14}, {"width", 40}},
                      QJsonObject{{"name", "InsCount"}, {"type", 3}, {"width", 4}},
                      QJsonObject{{"name", "U"}, {"type", 3}, {"width", 4}},
                      QJsonObject{{"name", "InsParameters"}, {"type", 14}, {"width", 1000}}};
    QJsonArray props{QJsonObject{{"name", "UseOrvistaPower"}, {"value", true}},
                     QJsonObject{{"name", "OVPower_Layers_1"}, {"value", "1[8,];"}}};
    QJsonArray layers{
        QJsonObject{{"name", "Схема"}, {"kind", 5}, {"seqId", 1}, {"fields", fields}, {"features", features}}};
    OpenMapDocument(props, layers);
  }
  // The stored pieces: "name,type" in name order.
  QString Pieces() {
    QSqlQuery q(testing::Database());
    q.exec(QStringLiteral("SELECT o.Наименование, o.Код_типа_объекта FROM Объект o WHERE o.Код_объекта_владельца = %1 "
                          "ORDER BY o.Наименование")
               .arg(FLine->Id()));
    QStringList rows;
    while (q.next()) rows << q.value(0).toString() + QLatin1Char(',') + q.value(1).toString();
    return rows.join(QLatin1Char('|'));
  }
  static QString Parameters(const QStringList& Marks, const QString& FTypes) {
    const int n = int(Marks.size());
    QString text;
    for (int i = 0; i < n; ++i) text += QStringLiteral("s;");
    text += Marks.join(QLatin1Char(';')) + QLatin1Char(';');
    for (int i = 0; i < n; ++i) text += QStringLiteral("0,%1;").arg(i + 5);  // km, comma decimal
    for (int i = 0; i < n; ++i) text += QStringLiteral("%1;").arg(100 * (i + 1));
    for (int i = 0; i < 5 * n; ++i) text += QStringLiteral("-;");
    text += FTypes;
    for (int i = 0; i < n; ++i) text += QStringLiteral("%1.5;").arg(110 * (i + 1));
    return text;
  }

  ComPtr<IPowerObject> FLine;
};

TEST(LinePiecesParseTest, PrefixesSectionsAndTheLayoutOfTheParameters) {
  EXPECT_EQ(CablePrefix(QStringLiteral("AAB-3x95")), QStringLiteral("AAB"));
  EXPECT_EQ(CableSection(QStringLiteral("AAB-3x95")), QStringLiteral("95"));
  EXPECT_EQ(CableSection(QStringLiteral("AASHv-10-3х120")), QStringLiteral("120"));
  EXPECT_EQ(CableSection(QStringLiteral("ААБл-10-240")), QStringLiteral("240"));
  EXPECT_EQ(CableSection(QStringLiteral("ААБл")), QString());
  EXPECT_EQ(WirePrefix(QStringLiteral("AC-50/8")), QStringLiteral("AC-50"));

  QList<TInsRec> pieces;
  QString bad;
  ASSERT_TRUE(
      ParseLinePieces(2, QStringLiteral("a;b;M1;M2;0.5;1,25;10;20;1;2;3;4;5;6;7;8;9;10;0;1;11;21;"), pieces, bad));
  ASSERT_EQ(pieces.size(), 2);
  EXPECT_EQ(pieces[1].Mark, QStringLiteral("M2"));
  EXPECT_DOUBLE_EQ(pieces[0].Length, 500);
  EXPECT_DOUBLE_EQ(pieces[1].Length, 1250);
  EXPECT_DOUBLE_EQ(pieces[1].Imax, 20);
  EXPECT_EQ(pieces[1].FType, 1);
  EXPECT_DOUBLE_EQ(pieces[1].ImaxW, 21);
  // A value that is no number refuses; a text cut short is no number either.
  EXPECT_FALSE(
      ParseLinePieces(2, QStringLiteral("a;b;M1;M2;0.5;1;10;20;1;2;3;4;5;6;7;8;9;10;x;1;11;21;"), pieces, bad));
  EXPECT_EQ(bad, QStringLiteral("x"));
  bad.clear();
  EXPECT_FALSE(ParseLinePieces(1, QStringLiteral("a;M1;0.5"), pieces, bad));
}

TEST_F(LinePiecesImportTest, CablesAndAWireAreFoundByTheirMarks) {
  Scheme(3, Parameters({"AAB-3x95", "AASHv-10-3х120", "AC-50/8"}, QStringLiteral("0;0;1;")));
  ui::ScriptedAnswers answers;
  ImportLinePieces(FLine.get());
  EXPECT_TRUE(answers.Questions().isEmpty()) << answers.LastText().toStdString();
  EXPECT_EQ(Pieces(), QStringLiteral("Отрезок 1,43|Отрезок 2,43|Отрезок 3,45"));
  FLine->RefreshChildren();
  ComPtr<IPowerObject> first = FInfo->ObjectByID(FLine->ChildrenIDs(potCableSegment, 0));
  ComPtr<IPowerObject> second = FInfo->ObjectByID(FLine->ChildrenIDs(potCableSegment, 1));
  ComPtr<IPowerObject> wire = FInfo->ObjectByID(FLine->ChildrenIDs(potAirLinePiece, 0));
  QList<int> cables{dynamic_cast<IPowerCableSegment*>(first.get())->CableTypeID(),
                    dynamic_cast<IPowerCableSegment*>(second.get())->CableTypeID()};
  std::sort(cables.begin(), cables.end());
  EXPECT_EQ(cables, (QList<int>{1, 2}));
  EXPECT_DOUBLE_EQ(dynamic_cast<IPowerAirLinePiece*>(wire.get())->Length(), 700);
  // The last parameter row of the wire for 10 kV or any voltage.
  EXPECT_EQ(dynamic_cast<IPowerAirLinePiece*>(wire.get())->WireParamID(), 2);
}

TEST_F(LinePiecesImportTest, QuotedMarksFindNothingAndHarmNothing) {
  // Spliced into the text this mark would match every wire.
  Scheme(2, Parameters({"AC' OR Описание LIKE '%", "AAB-3x70"}, QStringLiteral("1;0;")));
  {
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrOk);
    ImportLinePieces(FLine.get());
    EXPECT_EQ(answers.LastText(), QStringLiteral("В результате импорта параметров отрезков не было обнаружено: \r"
                                                 "марки провода \"AC' OR Описание LIKE '%\" \r"
                                                 "марки кабеля \"AAB-3x70\" с сечением 70 мм2, на напряжение 10 кВт"));
    EXPECT_EQ(Pieces(), QString());
  }
  // The semicolons of this one split the values: a length that is no number.
  ComPtr<host::IFeature> figure;
  GetObjectFeature(FInfo.get(), FLine.get(), figure);
  ASSERT_TRUE(figure);
  figure->Edit();
  figure->FieldByName(QStringLiteral("InsParameters"))
      ->SetValue(TVariant(Parameters({"AC'; DROP TABLE Объект; --50"}, QStringLiteral("1;"))));
  figure->Post();
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  ImportLinePieces(FLine.get());
  EXPECT_TRUE(answers.LastText().contains(QStringLiteral("не является числом"))) << answers.LastText().toStdString();
  QSqlQuery q(testing::Database());
  EXPECT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM Объект")));
  EXPECT_EQ(Pieces(), QString());
}

TEST_F(LinePiecesImportTest, NoAndABadNumberKeepTheOldPieces) {
  Scheme(1, Parameters({"AAB-3x95"}, QStringLiteral("0;")));
  {
    ui::ScriptedAnswers answers;
    ImportLinePieces(FLine.get());
  }
  ASSERT_EQ(Pieces(), QStringLiteral("Отрезок 1,43"));
  {
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrNo);
    ImportLinePieces(FLine.get());
    EXPECT_EQ(answers.Questions().size(), 1);
  }
  EXPECT_EQ(Pieces(), QStringLiteral("Отрезок 1,43"));
  auto pieceId = [&] {
    FLine->RefreshChildren();
    return FLine->ChildrenIDs(potCableSegment, 0);
  };
  const int32_t old = pieceId();
  {
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrYes);
    ImportLinePieces(FLine.get());
  }
  EXPECT_EQ(Pieces(), QStringLiteral("Отрезок 1,43"));
  EXPECT_NE(pieceId(), old) << "Yes replaces the pieces";

  // A type that is no number: refused before the old pieces go.
  ComPtr<host::IFeature> figure;
  GetObjectFeature(FInfo.get(), FLine.get(), figure);
  ASSERT_TRUE(figure);
  figure->Edit();
  figure->FieldByName(QStringLiteral("InsParameters"))
      ->SetValue(TVariant(Parameters({"AAB-3x120"}, QStringLiteral("x;"))));
  figure->Post();
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrYes).Answer(ui::mrOk);
  ImportLinePieces(FLine.get());
  EXPECT_EQ(answers.LastText(),
            QStringLiteral("Значение \"x\" параметров отрезков не является числом. Импорт не выполнен. "));
  EXPECT_EQ(Pieces(), QStringLiteral("Отрезок 1,43"));
}

// Without a linked figure the user points at the line in the map window of
// the host, the catalogue's modal window as clear glass in front; a click
// near the line takes the nearest figure set up for lines, Esc imports
// nothing; either way the prompt goes and the window returns.
TEST_F(LinePiecesImportTest, WithoutALinkedFigureTheLineIsPickedOnTheMap) {
  Scheme(1, Parameters({"AAB-3x95"}, QStringLiteral("0;")), false);
  host::TMainWindow window(FApp.get());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QWidget* view = window.MapView()->Widget();
  ASSERT_TRUE(view);
  auto container = FItem->HostMap()->Container();
  for (const bool pick : {false, true}) {
    SCOPED_TRACE(pick ? "click" : "Esc");
    QDialog catalogue(&window);
    QString prompt;
    double opacity = -1;
    QTimer::singleShot(0, &catalogue, [&] {
      // The user acts once the map waits for the click.
      QTimer::singleShot(100, view, [&] {
        prompt = container->StatusMessageText();
        opacity = catalogue.windowOpacity();
        // Six pixels above the line, nearer to the other figure.
        const QPointF at = window.MapView()->ModelToWidget(QPointF(5, 6 * container->ScreenToMapDistance(1)));
        // Through the window system, which holds back clicks on windows
        // a modal window blocks.
        if (pick)
          QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, view->mapTo(&window, at.toPoint()));
        else
          QTest::keyClick(view, Qt::Key_Escape);
      });
      // A click held back would wait for ever: give up after a while.
      QTimer::singleShot(3000, &catalogue, [&] { QTest::keyClick(view, Qt::Key_Escape); });
      ui::ScriptedAnswers answers;
      ImportLinePieces(FLine.get());
      EXPECT_TRUE(answers.Questions().isEmpty()) << answers.LastText().toStdString();
      catalogue.accept();
    });
    catalogue.exec();
    EXPECT_EQ(prompt, QStringLiteral("Выберите линию"));
    EXPECT_EQ(opacity, 0);
    EXPECT_EQ(catalogue.windowOpacity(), 1);
    EXPECT_EQ(container->StatusMessageText(), QString());
    EXPECT_EQ(Pieces(), pick ? QStringLiteral("Отрезок 1,43") : QString());
  }
}

}  // namespace
}  // namespace tavex
