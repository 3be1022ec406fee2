/*
 * Checks that lists of browser items survive being written and read back, and that their naming,
 * lookup and font rules hold. The property stream tests fill a list, save it, reopen the root and
 * load a second list, then compare the two as XML text. The older binary form has no writer to
 * call, so small helpers compose its records field by field and LoadOld feeds the bytes to
 * LoadFromOldStream. Two distinct GUIDs, kDoc and kOther, show whether a loaded source came from
 * the record or from the defaults passed by the caller.
 */
#include "framework/linkeddb/browser_items.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include "framework/streams/property_stream.h"
#include "framework/streams/property_stream_binary.h"
#include "framework/streams/property_stream_old.h"
#include "framework/streams/property_stream_xml.h"
#include "framework/streams/stream_primitives.h"

namespace tavex {
namespace {

const TGUID kDoc = "{11111111-2222-3333-4444-555555555555}"_guid;
const TGUID kOther = "{99999999-2222-3333-4444-555555555555}"_guid;

// Every property away from its initial value.
void FillItem(TBrowserItem& i) {
  i.SetFieldView(fvLink);
  i.SetFieldName(QStringLiteral("КОД"));
  i.SetDisplayName(QStringLiteral("Код"));
  i.SetColumnName(QStringLiteral("Код опоры"));
  i.SetDefaultValue(QStringLiteral("1+1"));
  i.SetRequired(true);
  i.SetReadOnly(true);
  i.SetVisible(false);
  i.SetControlWidth(151);
  i.SetControlHeight(152);
  i.SetColumnWidth(81);
  i.SetAutoDisplay(false);
  i.SetFontName(QStringLiteral("Arial"));
  i.SetFontSize(9);
  i.SetFontColor(255);
  i.SetFontStyle(fsBold | fsItalic);
  i.SetFontCharset(204);
  i.SetButtonText(QStringLiteral("..."));
  i.SetButtonData(5);
  i.SetEditMask(QStringLiteral("000"));
  i.SetAlignment(taCenter);
  i.SetComboInterfaceID(kOther);
  i.SetComboDatabaseID(2);
  i.SetComboDatasetID(3);
  i.SetComboField(QStringLiteral("NAME"));
  i.SetComboItems({QStringLiteral("А"), QStringLiteral("Б")});
  i.SetDisplayFormat(QStringLiteral("0.00"));
  i.SetEditFormat(QStringLiteral("0.0"));
  i.SetRangeCheck(true);
  i.SetMinIntValue(-5);
  i.SetMaxIntValue(5);
  i.SetMaxFloatValue(2.5);
  i.SetMinFloatValue(-2.5);
  i.SetPrecision(7);
  i.SetDateTimeStyle(dtDate);
  i.SetTimeView(dtHourMin);
  i.SetRadioInterfaceID(kOther);
  i.SetRadioDatabaseID(4);
  i.SetRadioDatasetID(5);
  i.SetRadioItemsField(QStringLiteral("CAP"));
  i.SetRadioValuesField(QStringLiteral("VAL"));
  i.SetRadioItems({QStringLiteral("Да"), QStringLiteral("Нет")});
  i.SetRadioValues({QStringLiteral("1"), QStringLiteral("0")});
  i.SetValueChecked(QStringLiteral("Да;1"));
  i.SetValueUnchecked(QStringLiteral("Нет;0"));
  i.SetLookupInterfaceID(kOther);
  i.SetLookupDatabaseID(6);
  i.SetLookupDatasetID(7);
  i.SetLookupKeyField(QStringLiteral("ID"));
  i.SetLookupListField(QStringLiteral("NAME;CODE"));
  i.SetLookupParams(QStringLiteral("P1;P2"));
  i.SetDropDownAlign(daRight);
  i.SetDropDownWidth(200);
  i.SetImageCenter(false);
  i.SetImageStretch(true);
  i.SetMemoScrollBars(ssVertical);
  i.SetMemoWordWrap(true);
  i.SetRtfPlainText(true);
  i.SetRtfHideScrollers(false);
  i.SetBinaryBytePerRow(8);
  i.SetBinaryOptions(bvoShowAsText);
  i.SetSubMode(smManyToMany);
  i.SetSubStyle(bsList);
  // These values are positional, so their order must follow the member order of the link type; a
  // member inserted in the middle would shift the ones after it.
  i.DefaultLink() = {QStringLiteral(""), kOther, 3, 4, QStringLiteral("ID"), QStringLiteral("A>1"), 5,
                     QStringLiteral("M"), QStringLiteral("D")};
  // A list without conditional links writes no MultiLinks directory, as StreamFormDetails checks,
  // so the round trip needs this entry to reach that part of the form.
  i.MultiLinks().push_back({QStringLiteral("TYPE=1"), kDoc, 1, 2, QStringLiteral("K"), QString(), 0, {}, {}});
}

// The list's stream form as XML text, for comparisons.
QByteArray AsXml(const TBrowserItems& items) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    // The inner scope destroys the stream while the buffer is still open, so anything it writes on
    // closing is already in bytes when the function returns.
    auto stream = OpenPropertyStreamOnStream(&buffer, QStringLiteral("Items"), false, &TPropertyStreamXML::Format);
    items.SaveTo(*stream);
  }
  return bytes;
}

