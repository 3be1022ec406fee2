#include "framework/streams/property_stream_com.h"

#include <gtest/gtest.h>

#include "framework/streams/property_stream_binary.h"

namespace tavex {
namespace {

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
  CallByName(d, QStringLiteral("writestring"), {TVariant(QStringLiteral("s")), TVariant(QStringLiteral("Фидер")), TVariant(QString())});
  CallByName(d, QStringLiteral("WriteGUID"), {TVariant(QStringLiteral("g")), TVariant(QStringLiteral("abc"))});
  CallByName(d, QStringLiteral("WriteBinary"), {TVariant(QStringLiteral("b")), TVariant::FromBytes(QByteArray("\x00\x01\x02", 3))});
  CallByName(d, QStringLiteral("CreateDir"), {TVariant(QStringLiteral("d"))});
  CallByName(d, QStringLiteral("Close"));
  CallByName(d, QStringLiteral("OpenRoot"));
  EXPECT_EQ(CallByName(d, QStringLiteral("Count")).ToInteger(), 4);
  EXPECT_EQ(CallByName(d, QStringLiteral("ReadInteger"), {TVariant(QStringLiteral("i")), TVariant(int32_t(0))}).ToInteger(), 5);
  EXPECT_EQ(CallByName(d, QStringLiteral("ReadString"), {TVariant(QStringLiteral("s")), TVariant(QString())}).ToString(),
            QStringLiteral("Фидер"));
  EXPECT_EQ(CallByName(d, QStringLiteral("ReadBinary"), {TVariant(QStringLiteral("b"))}).ToBytes(), QByteArray("\x00\x01\x02", 3));
  EXPECT_TRUE(CallByName(d, QStringLiteral("OpenDir"), {TVariant(QStringLiteral("d"))}).ToBoolean());
  auto* wrapper = static_cast<TCPropertyStream*>(com.get());
  QString guid;
  EXPECT_FALSE(wrapper->ReadGUID(QStringLiteral("g"), guid));
  EXPECT_EQ(guid, QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
  // An exception of the stream reaches the caller as a failure with its text.
  TDispID id = 0;
  ASSERT_EQ(d->GetIDsOfNames(QStringLiteral("CreateDir"), &id), S_OK);
  TExcepInfo excep;
  TVariant result;
  EXPECT_NE(d->Invoke(id, DISPATCH_METHOD, {TVariant(QStringLiteral("x"))}, &result, &excep), S_OK);
  EXPECT_EQ(excep.Description, QStringLiteral("Недопустимый режим работы с PropertyStream"));

  stream.reset();
  EXPECT_EQ(CallByName(d, QStringLiteral("Count")).ToInteger(), 0);
  EXPECT_EQ(CallByName(d, QStringLiteral("ReadInteger"), {TVariant(QStringLiteral("i")), TVariant(int32_t(7))}).ToInteger(), 7);
  EXPECT_FALSE(CallByName(d, QStringLiteral("Close")).ToBoolean());
  CallByName(d, QStringLiteral("WriteInteger"), {TVariant(QStringLiteral("i")), TVariant(int32_t(5)), TVariant(int32_t(0))});
}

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
