// The line topology on a line drawn on a stand-in map, on the test
// database: spans and supports as figures of one layer, linked to their
// objects; the span dialog answered as a user does.

#include "ui/cards/lines/line_topology.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <iostream>

#include "objects/typelib/lines_interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "testing/other_session.h"
#include "testing/switching_map_fixture.h"

namespace tavex {
namespace {

class LineTopologyTest : public TSwitchingMapTest {
 protected:
  // A 10 kV line of eight spans along y = 0 with supports at x = 0, 10 ...
  // 80, and a branch of two spans up from x = 50 (supports at y = 10, 20).
  // Without Linked the span of that index is drawn but not linked.
  // With Gap the branch's second span starts 5 units above the first's end.
  void Draw(int Unlinked = -1, bool Gap = false) {
    FLine = Object(potLine10, QStringLiteral("ВЛ-10 Ф-1"));
    std::vector<TFig> figures;
    auto support = [&](double X, double Y) {
      FSupports.push_back(Object(potSupport, QStringLiteral("Опора %1").arg(FSupports.size() + 1), FLine.get()));
      figures.push_back({2, "point", {{X, Y}}, FSupports.back().get()});
    };
    auto span = [&](TXY Points) {
      const int index = int(FSpans.size());
      FSpans.push_back(Object(potAirSpan, QStringLiteral("Пролет %1").arg(index + 1), FLine.get()));
      figures.push_back({1, "polyline", Points, index == Unlinked ? nullptr : FSpans.back().get()});
    };
    for (int i = 0; i <= 8; ++i) support(i * 10, 0);
    for (int i = 0; i < 8; ++i) span({{i * 10.0, 0}, {i * 10.0 + 10, 0}});
    support(50, 10);
    support(50, 20);
    span({{50, 0}, {50, 10}});
    span({{50, Gap ? 15.0 : 10.0}, {50, 20}});
    OpenMap({{1, 5, "1[42,];2[31,];", figures}});
  }
  // Answers the span dialog with the span of that index.
  void Choose(ui::ScriptedAnswers& Answers, int Span) {
    Answers.AnswerDialog([Span](QDialog& d) {
      d.findChild<QComboBox*>(QStringLiteral("SpanEdit"))->setCurrentIndex(Span + 1);
      return ui::mrOk;
    });
  }
  // Calculates the line's topology: empty, or the failure's words.
  QString CalculateFailure() {
    try {
      CalculateLineTopology(FLine.get());
    } catch (const std::exception& e) {
      return QString::fromUtf8(e.what());
    }
    return {};
  }
  // "support1-support2" of every span, by the supports' numbers (0: none).
  QStringList Stored() {
    QStringList rows;
    for (const auto& span : FSpans) {
      QSqlQuery q(testing::Database());
      q.exec(QStringLiteral("SELECT coalesce(Код_опоры_1, 0), coalesce(Код_опоры_2, 0) FROM Пролет WHERE "
                            "Код_пролета = %1")
                 .arg(span->Id()));
      q.next();
      auto number = [&](int Id) {
        for (size_t i = 0; i < FSupports.size(); ++i)
          if (FSupports[i]->Id() == Id) return int(i) + 1;
        return 0;
      };
      rows << QStringLiteral("%1-%2").arg(number(q.value(0).toInt())).arg(number(q.value(1).toInt()));
    }
    return rows;
  }
  static QStringList Texts(const ui::ScriptedAnswers& Answers) {
    QStringList texts;
    for (const ui::TQuestion& q : Answers.Questions()) texts << q.Text;
    return texts;
  }
  const QStringList kNone = QStringList(10, QStringLiteral("0-0"));