class BrowserItemFormats : public ::testing::TestWithParam<TPropertyStreamClass> {};

// Whatever format the parameter selects, the comparison is made on XML text from one writer. A key
// lost by the tested format therefore shows up as a difference between the two texts.
TEST_P(BrowserItemFormats, EveryKeyRoundTrips) {
  TBrowserItems items;
  FillItem(*items.Add());
  items.AddSeparator(QStringLiteral("Раздел"));
  TCalcField* sum = items.CalcFields().Add();
  sum->SetFieldName(QStringLiteral("Sum"));
  sum->SetDataType(ftFloat);
  sum->SetExpression(QStringLiteral("A+B"));
  sum->SetFieldSize(12);
  auto stream = CreatePropertyStreamInMemory(QStringLiteral("Items"), GetParam());
  items.SaveTo(*stream);
  // Saving leaves the stream at its writing position; the root has to be opened again before
  // LoadFrom can look up the keys.
  stream->OpenRoot();
  TBrowserItems copy;
  TGUID none;
  copy.LoadFrom(*stream, none, 0);
  // The filled item and the separator make two; the calculated field lives in its own list and is
  // not counted. This is an ASSERT because Items(0) is used right below.
  ASSERT_EQ(2, copy.Count());
  EXPECT_EQ(AsXml(items), AsXml(copy));
  EXPECT_EQ(fsBold | fsItalic, copy.Items(0)->FontStyle());
  EXPECT_EQ(items.Items(0)->DefaultLink(), copy.Items(0)->DefaultLink());
  EXPECT_EQ(items.Items(0)->MultiLinks(), copy.Items(0)->MultiLinks());
  // The field is named "Sum" and is looked up as "SUM" here and "sum" below, so the search has to
  // ignore case.
  EXPECT_EQ(sum, items.CalcFields().FindField(QStringLiteral("SUM")));
  ASSERT_NE(nullptr, copy.CalcFields().FindField(QStringLiteral("sum")));
  EXPECT_EQ(ftFloat, copy.CalcFields().FindField(QStringLiteral("sum"))->DataType());

  // A fresh item differs from the filled one in every key it writes.
  TBrowserItems plain;
  plain.Add();
  EXPECT_NE(AsXml(plain), AsXml(copy));
}

// The test suffix is the format's ClassName without its first 15 characters, the length of
// "TPropertyStream"; a name like TPropertyStreamXML would give "XML". A ClassName shorter than 15
// characters would make substr throw.
INSTANTIATE_TEST_SUITE_P(Formats, BrowserItemFormats,
                         ::testing::Values(&TPropertyStreamBinary::Format, &TPropertyStreamXML::Format,
                                           &TPropertyStreamOld::Format),
                         [](const auto& Info) { return Info.param->ClassName.toStdString().substr(15); });

