/*
 * Drives property streams through late-bound calls, by member name with variant arguments, and
 * checks that results, out parameters and exceptions survive the trip. A stream hands out its
 * wrapper through Com(); the tests hold that wrapper, free the stream, release the wrapper or let
 * a class factory create both, and check who still answers. CallByName carries most of the traffic
 * and requires success, so the expected failure is invoked by hand. Writes and reads go to the
 * stream's current directory, so the order of CreateDir, Close, OpenRoot and OpenDir decides what
 * a later call sees.
 */
#include "framework/streams/property_stream_com.h"

#include <gtest/gtest.h>

#include "framework/streams/property_stream_binary.h"
#include "framework/streams/property_stream_old.h"
#include "framework/streams/property_stream_xml.h"
#include "platform/automation/factory.h"

namespace tavex {
namespace {

// Resolves the name to an id, then invokes it as a method or a property get, so that Count and
// WriteInteger go the same way. The expectations are not fatal: after a failed lookup the call
// still runs with id 0 and the test goes on.
TVariant CallByName(IDispatch* D, const QString& Name, const TVariantArgs& Args = {}) {
  TDispID id = 0;
  EXPECT_EQ(D->GetIDsOfNames(Name, &id), S_OK) << Name.toStdString();
  TVariant result;
  TExcepInfo excep;
  const HRESULT hr = D->Invoke(id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, Args, &result, &excep);
  EXPECT_EQ(hr, S_OK) << Name.toStdString() << " " << excep.Description.toStdString();
  return result;
}

TEST(PropertyStreamCom, MembersForwardByNameAndAnswerDefaultsAfterTheStreamIsFreed) {
  auto stream = std::make_unique<TPropertyStreamBinary>(QString());
  ComPtr<IPropertyStream> com = stream->Com();
  EXPECT_EQ(com.get(), stream->Com().get());
  IDispatch* d = com.get();
  CallByName(d, QStringLiteral("WriteInteger"), {TVariant(QStringLiteral("i")), TVariant(int32_t(5)), TVariant(int32_t(0))});
  // The lower-case name checks that members are found without regard to case.
  CallByName(d, QStringLiteral("writestring"), {TVariant(QStringLiteral("s")), TVariant(QStringLiteral("Фидер")), TVariant(QString())});
  // The text is no GUID, and the count of 4 below shows that nothing is stored for it: i, s, b and
  // d are there, g is not.
  CallByName(d, QStringLiteral("WriteGUID"), {TVariant(QStringLiteral("g")), TVariant(QStringLiteral("abc"))});
  CallByName(d, QStringLiteral("WriteBinary"), {TVariant(QStringLiteral("b")), TVariant::FromBytes(QByteArray("\x00\x01\x02", 3))});
  CallByName(d, QStringLiteral("CreateDir"), {TVariant(QStringLiteral("d"))});
  // CreateDir made d the current directory; it has to be left and the root opened before the items
  // beside it can be counted and read.
  CallByName(d, QStringLiteral("Close"));
  CallByName(d, QStringLiteral("OpenRoot"));
  EXPECT_EQ(CallByName(d, QStringLiteral("Count")).ToInteger(), 4);
  EXPECT_EQ(CallByName(d, QStringLiteral("ReadInteger"), {TVariant(QStringLiteral("i")), TVariant(int32_t(0))}).ToInteger(), 5);
  EXPECT_EQ(CallByName(d, QStringLiteral("ReadString"), {TVariant(QStringLiteral("s")), TVariant(QString())}).ToString(),
            QStringLiteral("Фидер"));
  EXPECT_EQ(CallByName(d, QStringLiteral("ReadBinary"), {TVariant(QStringLiteral("b"))}).ToBytes(), QByteArray("\x00\x01\x02", 3));
  EXPECT_TRUE(CallByName(d, QStringLiteral("OpenDir"), {TVariant(QStringLiteral("d"))}).ToBoolean());
  TVariant guid(QStringLiteral("keep?"));
  // The current directory is now d, which is empty, so the read fails; the old text must still be
  // replaced by the null GUID.
  EXPECT_FALSE(CallByName(d, QStringLiteral("ReadGUID"), {TVariant(QStringLiteral("g")), ByRef(guid)}).ToBoolean());
  EXPECT_EQ(guid.ToString(), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
  // An exception of the stream reaches the caller as a failure with its text.
  TDispID id = 0;
  ASSERT_EQ(d->GetIDsOfNames(QStringLiteral("CreateDir"), &id), S_OK);
  TExcepInfo excep;
  TVariant result;
  // Invoked directly, since CallByName expects S_OK. OpenRoot turned the binary stream to reading,
  // so creating a directory is refused.
  EXPECT_NE(d->Invoke(id, DISPATCH_METHOD, {TVariant(QStringLiteral("x"))}, &result, &excep), S_OK);
  EXPECT_EQ(excep.Description, QStringLiteral("Недопустимый режим работы с PropertyStream"));

  TVariant x(5), y(6);
  // The reference in com keeps the wrapper alive after its stream has gone; from here on it
  // answers by itself.
  stream.reset();
  EXPECT_FALSE(CallByName(d, QStringLiteral("ReadXY"), {TVariant(QStringLiteral("p")), ByRef(x), ByRef(y)}).ToBoolean());
  EXPECT_EQ(x.ToDouble(), 0.0) << "a wrapper without a stream zeroes the out values";
  EXPECT_EQ(y.ToDouble(), 0.0);
  EXPECT_EQ(CallByName(d, QStringLiteral("Count")).ToInteger(), 0);
  // The default passed by the caller comes back, 7 and not the stored 5.
  EXPECT_EQ(CallByName(d, QStringLiteral("ReadInteger"), {TVariant(QStringLiteral("i")), TVariant(int32_t(7))}).ToInteger(), 7);
  EXPECT_FALSE(CallByName(d, QStringLiteral("Close")).ToBoolean());
  CallByName(d, QStringLiteral("WriteInteger"), {TVariant(QStringLiteral("i")), TVariant(int32_t(5)), TVariant(int32_t(0))});
}

// The readers with out parameters, through dispatch, on every format.
TEST(PropertyStreamCom, OutParameterReadersGiveTheStoredValues) {
  for (TPropertyStreamClass cls : {&TPropertyStreamOld::Format, &TPropertyStreamBinary::Format, &TPropertyStreamXML::Format}) {
    std::unique_ptr<TPropertyStream> stream = CreatePropertyStreamInMemory(QStringLiteral("Probe"), cls);
    ASSERT_TRUE(stream);
    ComPtr<IPropertyStream> com = stream->Com();
    IDispatch* d = com.get();
    const QString gid = QStringLiteral("{600F0003-170B-11D7-A13A-0050BF5A903A}");
    auto N = [](const char* n) { return TVariant(QString::fromLatin1(n)); };
    CallByName(d, QStringLiteral("WriteXYint"), {N("xyi"), TVariant(-3), TVariant(4)});
    CallByName(d, QStringLiteral("WriteGUID"), {N("g"), TVariant(gid)});
    CallByName(d, QStringLiteral("WriteXY"), {N("xy"), TVariant(1.5), TVariant(2.5)});
    CallByName(d, QStringLiteral("WriteXYZ"), {N("xyz"), TVariant(1.0), TVariant(2.0), TVariant(3.0)});
    CallByName(d, QStringLiteral("WriteXYZM"), {N("xyzm"), TVariant(1.0), TVariant(2.0), TVariant(3.0), TVariant(4.0)});
    CallByName(d, QStringLiteral("WriteIdXY"), {N("ixy"), TVariant(7), TVariant(1.0), TVariant(2.0)});
    CallByName(d, QStringLiteral("WriteIdXYZ"), {N("ixyz"), TVariant(8), TVariant(1.0), TVariant(2.0), TVariant(3.0)});
    CallByName(d, QStringLiteral("WriteIdXYZM"),
               {N("ixyzm"), TVariant(9), TVariant(1.0), TVariant(2.0), TVariant(3.0), TVariant(-4.0)});

    // Six slots cover the longest reader, which has five outs. The vector must not grow while a
    // call runs, since ByRef refers to its elements.
    std::vector<TVariant> v(6);
    auto read = [&](const char* member, const char* name, int outs) {
      TVariantArgs args{N(name)};
      for (int i = 0; i < outs; ++i) {
        // Cleared first, so a value left by the previous reader cannot pass for a result.
        v[i] = TVariant();
        args.push_back(ByRef(v[i]));
      }
      return CallByName(d, QString::fromLatin1(member), args).ToBoolean();
    };
    auto values = [&](int count) {
      std::vector<double> r;
      for (int i = 0; i < count; ++i) r.push_back(v[i].ToDouble());
      return r;
    };
    EXPECT_TRUE(read("ReadXYint", "xyi", 2));
    // Whole-number coordinates must arrive as integers; values() turns them into double and would
    // hide the difference.
    EXPECT_EQ(v[0].VarType(), varInteger);
    EXPECT_EQ(values(2), (std::vector<double>{-3, 4}));
    EXPECT_TRUE(read("ReadGUID", "g", 1));
    EXPECT_EQ(v[0].ToString(), gid);
    EXPECT_TRUE(read("ReadXY", "xy", 2));
    EXPECT_EQ(values(2), (std::vector<double>{1.5, 2.5}));
    EXPECT_TRUE(read("ReadXYZ", "xyz", 3));
    EXPECT_EQ(values(3), (std::vector<double>{1, 2, 3}));
    EXPECT_TRUE(read("ReadXYZM", "xyzm", 4));
    EXPECT_EQ(values(4), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_TRUE(read("ReadIdXY", "ixy", 3));
    EXPECT_EQ(values(3), (std::vector<double>{7, 1, 2}));
    EXPECT_TRUE(read("ReadIdXYZ", "ixyz", 4));
    EXPECT_EQ(values(4), (std::vector<double>{8, 1, 2, 3}));
    EXPECT_TRUE(read("ReadIdXYZM", "ixyzm", 5));
    EXPECT_EQ(values(5), (std::vector<double>{9, 1, 2, 3, -4}));
    EXPECT_FALSE(read("ReadXYZ", "missing", 3));

    // Items by index answer kind and name; outside the directory false.
    const int32_t count = CallByName(d, QStringLiteral("Count")).ToInteger();
    EXPECT_EQ(count, 8);
    QStringList names;
    for (int32_t i = 0; i < count; ++i) {
      TVariant kind, name;
      ASSERT_TRUE(CallByName(d, QStringLiteral("GetItem"), {TVariant(i), ByRef(kind), ByRef(name)}).ToBoolean());
      EXPECT_EQ(kind.VarType(), varByte);
      uint8_t k = 0;
      QString n;
      // The same index is asked of the stream itself, so the kind passed through dispatch is
      // compared with the direct answer.
      ASSERT_TRUE(static_cast<TDirectAccessPropertyStream*>(stream.get())->GetItemInfo(i, k, n));
      EXPECT_EQ(kind.ToInteger(), k);
      names << name.ToString();
    }
    // Sorted here because the order in which a format lists its items is not part of the check.
    names.sort();
    EXPECT_EQ(names, (QStringList{"g", "ixy", "ixyz", "ixyzm", "xy", "xyi", "xyz", "xyzm"}));
    // Filled beforehand to show that a failed call resets both; index 8 is the first one past the
    // end.
    TVariant kind(1), name(QStringLiteral("x"));
    EXPECT_FALSE(CallByName(d, QStringLiteral("GetItem"), {TVariant(count), ByRef(kind), ByRef(name)}).ToBoolean());
    EXPECT_EQ(kind.ToInteger(), 0);
    EXPECT_EQ(name.ToString(), QString());
  }
}

// Made by a class factory, the wrapper owns an in-memory stream of the default format.
TEST(PropertyStreamCom, AFactoryMadeWrapperOwnsAnEmptyStream) {
  const TGUID classID = "{7B0C5E2A-31D4-4F1E-9C55-0A8F6B2D9E11}"_guid;
  TAutoObjectFactory* factory = RegisterAutoObjectFactory<TCPropertyStream>(
      classID, QStringLiteral("PropertyStream"), QStringLiteral("Property stream"), IPropertyStream::IID, TGUID(),
      ciMultiInstance);
  {
    // The objects live in an inner scope, so they are released before the factory is removed
    // below.
    ComPtr<IUnknown> object = factory->CreateComObject(nullptr);
    ComPtr<IPropertyStream> com = object.As<IPropertyStream>();
    ASSERT_TRUE(com);
    auto* wrapper = static_cast<TCPropertyStream*>(com.get());
    ASSERT_TRUE(wrapper->Stream());
    EXPECT_TRUE(wrapper->OwnsStream());
    EXPECT_EQ(wrapper->Stream()->Class(), &TPropertyStreamOld::Format);
    EXPECT_EQ(wrapper->Stream()->Com().get(), com.get()) << "the stream hands out the wrapper that owns it";
    IDispatch* d = com.get();
    CallByName(d, QStringLiteral("WriteString"), {TVariant(QStringLiteral("s")), TVariant(QStringLiteral("ПС")), TVariant(QString())});
    EXPECT_EQ(CallByName(d, QStringLiteral("ReadString"), {TVariant(QStringLiteral("s")), TVariant(QString())}).ToString(),
              QStringLiteral("ПС"));
  }
  ComClassManager().RemoveObjectFactory(factory);
}

// Here the wrapper goes first and the stream must hand out a working one again. The stream is
// declared before the last reference, so at the end that reference is released while the stream
// still exists.
TEST(PropertyStreamCom, WrapperReleasedBeforeTheStream) {
  TPropertyStreamBinary stream{QString()};
  { ComPtr<IPropertyStream> com = stream.Com(); }
  ComPtr<IPropertyStream> again = stream.Com();
  EXPECT_EQ(again->Count(), 0);
  auto* wrapper = static_cast<TCPropertyStream*>(again.get());
  EXPECT_EQ(wrapper->Stream(), &stream);
}

}  // namespace
}  // namespace tavex
