#include "framework/figures/clipboard_streams.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/automation/stream.h"

namespace tavex {
namespace clipboardstreamstest {

const QString kFormat = QStringLiteral("application/x-tavex-test-block");

QByteArray Paste(const QString& Format, bool* Ok = nullptr) {
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  const bool ok = PasteStreamFromClipboard(Format, out);
  if (Ok) *Ok = ok;
  return out.data();
}

TEST(ClipboardStreams, BlocksRoundTripAndDamagedOnesAreRefused) {
  QByteArray source("0123456789");
  QBuffer in(&source);
  in.open(QIODevice::ReadOnly);
  in.seek(2);
  CopyStreamToClipboard(kFormat, in, 5);
  bool ok = false;
  EXPECT_EQ(Paste(kFormat, &ok), QByteArray("23456"));
  EXPECT_TRUE(ok);
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(kFormat).left(4), QByteArray("\x05\0\0\0", 4));

  // At the end with the rest asked for: the clipboard keeps what it had.
  in.seek(source.size());
  CopyStreamToClipboard(kFormat, in, -1);
  EXPECT_EQ(Paste(kFormat), QByteArray("23456"));
  in.seek(8);
  EXPECT_THROW(CopyStreamToClipboard(kFormat, in, 5), EReadError);

  Paste(QStringLiteral("application/x-tavex-other"), &ok);
  EXPECT_FALSE(ok);

  // A block whose length claims more than it holds writes nothing.
  auto* mime = new QMimeData;
  mime->setData(kFormat, QByteArray("\xff\0\0\0abc", 7));
  QGuiApplication::clipboard()->setMimeData(mime);
  EXPECT_EQ(Paste(kFormat, &ok), QByteArray());
  EXPECT_FALSE(ok);
}

}  // namespace clipboardstreamstest
}  // namespace tavex