  ComPtr<IPowerObject> FLine;
  std::vector<ComPtr<IPowerObject>> FSupports, FSpans;
};

TEST_F(LineTopologyTest, AnEndSpanWalksTheLineAndItsBranch) {
  Draw();
  // The audit rows of the spans' objects: one for each span whose supports
  // changed, as its own save writes.
  auto audited = [&] {
    QStringList ids;
    for (const auto& span : FSpans) ids << QString::number(span->Id());
    QSqlQuery q(testing::Database());
    q.exec(QStringLiteral("SELECT count(*) FROM Архив_изменений WHERE Таблица = 'Объект' AND Код_записи IN (%1)")
               .arg(ids.join(',')));
    q.next();
    return q.value(0).toInt();
  };
  const int before = audited();
  ui::ScriptedAnswers answers;
  Choose(answers, 0);
  CalculateLineTopology(FLine.get());
  EXPECT_EQ(answers.LastText(), QStringLiteral("Топология линии успешно просчитана."))
      << answers.Problems().join('\n').toStdString();
  EXPECT_EQ(Stored(), (QStringList{"1-2", "2-3", "3-4", "4-5", "5-6", "6-7", "7-8", "8-9", "6-10", "10-11"}));
  EXPECT_EQ(audited(), before + 10);

  // The other end the second time, after the question.
  ui::ScriptedAnswers again;
  Choose(again, 7);
  again.Answer(ui::mrYes);
  CalculateLineTopology(FLine.get());
  EXPECT_TRUE(Texts(again).contains(QStringLiteral("Топология для выбранной линии будет пересчитана.\nПродолжить?")));
  EXPECT_EQ(Stored(), (QStringList{"2-1", "3-2", "4-3", "5-4", "6-5", "7-6", "8-7", "9-8", "6-10", "10-11"}));
  // The branch kept its supports: no audit row for its two spans.
  EXPECT_EQ(audited(), before + 18);
}

TEST_F(LineTopologyTest, AnUnlinkedSpanIsListedWithNothingStored) {
  Draw(3);
  ui::ScriptedAnswers answers;
  Choose(answers, 0);
  CalculateLineTopology(FLine.get());
  EXPECT_EQ(answers.LastText(), QStringLiteral("Выявлено отсутствие связи с изображением для следующих пролетов:\n"
                                               "Пролет 4\nНевозможно просчитать топологию. "));
  EXPECT_EQ(Stored(), kNone);
}

TEST_F(LineTopologyTest, ALineWithoutSpansAndABrokenDrawingAreRefused) {
  {
    ComPtr<IPowerObject> empty = Object(potLine10, QStringLiteral("ВЛ-10 пустая"));
    OpenMap({{1, 5, "1[42,];2[31,];", {}}});
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrOk);
    CalculateLineTopology(empty.get());
    EXPECT_EQ(answers.LastText(), QStringLiteral("В линии отсутствуют пролеты!\n\nНевозможно просчитать топологию. "));
  }
  Draw(-1, true);
  ui::ScriptedAnswers answers;
  Choose(answers, 0);
  CalculateLineTopology(FLine.get());
  EXPECT_EQ(answers.LastText(),
            QStringLiteral("Нарушена связность элементов линии! \nНевозможно просчитать топологию. "));
  EXPECT_EQ(Stored(), kNone);
}

TEST_F(LineTopologyTest, AMiddleSpanCannotStartTheLineAndTheDialogWantsASpan) {
  Draw();
  ui::ScriptedAnswers answers;
  // OK without a span is refused; the dialog then leaves by its cancel.
  answers.AnswerDialog([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Параметры расчета топологии ВЛ"));
    EXPECT_FALSE(d.windowIcon().isNull()) << "the icon of the line's type";
    d.accept();
    EXPECT_TRUE(d.isVisible());
    return ui::mrCancel;
  });
  answers.Answer(ui::mrOk);
  CalculateLineTopology(FLine.get());
  EXPECT_TRUE(Texts(answers).contains(QStringLiteral("Необходимо указать пролет, являющийся первым в линии!")));
  ui::ScriptedAnswers middle;
  Choose(middle, 4);
  CalculateLineTopology(FLine.get());
  EXPECT_EQ(middle.LastText(), QStringLiteral("Выбранный пролет не может являться первым в линии!"));
  EXPECT_EQ(Stored(), kNone);
}

TEST_F(LineTopologyTest, AFailureWhileStoringLeavesEverySpanAsStored) {
  Draw();
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec(QStringLiteral("CREATE FUNCTION topology_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                    "BEGIN IF NEW.Код_пролета = %1 THEN RAISE EXCEPTION 'отказ'; END IF; RETURN NEW; "
                                    "END $$")
                         .arg(FSpans[4]->Id())));
  ASSERT_TRUE(
      q.exec(QStringLiteral("CREATE TRIGGER topology_refuse BEFORE UPDATE ON Пролет FOR EACH ROW "
                            "EXECUTE FUNCTION topology_refuse()")));
  ui::ScriptedAnswers answers;
  Choose(answers, 0);
  const QString failure = CalculateFailure();
  EXPECT_TRUE(failure.contains(QStringLiteral("отказ"))) << failure.toStdString();
  q.exec(QStringLiteral("DROP TRIGGER topology_refuse ON Пролет"));
  q.exec(QStringLiteral("DROP FUNCTION topology_refuse()"));
  EXPECT_EQ(Stored(), kNone);
  EXPECT_EQ(dynamic_cast<IPowerAirSpan*>(FSpans[0].get())->Support2ID(), 0) << "the posted spans show the stored state";
}

