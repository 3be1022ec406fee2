// Every card kind opened on its object of the fixture network in the
// program's card window (the network catalogue) and saved unchanged: only
// reads reach the server and nothing is audited.

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QClipboard>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include "controls/edits/complex_edit.h"
#include "controls/trees/tree_edit.h"
#include "db/dictionaries/dict_info.h"
#include "db/types/object_kinds.h"

#include "platform/ui/scripted_answers.h"
#include "ui/cards/base/data_frame_form.h"
#include "ui/cards/card_field_captions.h"
#include "ui/cards/card_registry.h"
#include "ui/cards/testing/cards_test_support.h"
#include "ui/cards/testing/fixture_network.h"
#include "ui/cards/base/card_fields.h"

namespace tavex {
namespace {

class AllCardKindsTest : public cards_test::TCardsTest {
 protected:
  // What went wrong for the kinds, one line each; empty when all is well.
  // Edit runs on a kind's object after its card opened (the check's own test).
  QStringList UnchangedSaveProblems(const TFixtureNetwork& Network,
                                    const std::function<void(IPowerObject*)>& Edit = {}) {
    QStringList problems;
    const int auditBefore = AuditRows();
    for (PowerObjectTypesConstants type : RegisteredCardTypeCodes()) {
      const QString kind = CardKindOf(type)->ClassName + QStringLiteral(" (%1)").arg(ObjectKindNumber(type));
      if (!Network.contains(type)) {
        problems << kind + QStringLiteral(": нет объекта в сети для проверки");
        continue;
      }
      ComPtr<IPowerObject> object = Load(Network.value(type));
      if (!object || object->Id() != Network.value(type)) {
        problems << kind + QStringLiteral(": объект не загружен");
        continue;
      }
      ui::ScriptedAnswers answers;
      cards_test::TCardWindow window;
      if (!window.OpenOn(*Cards, object) || window.CardObject()->Id() != object->Id()) {
        problems << kind + QStringLiteral(": карточка не открылась");
        continue;
      }
      if (window.Card()->Modified()) problems << kind + QStringLiteral(": изменена при открытии");
      if (Edit) Edit(window.CardObject());
      RecordStatements();
      window.Card()->SaveButtonClick(nullptr);
      Module.ADOConnection()->OnStatement = nullptr;
      for (const QString& w : Writes()) problems << kind + QStringLiteral(": ") + w;
      for (const ui::TQuestion& q : answers.Questions()) problems << kind + QStringLiteral(": вопрос ") + q.Text;
    }
    if (AuditRows() != auditBefore) problems << QStringLiteral("строки в Архив_изменений");
    return problems;
  }
};

TEST_F(AllCardKindsTest, EveryKindOpensOnItsFixtureObjectAndAnUnchangedSaveWritesNothing) {
  ASSERT_FALSE(RegisteredCardTypeCodes().isEmpty());
  const QStringList problems = UnchangedSaveProblems(BuildFixtureNetwork(*Cards));
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AllCardKindsTest, TheCheckNamesAKindWithoutObjectAndSeesAWrite) {
  TFixtureNetwork network = BuildFixtureNetwork(*Cards);
  TFixtureNetwork missing = network;
  missing.remove(potPowerNet);
  EXPECT_TRUE(UnchangedSaveProblems(missing).contains(QStringLiteral("TNetFrm (1000): нет объекта в сети для проверки")));

  const QStringList problems =
      UnchangedSaveProblems(network, [](IPowerObject* o) { o->SetComment(QStringLiteral("изменено")); });
  EXPECT_FALSE(problems.filter(QStringLiteral("TNetFrm (1000): UPDATE")).isEmpty()) << problems.join('\n').toStdString();
  EXPECT_TRUE(problems.contains(QStringLiteral("строки в Архив_изменений")));
}

// The lists of a card a user can put text into: the chosen-object edits and
// dictionary trees it writes, and the number lists it writes as text.
bool TakesText(const TCardField& Field) {
  auto* line = dynamic_cast<QLineEdit*>(Field.Control);
  if (!line || !Field.Set || !line->isEnabled() || line->isReadOnly()) return false;
  if (Field.Kind == cckObject || Field.Kind == cckTreeCombo) return true;
  auto* edit = dynamic_cast<TCustomComplexEdit*>(Field.Control);
  return Field.Kind == cckText && edit && edit->ComboMode();
}

// Text put into any list of any card, as a paste puts it (also into an edit
// whose keys only open its chooser), is never dropped without a word: the
// save keeps it where the field stores text, or refuses it naming the field
// and writes nothing of it.
TEST_F(AllCardKindsTest, TextPutIntoAnyListIsKeptOrRefusedNamingTheField) {
  const TFixtureNetwork network = BuildFixtureNetwork(*Cards);
  const QString typed = QStringLiteral("Нет такого значения");
  QStringList problems;
  int lists = 0;
  for (PowerObjectTypesConstants type : RegisteredCardTypeCodes()) {
    if (!network.contains(type)) continue;
    ComPtr<IPowerObject> object = Load(network.value(type));
    cards_test::TCardWindow window;
    if (!object || !window.OpenOn(*Cards, object)) continue;
    TDataFrameForm* card = window.Card();
    const QString kind = CardKindOf(type)->ClassName;
    for (const TCardField& f : card->Fields().Fields()) {
      if (!TakesText(f)) continue;
      ++lists;
      const QString name = kind + u'.' + f.Control->objectName();
      auto* line = static_cast<QLineEdit*>(f.Control);
      const QVariant before = TCardFields::ControlValue(f);
      QApplication::clipboard()->setText(typed);
      line->setFocus();
      line->selectAll();
      line->paste();
      if (line->text() != typed) continue;  // the edit took none of it
      ui::ScriptedAnswers answers;
      answers.Answer(ui::mrOk);
      card->SaveButtonClick(nullptr);
      ComPtr<IPowerObject> stored = Load(object->Id());
      const QVariant kept = f.Get && stored ? f.Get(stored.get()) : QVariant();
      const QString caption = f.Caption.trimmed().remove(QRegularExpression(QStringLiteral(":$")));
      const bool named = answers.LastText().contains(QStringLiteral("\"%1\"").arg(caption));
      const bool list = f.Kind == cckObject || f.Kind == cckTreeCombo;
      if (kept.toString() == typed) {
      } else if (!named) {
        problems << name + QStringLiteral(": текст пропал молча (") + answers.LastText() + u')';
      } else if (list) {
        // A list shows its entry again, so the next save goes on.
        if (TCardFields::ControlValue(f) != before) problems << name + QStringLiteral(": значение поля изменилось");
        if (line->text() == typed) problems << name + QStringLiteral(": отказ оставил текст в поле");
      }
      // The next field starts from the stored object again (a pick may
      // have refilled other lists).
      card->DataObj()->Refresh();
      card->ReloadFrame();
    }
    // The card keeps its page for the next to open: the first again.
    if (auto* pages = card->findChild<QTabWidget*>(QStringLiteral("PageControl1"))) pages->setCurrentIndex(0);
  }
  EXPECT_GT(lists, 20);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

// Typed key by key into every list that takes keys, and saved with a click
// on "Записать" (so the list loses its focus first): text that differs from
// an entry of a dictionary tree only by case and blanks chooses that entry;
// text that names no entry is kept where the field stores text, or refused
// naming the field with nothing of it stored.
TEST_F(AllCardKindsTest, TextTypedIntoAListChoosesTheEntryItNamesOrIsRefusedNamingTheField) {
  const TFixtureNetwork network = BuildFixtureNetwork(*Cards);
  QStringList problems;
  int chosen = 0, refused = 0;
  for (PowerObjectTypesConstants type : RegisteredCardTypeCodes()) {
    if (!network.contains(type)) continue;
    ComPtr<IPowerObject> object = Load(network.value(type));
    cards_test::TCardWindow window;
    if (!object || !window.OpenOn(*Cards, object)) continue;
    TDataFrameForm* card = window.Card();
    const QString kind = CardKindOf(type)->ClassName;
    for (const TCardField& f : card->Fields().Fields()) {
      auto* edit = dynamic_cast<TCustomComplexEdit*>(f.Control);
      if (!TakesText(f) || !edit || !edit->EditorEnabled() || !edit->isVisibleTo(card)) continue;
      const QString name = kind + u'.' + f.Control->objectName();
      const QString caption = f.Caption.trimmed().remove(QRegularExpression(QStringLiteral(":$")));
      auto* line = static_cast<QLineEdit*>(f.Control);
      auto typeAndSave = [&](const QString& Text, ui::ScriptedAnswers& Answers) {
        if (auto* pages = card->findChild<QTabWidget*>(QStringLiteral("PageControl1")))
          for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(line)) pages->setCurrentIndex(i);
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        cards_test::TypeText(line, Text);
        Answers.Answer(ui::mrOk);
        if (!card->SaveButton()->isEnabled()) problems << name + QStringLiteral(": \"Записать\" недоступна после ввода");
        QTest::mouseClick(card->SaveButton(), Qt::LeftButton);
      };
      // An entry other than the one chosen, typed in other case with blanks.
      int32_t entry = 0;
      QString entryText;
      if (auto* tree = dynamic_cast<TTreeEdit*>(f.Control))
        for (QTreeWidgetItemIterator it(tree->TreeView()); *it && !entry; ++it)
          if (const int32_t key = (*it)->data(0, kNodeDataRole).toInt();
              key > 0 && (*it)->childCount() == 0 && key != TCardFields::ControlValue(f).toInt()) {
            entry = key;
            entryText = (*it)->text(0);
          }
      if (entry > 0) {
        const QString loose = (entryText.toUpper() != entryText ? entryText.toUpper() : entryText.toLower()) + "  ";
        ui::ScriptedAnswers answers;
        typeAndSave(loose, answers);
        // Taken as the entry, whatever the card's other checks say of it
        // (another entry may want more fields filled), and stored unless refused.
        ComPtr<IPowerObject> stored = Load(object->Id());
        if (TCardFields::ControlValue(f).toInt() != entry || answers.LastText().contains(caption))
          problems << name + QStringLiteral(": \"") + loose + QStringLiteral("\" не выбрал запись \"") + entryText +
                          QStringLiteral("\" (") + answers.LastText() + u')';
        else if (answers.Questions().isEmpty() && (!stored || f.Get(stored.get()).toInt() != entry))
          problems << name + QStringLiteral(": запись \"") + entryText + QStringLiteral("\" не сохранена");
        else
          ++chosen;
        card->DataObj()->Refresh();
        card->ReloadFrame();
      }
      const QString typed = QStringLiteral("Нет такого значения");
      ui::ScriptedAnswers answers;
      const QVariant before = f.Get(card->DataObj());
      typeAndSave(typed, answers);
      ComPtr<IPowerObject> stored = Load(object->Id());
      const QVariant kept = stored ? f.Get(stored.get()) : QVariant();
      if (kept.toString() == typed) {
      } else if (!answers.LastText().contains(QStringLiteral("\"%1\"").arg(caption))) {
        problems << name + QStringLiteral(": текст пропал молча (") + answers.LastText() + u')';
      } else {
        ++refused;
        if (kept != before) problems << name + QStringLiteral(": записано другое значение");
      }
      card->DataObj()->Refresh();
      card->ReloadFrame();
    }
    // The card keeps its page for the next to open: the first again.
    if (auto* pages = card->findChild<QTabWidget*>(QStringLiteral("PageControl1"))) pages->setCurrentIndex(0);
  }
  std::printf("%d lists chose the entry typed loosely, %d refused text of no entry\n", chosen, refused);
  EXPECT_GT(chosen, 5);
  EXPECT_GT(refused, 5);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

// Text that is no number, pasted or typed into a number field of any card,
// is never written as another number without a word: the field takes none
// of it, or the save refuses it naming the field.
TEST_F(AllCardKindsTest, TextThatIsNoNumberInANumberFieldIsNotStoredAsAnotherNumber) {
  const TFixtureNetwork network = BuildFixtureNetwork(*Cards);
  QStringList problems;
  int fields = 0;
  for (PowerObjectTypesConstants type : RegisteredCardTypeCodes()) {
    if (!network.contains(type)) continue;
    ComPtr<IPowerObject> object = Load(network.value(type));
    cards_test::TCardWindow window;
    if (!object || !window.OpenOn(*Cards, object)) continue;
    TDataFrameForm* card = window.Card();
    const QString kind = CardKindOf(type)->ClassName;
    for (const TCardField& f : card->Fields().Fields()) {
      auto* line = dynamic_cast<QLineEdit*>(f.Control);
      if ((f.Kind != cckInteger && f.Kind != cckFloat) || !f.Set || !line || !line->isEnabled() || line->isReadOnly())
        continue;
      if (auto* edit = dynamic_cast<TCustomComplexEdit*>(f.Control); edit && !edit->EditorEnabled()) continue;
      if (auto* pages = card->findChild<QTabWidget*>(QStringLiteral("PageControl1")))
        for (int i = 0; i < pages->count(); ++i)
          if (pages->widget(i)->isAncestorOf(line)) pages->setCurrentIndex(i);
      if (!line->isVisibleTo(card)) continue;
      ++fields;
      const QString name = kind + u'.' + f.Control->objectName();
      const QString caption = f.Caption.trimmed().remove(QRegularExpression(QStringLiteral(":$")));
      const QVariant before = f.Get(card->DataObj());
      QApplication::clipboard()->setText(QStringLiteral("12абв"));
      line->setFocus();
      line->selectAll();
      QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
      const QString shown = line->text();
      ui::ScriptedAnswers answers;
      answers.Answer(ui::mrOk);
      QTest::mouseClick(card->SaveButton(), Qt::LeftButton);
      ComPtr<IPowerObject> stored = Load(object->Id());
      const QVariant kept = stored ? f.Get(stored.get()) : QVariant();
      const bool named = answers.LastText().contains(QStringLiteral("\"%1\"").arg(caption));
      if (shown.contains(QStringLiteral("абв")) && !named && kept != before)
        problems << name + QStringLiteral(": \"") + shown + QStringLiteral("\" записано как ") + kept.toString() +
                        QStringLiteral(" (") + answers.LastText() + u')';
      card->DataObj()->Refresh();
      card->ReloadFrame();
    }
    // The card keeps its page for the next to open: the first again.
    if (auto* pages = card->findChild<QTabWidget*>(QStringLiteral("PageControl1"))) pages->setCurrentIndex(0);
  }
  EXPECT_GT(fields, 20);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

// Every text field a card writes names the column it is stored in (so it
// takes no more than the column holds): a mark written through the field
// and saved is found in that column. A field that stores no text as typed
// (a number kept as text) is left out.
TEST_F(AllCardKindsTest, EveryTextFieldNamesTheColumnItIsStoredIn) {
  const TFixtureNetwork network = BuildFixtureNetwork(*Cards);
  // The text columns by table, in lower case.
  QHash<QString, QStringList> textColumns;
  {
    QSqlQuery q(testing::Database());
    q.exec(QStringLiteral("SELECT lower(table_name), column_name FROM information_schema.columns WHERE table_schema = "
                          "current_schema() AND data_type IN ('character varying', 'text')"));
    while (q.next()) textColumns[q.value(0).toString()] << q.value(1).toString();
  }
  static const QRegularExpression written(QStringLiteral("(?:UPDATE|INSERT\\s+INTO)\\s+\"?([^\\s\"(]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
  QStringList problems;
  int fields = 0, located = 0;
  for (PowerObjectTypesConstants type : RegisteredCardTypeCodes()) {
    if (!network.contains(type)) continue;
    ComPtr<IPowerObject> object = Load(network.value(type));
    cards_test::TCardWindow window;
    if (!object || !window.OpenOn(*Cards, object)) continue;
    TDataFrameForm* card = window.Card();
    IPowerObject* o = card->DataObj();
    // A mark of its own through every text field, then one save.
    QHash<QString, const TCardField*> marks;
    for (const TCardField& f : card->Fields().Fields())
      if (f.Kind == cckText && f.Set && f.Control) {
        const QString mark = QStringLiteral("метка%1").arg(++fields);
        marks.insert(mark, &f);
        f.Set(o, mark);
      }
    if (marks.isEmpty()) continue;
    RecordStatements();
    try {
      o->Post();
    } catch (const std::exception& e) {
      problems << CardKindOf(type)->ClassName + QStringLiteral(": не записан: ") + QString::fromUtf8(e.what());
    }
    Module.ADOConnection()->OnStatement = nullptr;
    // Where each mark went, among the text columns of the tables the save wrote.
    QStringList branches;
    QSet<QString> tables;
    for (const QString& w : Writes())
      for (auto it = written.globalMatch(w); it.hasNext();) tables.insert(it.next().captured(1).toLower());
    for (const QString& table : tables)
      for (const QString& column : textColumns.value(table))
        branches << QStringLiteral("SELECT '%1.%2', \"%2\"::text FROM \"%1\" WHERE \"%2\"::text LIKE 'метка%'")
                        .arg(table, column);
    QHash<QString, QStringList> found;
    if (!branches.isEmpty()) {
      QSqlQuery q(testing::Database());
      q.exec(branches.join(QStringLiteral(" UNION ALL ")));
      while (q.next()) found[q.value(1).toString()] << q.value(0).toString();
    }
    for (auto it = marks.cbegin(); it != marks.cend(); ++it) {
      const TCardField& f = *it.value();
      const QStringList where = found.value(it.key());
      if (where.isEmpty()) continue;  // not stored as typed
      ++located;
      const QString name = CardKindOf(type)->ClassName + u'.' + f.Control->objectName();
      if (f.Column.isEmpty())
        problems << name + QStringLiteral(": не назван столбец (") + where.join(u',') + u')';
      else if (!where.contains(f.Column.toLower()))
        problems << name + QStringLiteral(": назван ") + f.Column + QStringLiteral(", записан в ") + where.join(u',');
    }
  }
  EXPECT_GT(fields, 20);
  EXPECT_GT(located, 20) << "the marks were not found where the saves wrote";
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

// Every text edit a user can reach on any card, found among the card's
// widgets (not only the fields it lists), takes no more than the column it
// is stored in, paste included: text longer than any limited column pasted
// into it and saved never meets the server's length refusal.
TEST_F(AllCardKindsTest, EveryEditableTextOfACardTakesNoMoreThanItsColumn) {
  const TFixtureNetwork network = BuildFixtureNetwork(*Cards);
  int longest = 0;
  {
    QSqlQuery q(testing::Database());
    q.exec(QStringLiteral("SELECT max(character_maximum_length) FROM information_schema.columns WHERE table_schema = "
                          "current_schema() AND data_type = 'character varying'"));
    if (q.next()) longest = q.value(0).toInt();
  }
  ASSERT_GT(longest, 0);
  const QString pasted(longest + 100, QChar(0x0416));
  QStringList problems;
  int edits = 0;
  for (PowerObjectTypesConstants type : RegisteredCardTypeCodes()) {
    if (!network.contains(type)) continue;
    ComPtr<IPowerObject> object = Load(network.value(type));
    cards_test::TCardWindow window;
    if (!object || !window.OpenOn(*Cards, object)) continue;
    TDataFrameForm* card = window.Card();
    const QString kind = CardKindOf(type)->ClassName;
    QList<QWidget*> texts;
    for (QLineEdit* line : card->findChildren<QLineEdit*>())
      // A spin or date box's own line takes no letters; a list's is the list's own check.
      if (line->isEnabled() && !line->isReadOnly() && !qobject_cast<QAbstractSpinBox*>(line->parentWidget()) &&
          !qobject_cast<QComboBox*>(line->parentWidget()))
        texts << line;
    for (QPlainTextEdit* memo : card->findChildren<QPlainTextEdit*>())
      if (memo->isEnabled() && !memo->isReadOnly()) texts << memo;
    for (QWidget* w : texts) {
      const QString name = kind + u'.' + (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                                   : w->objectName());
      QApplication::clipboard()->setText(pasted);
      w->setFocus();
      if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->selectAll();
        line->paste();
        if (!line->text().contains(QChar(0x0416))) continue;  // no letters here
      } else {
        auto* memo = static_cast<QPlainTextEdit*>(w);
        memo->selectAll();
        memo->paste();
      }
      ++edits;
      ui::ScriptedAnswers answers;
      answers.Answer(ui::mrOk);
      card->SaveButtonClick(nullptr);
      // An edit cut to its column leaves nothing for a length refusal, the
      // card's own or the server's.
      for (const ui::TQuestion& q : answers.Questions())
        if (q.Text.contains(QStringLiteral("длиннее"))) problems << name + QStringLiteral(": ") + q.Text;
      card->DataObj()->Refresh();
      card->ReloadFrame();
    }
  }
  EXPECT_GT(edits, 20);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}


// The columns the cards' fields declare are the schema's own: each is a
// column of its table, and one that keeps a key refers to what the field
// lists (an object, or the dictionary of its combo). The program names a
// stored row's field by the caption of the field declaring its column, so
// a declaration that drifted from the schema would name the wrong field.
TEST_F(AllCardKindsTest, EveryColumnAFieldDeclaresIsItsTablesAndAKeyRefersToWhatTheFieldLists) {
  if (DictInfoList().empty()) InitDictInfo();
  // Every column of the schema's tables, with the tables its keys refer to.
  QHash<QString, QStringList> columns;
  QSqlQuery q(Module.ADOConnection()->Database());
  ASSERT_TRUE(q.exec(QStringLiteral(
      "SELECT c.relname || '.' || a.attname, coalesce(f.relname::text, '') FROM pg_attribute a "
      "JOIN pg_class c ON c.oid = a.attrelid LEFT JOIN pg_constraint k ON k.contype = 'f' AND k.conrelid = c.oid "
      "AND k.conkey = ARRAY[a.attnum] LEFT JOIN pg_class f ON f.oid = k.confrelid "
      "WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'p') AND a.attnum > 0 "
      "AND NOT a.attisdropped")));
  while (q.next()) {
    QStringList& refers = columns[q.value(0).toString()];
    if (!q.value(1).toString().isEmpty()) refers << q.value(1).toString();
  }
  ASSERT_FALSE(columns.isEmpty());
  QStringList problems;
  QSet<QString> cards;
  int keys = 0;  // declared columns checked against a key of the schema
  for (PowerObjectTypesConstants type : RegisteredCardTypeCodes()) {
    const TCardKind* kind = CardKindOf(type);
    if (cards.contains(kind->ClassName)) continue;
    cards.insert(kind->ClassName);
    const std::unique_ptr<TDataFrameForm> card = kind->Create(nullptr);
    for (const TCardField& f : card->Fields().Fields()) {
      for (const PowerObjectTypesConstants code : kind->TypeCodes) {
        if (f.Column.isEmpty()) break;
        // A column of the table of each kind's model is checked for every
        // kind that keeps one; any other once.
        const bool own = f.Column.startsWith(QStringLiteral("*."));
        if (!own && code != kind->TypeCodes.first()) continue;
        const QString column = KindFieldColumn(f.Column, code);
        if (column.isEmpty()) continue;
        const QString name = kind->ClassName + u'.' + (f.Control ? f.Control->objectName() : f.Caption);
        const auto found = columns.constFind(column.toLower());
        if (found == columns.constEnd()) {
          problems << name + QStringLiteral(": нет столбца ") + column;
          continue;
        }
        // What the field lists: objects, or its dictionary (by its number or
        // by the table its combo reads, which may be a view of it).
        QStringList listed;
        if (f.Kind == cckObject) listed << QStringLiteral("объект");
        const bool combo = f.Kind == cckCombo || f.Kind == cckTreeCombo;
        if (const TDictInfo* info = combo && f.Source.Dictionary > 0 ? FindDictInfo(f.Source.Dictionary) : nullptr)
          listed << info->DSName.toLower();
        if (combo && !f.Source.Table.isEmpty()) listed << f.Source.Table.toLower();
        // The kind's models, for a field of its own table that a card fills per kind.
        if (const TObjectKind* k = own ? FindObjectKind(code) : nullptr; k && k->Dictionary)
          listed << QString::fromUtf8(k->Dictionary).toLower();
        listed.removeDuplicates();
        if (listed.isEmpty() || found->isEmpty()) continue;
        ++keys;
        if (std::none_of(listed.begin(), listed.end(), [&](const QString& t) { return found->contains(t); }))
          problems << name + QStringLiteral(": ") + column + QStringLiteral(" ссылается на ") +
                          found->join(QStringLiteral(", ")) + QStringLiteral(", а поле выбирает из ") +
                          listed.join(QStringLiteral(", "));
      }
    }
  }
  EXPECT_GT(keys, 10);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

}  // namespace
}  // namespace tavex
