// Collections of objects and numbers, menu verbs and the byte fingerprint.
#include "framework/scripting/collections.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <cmath>
#include <limits>
#include <random>

#include "testing/printers.h"

namespace tavex {
namespace {

// A small object scripts could hand in.
class TCollectionTestItem : public TComAutoObject {
 public:
  explicit TCollectionTestItem(int N) : Number(N) {}
  int Number;
};

ComPtr<IDispatch> CollectionItem(int N) {
  ComPtr<TCollectionTestItem> i = MakeComObject<TCollectionTestItem>(N);
  return ComPtr<IDispatch>(static_cast<IDispatch*>(i.get()));
}

// D must come from CollectionItem: for an object of another class the cast gives null, which is
// then dereferenced.
int CollectionItemNumber(const ComPtr<IDispatch>& D) { return dynamic_cast<TCollectionTestItem*>(D.get())->Number; }

// Three collection classes become one pointer type here, so that a braced list can hold them and
// their addresses can be compared.
IDispatch* CollectionDisp(IDispatch* D) { return D; }

// Runs F and hands back the message of the Exception it throws, or an empty string when it returns
// normally. Exceptions of other types pass through and fail the test.
QString CollectionErrorOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const Exception& e) {
    return e.Message();
  }
  return QString();
}

const QString kNoAdding = QStringLiteral("В коллекции не разрещено добавление элементов");
const QString kNoRemoving = QStringLiteral("В коллекции не разрещено удаление элементов");

// Read-only guards the length of a collection, not its contents: adding, deleting and clearing are
// refused, while Invert, Sort and writing an element still work. The checks after the loop build
// on the one Invert each collection got inside it.
TEST(CollectionsTest, ReadOnlyCollectionsRefuseAddingAndRemovingOnly) {
  TIntegerDynArray numbers{3, 1, 2};
  ComPtr<TCIntegerCollection> ints = TCIntegerCollection::CreateCopy(&numbers, true);
  TDoubleDynArray reals{3.5, 1.5};
  ComPtr<TCDoubleCollection> doubles = TCDoubleCollection::CreateCopy(&reals, true);
  TCCollection::TInterfaceList list{ComPtr<IUnknown>(CollectionItem(1)), ComPtr<IUnknown>(CollectionItem(2))};
  ComPtr<TCCollection> objects = TCCollection::CreateCopy(&list, true);

  for (IDispatch* d : {CollectionDisp(ints.get()), CollectionDisp(doubles.get()), CollectionDisp(objects.get())}) {
    const TVariant array = TVariant::ArrayOf({TVariant(int32_t(1))});
    EXPECT_EQ(CollectionErrorOf([&] { OleCallMethod(d, "AddItems", {array}); }), kNoAdding);
    EXPECT_EQ(CollectionErrorOf([&] { OleCallMethod(d, "Delete", {TVariant(int32_t(0))}); }), kNoRemoving);
    EXPECT_EQ(CollectionErrorOf([&] { OleCallMethod(d, "Clear"); }), kNoRemoving);
    // The comparison adds 1 for the integers alone, so 3 is expected there and 2 for the others.
    // The refused calls must have left each count as it was.
    EXPECT_EQ(OleGetProperty(d, "Count").ToInteger(), 2 + (d == CollectionDisp(ints.get())));
    OleCallMethod(d, "Invert");
  }
  EXPECT_EQ(CollectionErrorOf([&] { OleCallMethod(ints.get(), "Add", {TVariant(int32_t(5))}); }), kNoAdding);
  EXPECT_EQ(CollectionErrorOf([&] { OleCallMethod(objects.get(), "Add", {TVariant(CollectionItem(3))}); }), kNoAdding);
  // The new value comes first, the index list second. Invert left 2, 1, 3; writing 9 at index 1
  // gives 2, 9, 3, which Sort turns into 2, 3, 9.
  OleSetProperty(ints.get(), "Items", TVariant(int32_t(9)), {TVariant(int32_t(1))});
  OleCallMethod(ints.get(), "Sort");
  EXPECT_EQ(ints->Numbers(), (TIntegerDynArray{2, 3, 9}));
  OleCallMethod(doubles.get(), "Sort");
  EXPECT_EQ(doubles->Numbers(), (TDoubleDynArray{1.5, 3.5}));
  OleSetProperty(objects.get(), "Items", TVariant(CollectionItem(7)), {TVariant(int32_t(0))});
  EXPECT_EQ(CollectionItemNumber(objects->Items(0)), 7);
  EXPECT_EQ(CollectionItemNumber(objects->Items(1)), 1);  // inverted above
  // The copy is the collection's own.
  EXPECT_EQ(numbers, (TIntegerDynArray{3, 1, 2}));
}