TEST(BrowserItems, StreamFormDetails) {
  TBrowserItems items;
  items.Add()->SetFieldName(QStringLiteral("A"));
  auto stream = CreatePropertyStreamInMemory(QStringLiteral("Items"));
  items.SaveTo(*stream);
  stream->OpenRoot();
  ASSERT_TRUE(stream->OpenDir(QStringLiteral("Item_0")));
  EXPECT_TRUE(stream->ItemExists(QStringLiteral("DefaultLink")));
  EXPECT_FALSE(stream->ItemExists(QStringLiteral("MultiLinks"))) << "no conditional links, no directory";
  stream->Close();

  // Older pick-list keys; a current key wins over an older one.
  auto old = CreatePropertyStreamInMemory(QStringLiteral("Items"));
  old->WriteInteger(QStringLiteral("Count"), 3, 0);
  // Position 1 is left out on purpose: loading skips the gap, so the record at position 2 becomes
  // Items(1).
  for (int i : {0, 2}) {
    old->CreateDir(QStringLiteral("Item_%1").arg(i));
    old->WriteGUID(QStringLiteral("ListInterfaceID"), kOther);
    old->WriteInteger(QStringLiteral("ListDatabaseID"), 4, 0);
    old->WriteInteger(QStringLiteral("ListDatasetID"), 5, 0);
    old->WriteString(QStringLiteral("ListField"), QStringLiteral("OLD"), QString());
    const QStringList list{QStringLiteral("x"), QStringLiteral("y")};
    old->WriteStrings(QStringLiteral("ListItems"), &list);
    // Only the record at position 2 carries both ListField and ComboField, which lets the last
    // check tell which key wins.
    if (i == 2) old->WriteString(QStringLiteral("ComboField"), QStringLiteral("NEW"), QString());
    old->Close();
  }
  old->OpenRoot();
  TBrowserItems loaded;
  TGUID none;
  loaded.LoadFrom(*old, none, 0);
  ASSERT_EQ(2, loaded.Count()) << "Count 3 with positions 0 and 2 present";
  EXPECT_EQ(kOther, loaded.Items(0)->ComboInterfaceID());
  EXPECT_EQ(4, loaded.Items(0)->ComboDatabaseID());
  EXPECT_EQ(5, loaded.Items(0)->ComboDatasetID());
  EXPECT_EQ(QStringLiteral("OLD"), loaded.Items(0)->ComboField());
  EXPECT_EQ((QStringList{QStringLiteral("x"), QStringLiteral("y")}), loaded.Items(0)->ComboItems());
  EXPECT_EQ(QStringLiteral("NEW"), loaded.Items(1)->ComboField());
}

TEST(BrowserItems, NamesCaptionsAndFinds) {
  // A name written in a single case gets a capital first letter and small letters after it, while
  // mixed case such as MyName comes back unchanged. Only the first letter of the whole name is
  // raised, so ID_NUM gives Id_num and not Id_Num.
  const struct {
    const char* In;
    const char* Out;
  } names[] = {{"NAME", "Name"}, {"name", "Name"}, {"MyName", "MyName"}, {"ID_NUM", "Id_num"},
               {"123", "123"},   {"", ""},         {"ОПОРА", "Опора"},   {"опора", "Опора"}};
  for (const auto& c : names) EXPECT_EQ(QString::fromUtf8(c.Out), CapitalizeName(QString::fromUtf8(c.In))) << c.In;

  TBrowserItems items;
  TBrowserItem* name = items.Add();
  name->SetFieldName(QStringLiteral("NAME"));
  // No column name is set yet, so the logical part is derived from the field name: NAME becomes
  // Name. Once SetColumnName and SetDisplayName are called, GetColumnName and GetLabelName each
  // return their own text.
  EXPECT_EQ(QStringLiteral("Name (NAME)"), name->GetColumnName(lsLogicalPhysical));
  EXPECT_EQ(QStringLiteral("NAME (Name)"), name->GetColumnName(lsPhysicalLogical));
  EXPECT_EQ(QStringLiteral("NAME"), name->GetColumnName(lsPhysical));
  name->SetColumnName(QStringLiteral("Колонка"));
  name->SetDisplayName(QStringLiteral("Подпись"));
  EXPECT_EQ(QStringLiteral("Колонка"), name->GetColumnName(lsLogical));
  EXPECT_EQ(QStringLiteral("Подпись"), name->GetLabelName(lsLogical));
  TBrowserItem* separator = items.AddSeparator(QStringLiteral("Раздел"));
  // A separator has a caption but no field name, so the four styles must agree on the caption
  // instead of adding empty brackets.
  for (TDisplayLabelStyle s : {lsLogical, lsPhysical, lsLogicalPhysical, lsPhysicalLogical})
    EXPECT_EQ(QStringLiteral("Раздел"), separator->GetColumnName(s));
  EXPECT_TRUE(separator->ReadOnly());
  EXPECT_EQ(TSizeMode::smNone, separator->GetSizeMode());
  EXPECT_EQ(195, separator->ImageIndex());
  EXPECT_EQ(1528, name->ImageIndex());

  // Finding ignores case, unlike the replacing checked next, which leaves NAME alone when asked
  // for name.
  EXPECT_EQ(name, items.FindBrowserItemByName(QStringLiteral("name")));
  items.ReplaceFieldName(QStringLiteral("name"), QStringLiteral("X"));
  EXPECT_EQ(QStringLiteral("NAME"), name->FieldName()) << "replacing is case-sensitive";
  items.ReplaceFieldName(QStringLiteral("NAME"), QStringLiteral("X"));
  EXPECT_EQ(QStringLiteral("X"), name->FieldName());

  // Moving the separator to the front pushes the other item from position 0 to 1; positions stay
  // dense.
  separator->SetIndex(0);
  EXPECT_EQ(0, separator->Index());
  EXPECT_EQ(1, name->Index());
  // The item leaves its list here, so the pointer is not used again; the separator is what
  // remains.
  name->Delete();
  EXPECT_EQ(1, items.Count());

  QFont font(QStringLiteral("Sans"), 10);
  // The item has no owning list and no font name or size of its own, so SetupFont may change the
  // style flags but must keep the family and the 10 points.
  TBrowserItem plain(nullptr);
  plain.SetFontStyle(fsBold | fsUnderline);
  plain.SetupFont(font);
  EXPECT_EQ(QStringLiteral("Sans"), font.family()) << "an empty name keeps the font's";
  EXPECT_EQ(10, font.pointSize());
  EXPECT_TRUE(font.bold());
  EXPECT_TRUE(font.underline());
  EXPECT_FALSE(font.italic());

  TBrowserItems copy;
  // The target starts with an item of its own, so a count of 1 after Assign proves that the old
  // content is replaced; appending would give 2.
  copy.Add();
  copy.Assign(&items);
  EXPECT_EQ(1, copy.Count());
  EXPECT_EQ(-2, copy.Items(0)->CurrentLinkIndex());
  copy.Assign(nullptr);
  EXPECT_EQ(0, copy.Count());
}

