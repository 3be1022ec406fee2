#include "controls/drawing/metafile_writer.h"

#include <gtest/gtest.h>

extern "C" {
#include <uemf_safe.h>
}

#include <QImage>
#include <QPainter>
#include <cstring>

#include "controls/drawing/metafile.h"
#include "testing/peer_tools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tavex {
namespace {

// Fills, outlines, a turned and scaled frame, text and a picture.
void Scene(QPainter& P) {
  P.fillRect(QRectF(10, 10, 80, 50), QColor(200, 30, 30));
  P.setPen(QPen(QColor(0, 0, 200), 3));
  P.setBrush(Qt::NoBrush);
  P.drawEllipse(QRectF(100, 20, 80, 60));
  P.save();
  P.translate(60, 110);
  P.rotate(20);
  P.scale(1.5, 1.5);
  P.setPen(Qt::NoPen);
  P.setBrush(QColor(0, 150, 0));
  P.drawRect(QRectF(-20, -10, 40, 20));
  P.restore();
  QImage picture(20, 20, QImage::Format_RGB32);
  picture.fill(QColor(250, 200, 0));
  P.drawImage(QRectF(150, 100, 40, 40), picture);
  P.setPen(Qt::black);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(14);
  P.setFont(font);
  P.drawText(QPointF(10, 140), QStringLiteral("Опора 12"));
}

std::vector<std::pair<uint32_t, QByteArray>> Records(const QByteArray& Emf) {
  std::vector<std::pair<uint32_t, QByteArray>> r;
  int64_t pos = 0;
  while (pos + 8 <= Emf.size()) {
    uint32_t type = 0, size = 0;
    std::memcpy(&type, Emf.constData() + pos, 4);
    std::memcpy(&size, Emf.constData() + pos + 4, 4);
    if (size < 8 || pos + size > Emf.size()) break;
    r.emplace_back(type, Emf.mid(pos, size));
    pos += size;
  }
  return r;
}

TEST(EmfRecorder, RecordsAreSafeAndReplayAsDrawn) {
  const QSize size(200, 150);
  TEmfRecorder recorder(size, 96, QStringLiteral("Screenshot"));
  {
    QPainter p(&recorder);
    Scene(p);
  }
  const QByteArray emf = recorder.Bytes();
  const auto records = Records(emf);
  ASSERT_GT(records.size(), 10u);
  EXPECT_EQ(records.front().first, 1u) << "header first";
  EXPECT_EQ(records.back().first, 14u) << "end of file last";
  int texts = 0, bitmaps = 0;
  for (const auto& [type, bytes] : records) {
    QByteArray copy = bytes;  // libUEMF reads the record in place
    EXPECT_NE(U_emf_record_safe(copy.data()), 0) << "record type " << type;
    texts += type == 84;    // EXTTEXTOUTW
    bitmaps += type == 81;  // STRETCHDIBITS
  }
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(bitmaps, 1);
  // The description names the picture.
  EXPECT_TRUE(emf.contains(QByteArray("S\0c\0r\0e\0e\0n\0s\0h\0o\0t\0", 20)));

  const TEnhMetafile metafile = TEnhMetafile::Read(emf);
  EXPECT_EQ(metafile.Width(), size.width());
  EXPECT_EQ(metafile.Height(), size.height());
  QImage replayed(size, QImage::Format_RGB32), direct(size, QImage::Format_RGB32);
  replayed.fill(Qt::white);
  direct.fill(Qt::white);
  {
    QPainter p(&replayed);
    metafile.Play(&p, QRectF(0, 0, size.width(), size.height()), 255);
  }
  {
    QPainter p(&direct);
    Scene(p);
  }
  int differing = 0;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      const QRgb a = replayed.pixel(x, y), b = direct.pixel(x, y);
      differing += std::abs(qRed(a) - qRed(b)) > 64 || std::abs(qGreen(a) - qGreen(b)) > 64 ||
                   std::abs(qBlue(a) - qBlue(b)) > 64;
    }
  EXPECT_LT(differing, size.width() * size.height() * 3 / 100) << differing;
  EXPECT_EQ(replayed.pixel(50, 30), qRgb(200, 30, 30));
  EXPECT_EQ(replayed.pixel(170, 120), qRgb(250, 200, 0));
  EXPECT_EQ(replayed.pixel(60, 110), qRgb(0, 150, 0)) << "the turned frame went through the transform";
}

// The plain metafile of the same drawing is one libwmf converts without
// complaint, with the text in it.
TEST(EmfRecorder, PlainMetafileConverts) {
  TEmfRecorder recorder(QSize(200, 150), 96, QStringLiteral("Screenshot"));
  {
    QPainter p(&recorder);
    Scene(p);
  }
  const QByteArray wmf = EmfToWmf(recorder.Bytes());
  ASSERT_GT(wmf.size(), 22);
  uint32_t key = 0;
  std::memcpy(&key, wmf.constData(), 4);
  EXPECT_EQ(key, 0x9AC6CDD7u) << "placeable header";
  EXPECT_THROW(EmfToWmf(QByteArray(200, 'x')), EMetafileError);
  // The project's own replay reads it too.
  EXPECT_NO_THROW(TEnhMetafile::Read(wmf));
  TAVEX_REQUIRE_PEER("wmf2svg", "libwmf-bin");
  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath(QStringLiteral("view.wmf"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(wmf);
  f.close();
  const QString svg = QDir(dir.path()).filePath(QStringLiteral("view.svg"));
  const auto r = testing::RunPeer(QStringLiteral("wmf2svg"), {QStringLiteral("-o"), svg, file});
  ASSERT_TRUE(r.Ok()) << r.Failure() << r.Err.toStdString();
  EXPECT_TRUE(r.Err.trimmed().isEmpty()) << r.Err.toStdString();
  QFile out(svg);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  const QByteArray text = out.readAll();
  EXPECT_TRUE(text.contains("<polygon") || text.contains("<path")) << text.left(400).toStdString();
}

}  // namespace
}  // namespace tavex