TEST(CollectionsTest, InvertDeleteAndIndexErrors) {
  // Lengths 0, 1, 5 and 2 cover nothing to swap, a middle element that stays put, and an even
  // count.
  struct Case {
    TIntegerDynArray Before;
    TIntegerDynArray Inverted;
  } cases[] = {{{}, {}}, {{1}, {1}}, {{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}}, {{1, 2}, {2, 1}}};
  for (const Case& c : cases) {
    ComPtr<TCIntegerCollection> col = TCIntegerCollection::CreateCopy(&c.Before, false);
    col->Invert();
    EXPECT_EQ(col->Numbers(), c.Inverted);
  }
  TDoubleDynArray numbers{10, 20, 30, 40};
  ComPtr<TCDoubleCollection> col = TCDoubleCollection::CreateCopy(&numbers, false);
  // Removing index 1 takes out 20 and leaves three elements, so 3 is the first index past the end
  // in the checks below.
  OleCallMethod(col.get(), "Delete", {TVariant(int32_t(1))});
  EXPECT_EQ(col->Numbers(), (TDoubleDynArray{10, 30, 40}));
  EXPECT_EQ(CollectionErrorOf([&] { OleGetProperty(col.get(), "Items", {TVariant(int32_t(-1))}); }),
            "Индекс списка слишком велик (-1)");
  EXPECT_EQ(CollectionErrorOf([&] { col->Delete(3); }), "Индекс списка слишком велик (3)");
  EXPECT_EQ(CollectionErrorOf([&] { col->SetItems(3, 1); }), "Индекс списка слишком велик (3)");
  col->Clear();
  EXPECT_EQ(col->Count(), 0);

  ComPtr<TCCollection> objects = MakeComObject<TCCollection>();
  EXPECT_EQ(CollectionErrorOf([&] { objects->Items(0); }), "Индекс списка слишком велик (0)");
}

// The expected order is that of a sort which swaps neighbours only when the right one is less.
// Comparisons with NaN are false, so a NaN stays put and nothing crosses it: 3, 1 and then 9,
// -0.0, 0.0, 2 and then 5, 4 are sorted as separate runs.
TEST(CollectionsTest, SortOrdersAscendingKeepingEqualsAndNaNsInPlace) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TDoubleDynArray reals{3, 1, nan, 9, -0.0, 0.0, 2, nan, 5, 4};
  ComPtr<TCDoubleCollection> d = TCDoubleCollection::CreateCopy(&reals, false);
  d->Sort();
  const TDoubleDynArray sorted = d->Numbers();
  const TDoubleDynArray expected{1, 3, nan, -0.0, 0.0, 2, 9, nan, 4, 5};
  ASSERT_EQ(sorted.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    if (std::isnan(expected[i])) {
      EXPECT_TRUE(std::isnan(sorted[i])) << i;
    } else {
      EXPECT_EQ(sorted[i], expected[i]) << i;
      EXPECT_EQ(std::signbit(sorted[i]), std::signbit(expected[i])) << i;  // equal numbers keep their order
    }
  }

  // Against the exchange sort it replaces, on random data with repeats.
  std::mt19937 random(7);
  TIntegerDynArray ints(5000);
  // The remainder is 0 to 99, so values run from -50 to 49 and 5000 of them are bound to repeat.
  for (int32_t& v : ints) v = int32_t(random() % 100) - 50;
  TIntegerDynArray gnome = ints;
  // Swaps a pair that is out of order and steps back to recheck the left neighbour, else moves on.
  // With 2, 3, 1 the 1 passes 3, then 2, giving 1, 2, 3. At index 0 there is no left neighbour,
  // and stepping back would wrap the unsigned index.
  for (size_t i = 0; i + 1 < gnome.size();) {
    if (gnome[i + 1] < gnome[i]) {
      std::swap(gnome[i], gnome[i + 1]);
      i = i == 0 ? 1 : i - 1;
    } else {
      ++i;
    }
  }
  ComPtr<TCIntegerCollection> c = TCIntegerCollection::CreateCopy(&ints, false);
  OleCallMethod(c.get(), "Sort");
  EXPECT_EQ(c->Numbers(), gnome);
}

TEST(CollectionsTest, AddItemsTakesObjectsOrNumbersOnly) {
  ComPtr<TCCollection> objects = MakeComObject<TCCollection>();
  // The number 5 between the objects must be skipped without an error and without leaving a gap,
  // hence the count of 2.
  const TVariant mixed = TVariant::ArrayOf({TVariant(CollectionItem(1)), TVariant(int32_t(5)), TVariant(CollectionItem(2))});
  OleCallMethod(objects.get(), "AddItems", {mixed});
  ASSERT_EQ(objects->Count(), 2);
  EXPECT_EQ(CollectionItemNumber(objects->Items(0)), 1);
  EXPECT_EQ(CollectionItemNumber(objects->Items(1)), 2);
  OleCallMethod(objects.get(), "Add", {TVariant()});  // nil: ignored
  EXPECT_EQ(objects->Count(), 2);

  ComPtr<TCIntegerCollection> ints = MakeComObject<TCIntegerCollection>();
  OleCallMethod(ints.get(), "AddItems", {TVariant::ArrayOf({TVariant(int32_t(4)), TVariant(int16_t(2))})});
  OleCallMethod(ints.get(), "AddItems", {TVariant(int32_t(9))});  // no array: nothing
  EXPECT_EQ(ints->Numbers(), (TIntegerDynArray{4, 2}));
}