// --- The older binary form

void S(QIODevice& b, const QString& t) { StreamWriteString(b, t); }
void I(QIODevice& b, int32_t v) { StreamWriteInteger(b, v); }
void B(QIODevice& b, bool v) { StreamWriteBoolean(b, v); }
void Y(QIODevice& b, uint8_t v) { StreamWriteByte(b, v); }
// Writes a GUID as 4 + 2 + 2 + 8 bytes, field by field. The casts to int16_t keep the bit pattern,
// so a D2 of 0x9999 is stored unchanged although it is negative as a signed number.
void G(QIODevice& b, const TGUID& g) {
  StreamWriteCardinal(b, g.D1);
  StreamWriteSmallint(b, int16_t(g.D2));
  StreamWriteSmallint(b, int16_t(g.D3));
  WriteBuffer(b, g.D4, 8);
}
void L(QIODevice& b, const QStringList& l) { StreamWriteStrings(b, l); }

// The form has no field tags, so order and version alone tell the reader what comes next. Version
// 2 adds the document and database id, version 3 the filter; a version 1 link carries no source
// and takes the one given to LoadOld, here kDoc and 11.
void OldLink(QIODevice& b, int32_t version, const TGUID& doc, int32_t db) {
  I(b, version);
  S(b, QStringLiteral("COND"));
  if (version >= 2) {
    G(b, doc);
    I(b, db);
  }
  I(b, 9);
  S(b, QStringLiteral("LF"));
  if (version >= 3) S(b, QStringLiteral("FLT"));
  I(b, 0);
  S(b, QString());
  S(b, QString());
}