// A span's card saved while the topology stores the line: the card (another
// session, as psql would hold it) has taken the span's row and then writes
// its kind row. The topology takes the spans before it writes theirs, so it
// waits for the card instead of holding the kind row the card needs (a
// deadlock the server ends by failing one of them in its own words).
TEST_F(LineTopologyTest, ASpanCardSavedWhileTheTopologyStoresWaitsForItAndNeitherFails) {
  Draw();
  const int span = FSpans[3]->Id();
  // The card's save: its object's row and version first, then its kind row.
  testing::THoldingSession card({QStringLiteral("UPDATE Объект SET Версия = Версия + 1 WHERE Код_объекта = %1").arg(span)},
                                {QStringLiteral("UPDATE Пролет SET Код_опоры_1 = NULL WHERE Код_пролета = %1").arg(span)});
  const QString heldError = card.Held();
  ui::ScriptedAnswers answers;
  Choose(answers, 0);
  const QString failure = CalculateFailure();
  const QString cardError = card.Finish();
  ASSERT_TRUE(heldError.isEmpty()) << heldError.toStdString();
  EXPECT_TRUE(cardError.isEmpty()) << cardError.toStdString();
  EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
  EXPECT_EQ(answers.LastText(), QStringLiteral("Топология линии успешно просчитана."))
      << answers.Problems().join('\n').toStdString();
  // The topology wrote after the card.
  EXPECT_EQ(Stored(), (QStringList{"1-2", "2-3", "3-4", "4-5", "5-6", "6-7", "7-8", "8-9", "6-10", "10-11"}));
}