TEST(CollectionsTest, ReferenceWorksOnTheCreatorsArray) {
  auto numbers = std::make_shared<TIntegerDynArray>(TIntegerDynArray{1, 2, 3});
  ComPtr<TCIntegerCollection> ref = TCIntegerCollection::CreateReference(numbers, false);
  OleCallMethod(ref.get(), "Add", {TVariant(int32_t(7))});
  EXPECT_EQ(*numbers, (TIntegerDynArray{1, 2, 3, 7}));
  // push_back may move the vector's storage, so the collection has to ask the vector afresh at
  // each call rather than keep a size or a pointer to the elements.
  numbers->push_back(8);
  EXPECT_EQ(OleGetProperty(ref.get(), "Count").ToInteger(), 5);
  EXPECT_EQ(OleGetProperty(ref.get(), "Items", {TVariant(int32_t(4))}).ToInteger(), 8);
  EXPECT_EQ(CollectionErrorOf([] { TCDoubleCollection::CreateReference(nullptr, false); }),
            "При создании ссылки на коллекцию не задана ссылка на исходную коллекцию");
}

TEST(CollectionsTest, ReferenceOutlivingItsCreatorFailsWithoutTouchingTheArray) {
  ComPtr<TCDoubleCollection> kept;
  {
    // The creator: an object that hands a script a view of its own numbers.
    struct Creator {
      std::shared_ptr<TDoubleDynArray> Values = std::make_shared<TDoubleDynArray>(TDoubleDynArray{1, 2, 3});
    };
    auto creator = std::make_unique<Creator>();
    // Once the block ends and the creator is destroyed, the array lives on only if the collection
    // holds a share in it. The failures expected below mean that it must not.
    kept = TCDoubleCollection::CreateReference(creator->Values, false);
    EXPECT_EQ(kept->Count(), 3);
  }
  for (const char* member : {"Count", "Sort", "Invert", "Clear"})
    EXPECT_FALSE(CollectionErrorOf([&] { OleCallMethod(kept.get(), member); }).isEmpty()) << member;
  EXPECT_FALSE(CollectionErrorOf([&] { OleCallMethod(kept.get(), "Add", {TVariant(1.0)}); }).isEmpty());
  EXPECT_FALSE(CollectionErrorOf([&] { OleGetProperty(kept.get(), "Items", {TVariant(int32_t(0))}); }).isEmpty());
  EXPECT_THROW(kept->Numbers(), ECollection);
}

TEST(CollectionsTest, MenuVerbShowsItsCopiedRecord) {
  TMenuVerb verb;
  verb.Caption = QStringLiteral("Свойства…");
  verb.Checked = true;
  verb.Default = true;
  verb.ShortCut = 0x4000 | 'P';
  verb.ImageIndex = 12;
  ComPtr<IMenuVerb> v = CreateMenuVerbIntf(verb);
  // Changing the record after the call must not reach the verb, which still has to show the old
  // caption.
  verb.Caption = "changed";
  IDispatch* d = v.get();
  EXPECT_EQ(OleGetProperty(d, "Caption").ToString(), QStringLiteral("Свойства…"));
  // A true flag read as a WordBool is -1, all bits set, not 1.
  EXPECT_EQ(OleGetProperty(d, "Checked").ToWordBool(), -1);
  EXPECT_TRUE(OleGetProperty(d, "Default").ToBoolean());
  EXPECT_FALSE(OleGetProperty(d, "Disabled").ToBoolean());
  EXPECT_FALSE(OleGetProperty(d, "RadioItem").ToBoolean());
  EXPECT_TRUE(OleGetProperty(d, "Visible").ToBoolean());
  EXPECT_EQ(OleGetProperty(d, "ShortCut").ToInteger(), 0x4000 | 'P');
  EXPECT_EQ(OleGetProperty(d, "ImageIndex").ToInteger(), 12);
  EXPECT_THROW(OleSetProperty(d, "Caption", TVariant("x")), Exception);
}

TEST(CollectionsTest, FingerprintIsTheDigestReadAsAGuid) {
  const QByteArray bytes("multipart bytes");
  const QString text = BytesHashText(bytes);
  // 38 is 32 hex digits, 4 hyphens and 2 braces.
  ASSERT_EQ(text.size(), 38);
  EXPECT_EQ(text, BytesHashText(QByteArray("multipart bytes")));
  EXPECT_NE(text, BytesHashText(QByteArray("multipart bytez")));
  // The first three groups are little-endian numbers, the last two in byte order.
  const QByteArray d = QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper();
  // Reverses count bytes starting at hex digit from, keeping the two digits of each byte in order:
  // digits 01234567 with swapped(0, 4) become 67452301.
  auto swapped = [&](int from, int count) {
    QByteArray r;
    for (int i = count - 1; i >= 0; --i) r += d.mid(from + 2 * i, 2);
    return QString::fromLatin1(r);
  };
  const QString expected = "{" + swapped(0, 4) + "-" + swapped(8, 2) + "-" + swapped(12, 2) + "-" +
                           QString::fromLatin1(d.mid(16, 4)) + "-" + QString::fromLatin1(d.mid(20, 12)) + "}";
  EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace tavex