// The item and its links are versioned separately: item version 2 adds the button text and version
// 3 the button data, while linkVersion shapes only the two links. The order of the writes is the
// format itself and must not be rearranged.
void OldItem(QIODevice& b, int32_t version, TFieldView view, int32_t linkVersion, const TGUID& lookupDoc,
             int32_t lookupDb) {
  I(b, version);
  S(b, QStringLiteral("FIELD"));
  Y(b, uint8_t(view));
  S(b, QStringLiteral("Поле"));
  S(b, QString());
  S(b, QString());
  B(b, true);
  B(b, false);
  B(b, true);
  if (version >= 2) S(b, QStringLiteral("Кнопка"));
  if (version >= 3) I(b, 42);
  I(b, 100);
  I(b, 20);
  I(b, 60);
  OldLink(b, linkVersion, kOther, 3);
  // The count of conditional links. The one that follows has a null GUID, so from link version 2
  // on it tests the fallback to the default document.
  I(b, 1);
  OldLink(b, linkVersion, TGUID(), 0);
  S(b, QStringLiteral("Arial"));
  I(b, 8);
  I(b, 0);
  // The font style as a set of bits: 3 is expected back as fsBold | fsItalic.
  Y(b, 3);
  Y(b, 204);
  Y(b, 1);
  S(b, QString());
  S(b, QString());
  S(b, QString());
  B(b, false);
  B(b, false);
  B(b, true);
  I(b, 10);
  I(b, 1);
  B(b, false);
  // The maximum comes before the minimum: 9.5 is read back as MaxFloatValue.
  StreamWriteDouble(b, 9.5);
  StreamWriteDouble(b, 0.5);
  I(b, 12);
  S(b, QStringLiteral("ignored"));
  Y(b, 2);
  S(b, QStringLiteral("Да"));
  S(b, QStringLiteral("Нет"));
  // The pick list's source is a null GUID with database id 0, so it is expected back as kDoc. For
  // an obsolete list box the dataset 7, the field PICK and the entries A and B reappear as radio
  // properties.
  G(b, TGUID());
  I(b, 0);
  I(b, 7);
  S(b, QStringLiteral("PICK"));
  L(b, {QStringLiteral("A"), QStringLiteral("B")});
  G(b, TGUID());
  I(b, 0);
  I(b, 0);
  S(b, QString());
  S(b, QString());
  I(b, 0);
  L(b, {});
  L(b, {});
  G(b, lookupDoc);
  I(b, lookupDb);
  I(b, 8);
  S(b, QStringLiteral("ID"));
  S(b, QStringLiteral("NAME"));
  S(b, QString());
  Y(b, 1);
  I(b, 0);
  B(b, true);
  B(b, false);
  B(b, true);
  Y(b, 2);
  B(b, true);
  B(b, false);
  B(b, true);
  I(b, 32);
  Y(b, 5);
  Y(b, 1);
  Y(b, 3);
}

// Builds a whole list: a version, the item count, the items written by the given functions, then
// the block of calculated fields with one field. The field size is present from calcVersion 2 on.
QByteArray OldList(std::initializer_list<std::function<void(QIODevice&)>> items, int32_t calcVersion = 2) {
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  I(b, 1);
  I(b, int32_t(items.size()));
  for (const auto& item : items) item(b);
  I(b, 1);
  I(b, 1);
  I(b, calcVersion);
  S(b, QStringLiteral("Total"));
  Y(b, uint8_t(ftInteger));
  S(b, QStringLiteral("A*2"));
  if (calcVersion >= 2) I(b, 4);
  return bytes;
}

// The bytes are taken by value because QBuffer needs an array it may modify. The defaults kDoc and
// 11 differ from the ids written by OldItem, so a source filled in from them is recognisable.
void LoadOld(TBrowserItems& items, QByteArray bytes, TGUID doc = kDoc, int32_t db = 11) {
  QBuffer b(&bytes);
  b.open(QIODevice::ReadOnly);
  items.LoadFromOldStream(b, doc, db);
}

