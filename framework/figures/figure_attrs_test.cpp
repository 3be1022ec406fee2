/*
 * Checks attribute lists from the single setter up to storage: name and range rules, packed
 * default values, field access per item, undo, both stream forms and XML export. Most tests build
 * a list with AddAttr and read it back through Items. Those that need a journal or stored item
 * values use TJournalAttrs, which overrides the list's hooks for them. Packed strings are compared
 * literally, so a change of their format or order shows up here.
 */
#include "framework/figures/figure_attrs.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <map>

#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "framework/undo/undo_manager.h"
#include "testing/peer_tools.h"

namespace tavex {
namespace figureattrstest {

// Separates the parts of a packed string: name, Z, value, Z, next name and so on. QString keeps
// null characters inside its text, so they survive concatenation and comparison.
const QChar Z(u'\0');

// A list with its own journal and packed values per item.
class TJournalAttrs : public TFigureAttrs {
 public:
  TUndoManager* GetUndoManager() override { return &Manager; }
  // The result tells whether the item has an entry at all: an item stored with an empty string
  // gives true, an unknown item gives false and an empty V.
  bool GetItemValues(void* Item, QString& V) override {
    auto it = Values.find(Item);
    V = it == Values.end() ? QString() : it->second;
    return it != Values.end();
  }
  void SetItemValues(void* Item, const QString& V) override { Values[Item] = V; }
  TUndoManager Manager;
  std::map<void*, QString> Values;
};

// Goes through the public setters, so the name may come out altered by their rules. The returned
// pointer belongs to the list and lets a caller chain one more setter.
TFigureAttr* AddAttr(TFigureAttrs& L, const QString& Name, TFieldType Type, const QString& Default = QString()) {
  TFigureAttr* a = L.Add();
  a->SetFieldName(Name);
  a->SetFieldType(Type);
  a->SetDefaultValue(Default);
  return a;
}

TEST(FigureAttr, SetterRules) {
  TFigureAttrs list;
  TFigureAttr* a = list.Add();
  EXPECT_EQ(a->FieldName(), QStringLiteral("Attr"));
  // The digit in front and the space each become an underscore, so "1 name" turns into "__name".
  a->SetFieldName(QStringLiteral("1 name"));
  EXPECT_EQ(a->FieldName(), QStringLiteral("__name"));
  // Letters outside the Latin alphabet are replaced one by one: six Cyrillic letters give six
  // underscores.
  a->SetFieldName(QStringLiteral("Высота"));
  EXPECT_EQ(a->FieldName(), QStringLiteral("______"));
  TFigureAttr* b = list.Add();
  // The first attribute already has this name, so one more underscore is appended, making seven.
  b->SetFieldName(QStringLiteral("______"));
  EXPECT_EQ(b->FieldName(), QStringLiteral("_______"));
  // An empty name is ignored and the old one stays.
  b->SetFieldName(QString());
  EXPECT_EQ(b->FieldName(), QStringLiteral("_______"));
  // A display name equal to the field name reads back as empty.
  b->SetDisplayName(QStringLiteral("_______"));
  EXPECT_EQ(b->DisplayName(), QString());
  // Size is cut to its upper limit of 10000, and below a negative precision is raised to 0.
  b->SetSize(20000);
  EXPECT_EQ(b->Size(), 10000);
  b->SetPrecision(-3);
  EXPECT_EQ(b->Precision(), 0);
  b->SetFieldType(ftInteger);
  b->SetFieldType(ftCurrency);
  EXPECT_EQ(b->FieldType(), ftInteger);
  try {
    // No BeginUpdate came before, so this has to raise; FAIL() catches the case where it returns
    // normally.
    b->EndUpdate();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Невозможно вызвать метод EndUpdate без предшествующего вызова BeginUpdate"));
  }
}

TEST(FigureAttrs, DefaultPackedValues) {
  TFigureAttrs list;
  AddAttr(list, QStringLiteral("A"), ftInteger, QStringLiteral("12"));
  TFigureAttr* b = AddAttr(list, QStringLiteral("b"), ftBoolean, QStringLiteral("y"));
  AddAttr(list, QStringLiteral("F"), ftFloat, QStringLiteral("not a number"));
  AddAttr(list, QStringLiteral("D"), ftDate, QStringLiteral("31.02.2020"));
  AddAttr(list, QStringLiteral("Empty"), ftString);
  // Only A and B appear. The float and the date cannot be parsed (there is no 31 February) and
  // Empty has no default, so all three are left out. The name b is packed in upper case. The
  // integer 12 is written byte by byte, low byte first, with two letters a byte: AM for 12, then
  // AA for each of the three zero bytes.
  EXPECT_EQ(list.GetDefaultPackedValues(), QStringLiteral("A") + Z + "AMAAAAAA" + Z + "B" + Z + "1");
  // "y" counted as true above, but "yes" does not: the value becomes 0.
  b->SetDefaultValue(QStringLiteral("yes"));
  EXPECT_EQ(list.GetDefaultPackedValues(), QStringLiteral("A") + Z + "AMAAAAAA" + Z + "B" + Z + "0");
  // A comma is accepted as the decimal separator; the eight bytes decoded below are the double
  // 2.5.
  list.Items(2)->SetDefaultValue(QStringLiteral("2,5"));
  QString f;
  ASSERT_TRUE(FindPackedValue(list.GetDefaultPackedValues(), QStringLiteral("F"), f));
  double v = 0;
  ASSERT_TRUE(DecodeAttrBytes(f, &v, 8));
  EXPECT_EQ(v, 2.5);
  // Bad integer text raises, unlike bad float or date text, which is skipped.
  list.Items(0)->SetDefaultValue(QStringLiteral("12x"));
  EXPECT_THROW(list.GetDefaultPackedValues(), EConvertError);
}

TEST(FigureAttrs, FieldDataReadsDefaultsAndPutsWrittenValuesFirst) {
  TJournalAttrs list;
  AddAttr(list, QStringLiteral("S"), ftString, QStringLiteral("abc"));
  AddAttr(list, QStringLiteral("I"), ftInteger, QStringLiteral("5"));
  AddAttr(list, QStringLiteral("Y"), ftInteger);
  std::vector<TAttrFieldDef> fields = list.CreateFields();
  ASSERT_EQ(fields.size(), 3u);
  // A string attribute whose size was never set yields a field of 255.
  EXPECT_EQ(fields[0].Size, 255);
  // Only the address of item matters: it is the key into Values.
  int item = 0;
  // X is no attribute of this list; the entry is there to show that writing another field keeps
  // it.
  list.Values[&item] = QStringLiteral("X") + Z + "1";
  QVariant value;
  // The item stores nothing under S, so the attribute's default is returned.
  ASSERT_TRUE(list.GetFieldData(fields[0], &item, &value));
  EXPECT_EQ(value.toString(), QStringLiteral("abc"));
  EXPECT_FALSE(list.GetFieldData(fields[1], &item, &value));  // "5" is no letter form

  const QVariant seven(7);
  ASSERT_TRUE(list.SetFieldData(fields[2], &item, &seven));
  // The new pair goes in front of the existing one. The value 7 is packed as AH followed by three
  // zero bytes.
  EXPECT_EQ(list.Values[&item], QStringLiteral("Y") + Z + "AHAAAAAA" + Z + "X" + Z + "1");
  ASSERT_TRUE(list.GetFieldData(fields[2], &item, &value));
  EXPECT_EQ(value.toInt(), 7);

  TAttrFieldDef outside = fields[0];
  // The list has three attributes, so index 9 matches none and the read fails.
  outside.Index = 9;
  EXPECT_FALSE(list.GetFieldData(outside, &item, nullptr));
  TAttrFieldDef otherType = fields[0];
  // The field says float while attribute 0 is a string; such a mismatch is refused.
  otherType.DataType = ftFloat;
  EXPECT_FALSE(list.SetFieldData(otherType, &item, nullptr));
  // With a matching field, a null value pointer is accepted.
  EXPECT_TRUE(list.SetFieldData(fields[0], &item, nullptr));
}

TEST(FigureAttrs, UndoOfDeleteAndOfAnEdit) {
  TJournalAttrs list;
  for (int i = 0; i < 4; ++i) AddAttr(list, QStringLiteral("N%1").arg(i), ftString);
  TFigureAttr* third = list.Items(2);
  // The third attribute gets settings that differ from its neighbours', so that one lost on the
  // way through undo would be noticed.
  third->SetFieldType(ftFloat);
  third->SetDisplayName(QStringLiteral("Высота опоры"));
  third->SetDefaultValue(QStringLiteral("1.5"));
  third->SetReadOnly(true);
  third->SetVisible(false);
  third->SetSize(12);
  third->SetPrecision(3);
  // Drops the records of the setup edits; otherwise the count of 1 after the delete would not
  // hold.
  TUndoManager::Clear(&list.Manager);

  list.Delete(2);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(TUndoManager::UndoCount(&list.Manager), 1);
  TUndoManager::Undo(&list.Manager);
  ASSERT_EQ(list.Count(), 4);
  // Looked up afresh, because the pointer in third belongs to the attribute that was deleted.
  const TFigureAttr* back = list.Items(2);
  EXPECT_EQ(back->FieldName(), QStringLiteral("N2"));
  EXPECT_EQ(back->FieldType(), ftFloat);
  EXPECT_EQ(back->DisplayName(), QStringLiteral("Высота опоры"));
  EXPECT_EQ(back->DefaultValue(), QStringLiteral("1.5"));
  EXPECT_TRUE(back->ReadOnly());
  EXPECT_FALSE(back->Visible());
  EXPECT_EQ(back->Size(), 12);
  EXPECT_EQ(back->Precision(), 3);
  TUndoManager::Redo(&list.Manager);
  EXPECT_EQ(list.Count(), 3);
  // Back to four attributes, which the index-based steps below rely on.
  TUndoManager::Undo(&list.Manager);

  list.Items(1)->SetFieldName(QStringLiteral("Renamed"));
  TUndoManager::Undo(&list.Manager);
  EXPECT_EQ(list.Items(1)->FieldName(), QStringLiteral("N1"));
  TUndoManager::Redo(&list.Manager);
  EXPECT_EQ(list.Items(1)->FieldName(), QStringLiteral("Renamed"));

  // Takes N0 from the front to the end, so the order is Renamed, N2, N3, N0 until the undo.
  list.Move(0, 3);
  EXPECT_EQ(list.Items(3)->FieldName(), QStringLiteral("N0"));
  TUndoManager::Undo(&list.Manager);
  EXPECT_EQ(list.Items(0)->FieldName(), QStringLiteral("N0"));

  // Undoing a clear brings every attribute back in its place.
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  TUndoManager::Undo(&list.Manager);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Items(3)->FieldName(), QStringLiteral("N3"));
  // N2 still has its precision after delete, undo, redo, undo, clear and undo.
  EXPECT_EQ(list.Items(2)->Precision(), 3);
}

TEST(FigureAttrs, StreamFormsRoundTrip) {
  TFigureAttrs list;
  AddAttr(list, QStringLiteral("Name"), ftString, QStringLiteral("опора"))->SetSize(40);
  AddAttr(list, QStringLiteral("H"), ftFloat)->SetPrecision(2);
  list.Items(1)->SetVisible(false);

  auto s = CreatePropertyStreamInMemory(QString());
  list.SaveTo(*s);
  // Returns to the root so that LoadFrom starts where SaveTo started.
  s->OpenRoot();
  TFigureAttrs fromItems;
  fromItems.LoadFrom(*s);
  ASSERT_EQ(fromItems.Count(), 2);
  EXPECT_EQ(fromItems.Items(0)->DefaultValue(), QStringLiteral("опора"));
  EXPECT_EQ(fromItems.Items(1)->Precision(), 2);
  EXPECT_FALSE(fromItems.Items(1)->Visible());

  QBuffer b;
  b.open(QIODevice::ReadWrite);
  list.SaveToStream(b);
  QByteArray bytes = b.data();
  TFigureAttrs fromBytes;
  {
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    fromBytes.LoadFromStream(in);
  }
  ASSERT_EQ(fromBytes.Count(), 2);
  EXPECT_EQ(fromBytes.Items(0)->Size(), 40);
  EXPECT_EQ(fromBytes.Items(1)->FieldType(), ftFloat);

  // A type code outside the eight is read as the setter takes it: ignored.
  QByteArray odd = bytes;
  // The version is at byte 0 and the item count at byte 4; the first attribute's type code is at
  // byte 12.
  qToLittleEndian<qint32>(1000, odd.data() + 12);
  {
    QBuffer in(&odd);
    in.open(QIODevice::ReadOnly);
    fromBytes.LoadFromStream(in);
  }
  EXPECT_EQ(fromBytes.Items(0)->FieldType(), ftString);
  EXPECT_EQ(FieldTypeName(1000), QStringLiteral("Unknown"));

  QByteArray newer = bytes;
  // A version of 2 is refused as a whole instead of being read as far as possible.
  qToLittleEndian<qint32>(2, newer.data());
  QBuffer in(&newer);
  in.open(QIODevice::ReadOnly);
  EXPECT_THROW(fromBytes.LoadFromStream(in), EVersionMismatch);
  // Only version and count are left, and the count claims 100 million items with no data behind
  // it. Loading must end in a stream error.
  QByteArray huge = bytes.left(8);
  qToLittleEndian<qint32>(100000000, huge.data() + 4);
  QBuffer h(&huge);
  h.open(QIODevice::ReadOnly);
  EXPECT_THROW(fromBytes.LoadFromStream(h), EStreamError);
}

TEST(FigureAttrs, XmlExportPassesXmllint) {
  TFigureAttrs list;
  AddAttr(list, QStringLiteral("F"), ftFloat);
  AddAttr(list, QStringLiteral("I"), ftInteger, QStringLiteral("5"))->SetReadOnly(true);
  TFigureAttr* s = AddAttr(list, QStringLiteral("S"), ftString, QStringLiteral("a & <b>"));
  s->SetDisplayName(QStringLiteral("Описание"));
  s->SetVisible(false);
  s->SetSize(20);
  QDomDocument doc;
  QDomElement root = doc.createElement(QStringLiteral("Figure"));
  doc.appendChild(root);
  list.ExportToXmlNode(root);
  const double v = 3.25;
  list.ExportValuesToXmlNode(root, QStringLiteral("F") + Z + EncodeAttrBytes(&v, 8));
  list.ExportValuesToXmlNode(root, QString());  // nothing

  QDomNodeList attrs = root.elementsByTagName(QStringLiteral("Attribute"));
  ASSERT_EQ(attrs.size(), 3);
  EXPECT_EQ(attrs.at(0).toElement().attribute(QStringLiteral("FieldType")), QStringLiteral("Float"));
  // A float attribute writes its precision even when it is 0, while the integer below has no such
  // entry.
  EXPECT_EQ(attrs.at(0).toElement().attribute(QStringLiteral("Precision")), QStringLiteral("0"));
  EXPECT_FALSE(attrs.at(1).toElement().hasAttribute(QStringLiteral("Precision")));
  EXPECT_EQ(attrs.at(1).toElement().attribute(QStringLiteral("ReadOnly")), QStringLiteral("Yes"));
  EXPECT_EQ(attrs.at(2).toElement().attribute(QStringLiteral("Hidden")), QStringLiteral("Yes"));
  EXPECT_EQ(attrs.at(2).toElement().attribute(QStringLiteral("Size")), QStringLiteral("20"));
  // The values were exported after the definitions, so their element is the last child.
  const QDomElement values = root.lastChildElement(QStringLiteral("Attrs"));
  ASSERT_EQ(values.childNodes().size(), 3);  // F as stored, I and S from their defaults
  EXPECT_EQ(values.firstChildElement().attribute(QStringLiteral("Value")), EncodeAttrBytes(&v, 8));
  // elementsByTagName searches at every depth, so nested elements are counted too.
  EXPECT_EQ(root.elementsByTagName(QStringLiteral("Attrs")).size(), 4);

  // Placed after the checks on the document tree, so those have run before the external tool is
  // needed.
  TAVEX_REQUIRE_PEER("xmllint", "libxml2-utils");
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("attrs.xml"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(doc.toByteArray());
  // Closing writes out buffered data; xmllint would otherwise see a short file.
  f.close();
  QProcess p;
  p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
  // Waits without a time limit. With --noout the tool prints only complaints, and exit code 0
  // means the file is well-formed.
  p.waitForFinished(-1);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

}  // namespace figureattrstest
}  // namespace tavex