// A long line is walked without deep recursion (the objects are written
// directly, the figures carry their links).
TEST_F(LineTopologyTest, ALongLineIsWalkedToItsEnd) {
  const int kSpans = qEnvironmentVariableIntValue("TAVEX_TOPOLOGY_SPANS") > 0
                         ? qEnvironmentVariableIntValue("TAVEX_TOPOLOGY_SPANS")
                         : 1000;
  FLine = Object(potLine10, QStringLiteral("ВЛ-10 длинная"));
  QSqlQuery q(testing::Database());
  auto insert = [&](PowerObjectTypesConstants Type, int Count) {
    EXPECT_TRUE(
        q.exec(QStringLiteral("INSERT INTO Объект (Код_типа_объекта, Код_объекта_владельца, Наименование, GUID) "
                              "SELECT %1, %2, 'Объект ' || g, '{' || upper(gen_random_uuid()::text) || '}' "
                              "FROM generate_series(1, %3) g")
                   .arg(ObjectKindNumber(Type))
                   .arg(FLine->Id())
                   .arg(Count)));
  };
  insert(potSupport, kSpans + 1);
  insert(potAirSpan, kSpans);
  EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO Пролет (Код_пролета) SELECT Код_объекта FROM Объект WHERE "
                                    "Код_объекта_владельца = %1 AND Код_типа_объекта = %2")
                         .arg(FLine->Id())
                         .arg(ObjectKindNumber(potAirSpan))));
  auto ids = [&](PowerObjectTypesConstants Type) {
    std::vector<std::pair<int, QString>> rows;
    q.exec(QStringLiteral("SELECT Код_объекта, GUID FROM Объект WHERE Код_объекта_владельца = %1 AND "
                          "Код_типа_объекта = %2 ORDER BY Код_объекта")
               .arg(FLine->Id())
               .arg(ObjectKindNumber(Type)));
    while (q.next()) rows.push_back({q.value(0).toInt(), q.value(1).toString()});
    return rows;
  };
  const auto supports = ids(potSupport), spans = ids(potAirSpan);
  ASSERT_EQ(int(spans.size()), kSpans);
  QJsonArray features;
  auto figure = [&](int Def, TXY Points, const QString& Link) {
    QJsonArray pts;
    for (auto [x, y] : Points) pts.append(QJsonArray{x, y});
    features.append(QJsonObject{{"defId", Def},
                                {"geometry", Def == 1 ? "polyline" : "point"},
                                {"points", pts},
                                {"values", QJsonObject{{"_Link", Link}}}});
  };
  for (int i = 0; i <= kSpans; ++i) figure(2, {{i * 10.0, 0}}, supports[i].second);
  for (int i = 0; i < kSpans; ++i) figure(1, {{i * 10.0, 0}, {i * 10.0 + 10, 0}}, spans[i].second);
  QJsonArray props{QJsonObject{{"name", "UseOrvistaPower"}, {"value", true}},
                   QJsonObject{{"name", "OVPower_Layers_1"}, {"value", "1[42,];2[31,];"}}};
  QJsonArray layers{QJsonObject{{"name", "Слой 1"},
                                {"kind", 5},
                                {"seqId", 1},
                                {"fields", QJsonArray{QJsonObject{{"name", "_Link"}, {"type", 14}, {"width", 40}}}},
                                {"features", features}}};
  OpenMapDocument(props, layers);

  ui::ScriptedAnswers answers;
  Choose(answers, 0);
  QElapsedTimer timer;
  timer.start();
  CalculateLineTopology(FLine.get());
  std::cout << kSpans << " spans: " << timer.elapsed() << " ms" << std::endl;
  EXPECT_EQ(answers.LastText(), QStringLiteral("Топология линии успешно просчитана."));
  q.exec(QStringLiteral("SELECT Код_опоры_1, Код_опоры_2 FROM Пролет WHERE Код_пролета = %1").arg(spans.back().first));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), supports[kSpans - 1].first);
  EXPECT_EQ(q.value(1).toInt(), supports[kSpans].first);
  // Every span of every batch, each with its audit row.
  q.exec(QStringLiteral("SELECT count(*) FROM Пролет p JOIN Объект o ON o.Код_объекта = p.Код_пролета WHERE "
                        "o.Код_объекта_владельца = %1 AND p.Код_опоры_1 IS NOT NULL AND p.Код_опоры_2 IS NOT NULL")
             .arg(FLine->Id()));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), kSpans);
  q.exec(QStringLiteral("SELECT count(*) FROM Архив_изменений a JOIN Объект o ON o.Код_объекта = a.Код_записи WHERE "
                        "a.Таблица = 'Объект' AND o.Код_объекта_владельца = %1 AND o.Код_типа_объекта = %2")
             .arg(FLine->Id())
             .arg(ObjectKindNumber(potAirSpan)));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), kSpans);
}

TEST(LineTopologyRulesTest, ToleranceByLineTypeAndMapUnits) {
  const std::pair<PowerObjectTypesConstants, double> tolerances[] = {
      {potLine1150, 4},  {potLine220, 4},   {potLine110, 2}, {potLine35, 2},      {potLine10, 1},  {potLine3, 1},
      {potLine0_4, 0.5}, {potLine1_2, 0.5}, {potLine150, 2}, {potLineSegment, 0}, {potUnknown, 0}, {potSupport, 0}};
  for (auto [type, metres] : tolerances)
    EXPECT_DOUBLE_EQ(DefaultTopologyTolerance(type), metres) << ObjectKindNumber(type);
  // A map in kilometres: 4 m are 0.004 units.
  EXPECT_DOUBLE_EQ(4 * MapUnitsPerMetre(5), 0.004);
  EXPECT_DOUBLE_EQ(4 * MapUnitsPerMetre(2), 4000);
  EXPECT_DOUBLE_EQ(4 * MapUnitsPerMetre(3), 400);
  EXPECT_DOUBLE_EQ(4 * MapUnitsPerMetre(1), 4);
}

}  // namespace
}  // namespace tavex