TEST(BrowserItemsOldForm, ItemsByVersionWithDefaultSources) {
  TBrowserItems items;
  // The three records pair item versions 1, 2 and 3 with link versions 1, 3 and 2, so a reader
  // that confused the two numbers would lose its place in the stream.
  LoadOld(items, OldList({[](QIODevice& b) { OldItem(b, 1, fvString, 1, TGUID(), 0); },
                          [](QIODevice& b) { OldItem(b, 2, fvListBox_Obsolete, 3, kOther, 5); },
                          [](QIODevice& b) { OldItem(b, 3, fvString, 2, TGUID(), 0); }}));
  ASSERT_EQ(3, items.Count());
  TBrowserItem* v1 = items.Items(0);
  EXPECT_EQ(QString(), v1->ButtonText());
  EXPECT_EQ(0, v1->ButtonData());
  EXPECT_EQ(QStringLiteral("Поле"), v1->DisplayName());
  EXPECT_EQ(kDoc, v1->DefaultLink().LinkInterfaceID) << "a link of version 1 takes the given document";
  EXPECT_EQ(11, v1->DefaultLink().LinkDatabaseID);
  EXPECT_EQ(kDoc, v1->LookupInterfaceID());
  EXPECT_EQ(11, v1->LookupDatabaseID());
  EXPECT_EQ(kDoc, v1->ComboInterfaceID());
  EXPECT_EQ(fsBold | fsItalic, v1->FontStyle());
  EXPECT_EQ(dtHourMinSec, v1->TimeView()) << "not in this form";
  EXPECT_EQ(9.5, v1->MaxFloatValue());
  EXPECT_EQ(QStringLiteral("NAME"), v1->LookupListField());
  EXPECT_EQ(smDetails, v1->SubMode());
  EXPECT_EQ(bsList, v1->SubStyle());

  TBrowserItem* v2 = items.Items(1);
  EXPECT_EQ(QStringLiteral("Кнопка"), v2->ButtonText());
  EXPECT_EQ(0, v2->ButtonData());
  EXPECT_EQ(kOther, v2->DefaultLink().LinkInterfaceID);
  EXPECT_EQ(3, v2->DefaultLink().LinkDatabaseID);
  EXPECT_EQ(QStringLiteral("FLT"), v2->DefaultLink().LinkFilter);
  ASSERT_EQ(1u, v2->MultiLinks().size());
  EXPECT_EQ(kDoc, v2->MultiLinks()[0].LinkInterfaceID) << "a null GUID takes the default";
  EXPECT_EQ(kOther, v2->LookupInterfaceID());
  EXPECT_EQ(5, v2->LookupDatabaseID()) << "a database id above 0 is kept";
  const QStringList ab{QStringLiteral("A"), QStringLiteral("B")};
  EXPECT_EQ(ab, v2->RadioItems()) << "an obsolete list box takes its pick list as radio captions";
  EXPECT_EQ(ab, v2->RadioValues());
  EXPECT_EQ(QStringLiteral("PICK"), v2->RadioItemsField());
  EXPECT_EQ(7, v2->RadioDatasetID());

  EXPECT_EQ(42, items.Items(2)->ButtonData());
  ASSERT_EQ(1, items.CalcFields().Count());
  EXPECT_EQ(4, items.CalcFields().Items(0)->FieldSize());
  EXPECT_EQ(ftInteger, items.CalcFields().Items(0)->DataType());
}

TEST(BrowserItemsOldForm, DamagedRecordsAndTheCurrentFormInsideAPlainStream) {
  TBrowserItems items;
  try {
    // The second record claims version 4, one above the newest that OldItem writes fields for. It
    // still counts below, since an item joins the list before its record is read.
    LoadOld(items, OldList({[](QIODevice& b) { OldItem(b, 1, fvString, 1, TGUID(), 0); },
                            [](QIODevice& b) { OldItem(b, 4, fvString, 1, TGUID(), 0); }}));
    FAIL();
  } catch (const EVersionMismatch& e) {
    EXPECT_TRUE(e.Message().endsWith(QStringLiteral("[элемент просмотра]"))) << e.Message().toStdString();
  }
  EXPECT_EQ(2, items.Count()) << "the items read so far stay";

  QByteArray full = OldList({[](QIODevice& b) { OldItem(b, 3, fvString, 3, TGUID(), 0); }});
  // The cuts fall at different depths: 4 bytes hold just the list version, 9 end one byte into the
  // first item, and three bytes short of the end breaks the last integer, the calculated field's
  // size.
  for (qsizetype cut : {qsizetype(4), qsizetype(9), qsizetype(60), qsizetype(200), full.size() - 3}) {
    TBrowserItems damaged;
    EXPECT_THROW(LoadOld(damaged, full.left(cut)), Exception) << cut;
  }
  QByteArray lying;
  {
    QBuffer b(&lying);
    b.open(QIODevice::WriteOnly);
    I(b, 1);
    // The count claims 2147483647 items with no bytes behind it; the reader has to refuse it with
    // EStreamError.
    I(b, 0x7FFFFFFF);
  }
  TBrowserItems huge;
  EXPECT_THROW(LoadOld(huge, lying), EStreamError);

  TBrowserItems current;
  current.Add()->SetFieldName(QStringLiteral("CUR"));
  QByteArray bytes;
  {
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    // Here the bytes are a property stream and not an old record, so LoadFromOldStream has to
    // recognise the current form by itself.
    auto stream = OpenPropertyStreamOnStream(&b, QStringLiteral("Items"), false);
    current.SaveTo(*stream);
  }
  TBrowserItems read;
  LoadOld(read, bytes);
  ASSERT_EQ(1, read.Count());
  EXPECT_EQ(QStringLiteral("CUR"), read.Items(0)->FieldName());
}

}  // namespace
}  // namespace tavex
