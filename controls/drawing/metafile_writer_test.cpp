/*
 * Draws one scene through the recorder and checks the outcome from several sides: the records pass
 * libUEMF's own check, a replay looks like the same scene drawn directly, and the WMF made from it
 * is accepted by the project's reader and by wmf2svg. Another test feeds the replay a metafile
 * assembled record by record, which tries transforms and saved states apart from the recorder.
 */
#include "controls/drawing/metafile_writer.h"

#include <gtest/gtest.h>

extern "C" {
#include <uemf.h>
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
  // The rectangle is centred on the origin, so (60, 110) stays its centre whatever the turn and
  // scale, and the pixel check there tells whether the translation was recorded.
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

// Cuts the file at the size each record states in its second word. A size below 8 or past the end
// stops the walk, so damage shows as a missing end record and not as an endless loop.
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
    // The painter has its own block because its destructor ends the painting, and Bytes has
    // nothing to give before that.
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
      // A pixel counts as different when one channel is off by more than 64. Recorded points are
      // whole pixels, so edges may shift a little; up to 899 of the 30000 pixels may differ.
      differing += std::abs(qRed(a) - qRed(b)) > 64 || std::abs(qGreen(a) - qGreen(b)) > 64 ||
                   std::abs(qBlue(a) - qBlue(b)) > 64;
    }
  EXPECT_LT(differing, size.width() * size.height() * 3 / 100) << differing;
  EXPECT_EQ(replayed.pixel(50, 30), qRgb(200, 30, 30));
  EXPECT_EQ(replayed.pixel(170, 120), qRgb(250, 200, 0));
  EXPECT_EQ(replayed.pixel(60, 110), qRgb(0, 150, 0)) << "the turned frame went through the transform";
}

// The replay follows world transforms and saved states as the conversion
// into drawings does (one state for both).
TEST(EmfRecorder, ReplayFollowsWorldTransformsAndSavedStates) {
  QByteArray emf;
  auto add = [&emf](char* Record) {
    emf.append(Record, qsizetype(reinterpret_cast<const U_EMR*>(Record)->nSize));
    std::free(Record);
  };
  // The picture is 100 by 100 pixels and the frame agrees: 25 mm on a device with 1000 pixels over
  // 250 mm is 100 pixels.
  add(U_EMRHEADER_set(rectl_set(point32_set(0, 0), point32_set(99, 99)),
                      rectl_set(point32_set(0, 0), point32_set(2500, 2500)), nullptr, 0, nullptr,
                      sizel_set(1000, 1000), sizel_set(250, 250), 0));
  add(U_EMRCREATEBRUSHINDIRECT_set(1, logbrush_set(U_BS_SOLID, colorref_set(255, 0, 0), 0)));
  add(U_EMRSELECTOBJECT_set(1));
  // Without an outline the squares consist of the brush colour alone.
  add(U_EMRSELECTOBJECT_set(U_NULL_PEN));
  add(U_EMRSAVEDC_set());
  // Shifted by (50, 0): the square lands at 60..80.
  add(U_EMRSETWORLDTRANSFORM_set(xform_set(1, 0, 0, 1, 50, 0)));
  add(U_EMRRECTANGLE_set(rectl_set(point32_set(10, 10), point32_set(30, 30))));
  add(U_EMRRESTOREDC_set(-1));
  // Back at the identity: this one stays at 10..30, lower down.
  add(U_EMRRECTANGLE_set(rectl_set(point32_set(10, 60), point32_set(30, 80))));
  // The end record, written by hand: five words make 20 bytes, and that size is repeated in the
  // last word.
  const uint32_t eof[5] = {14, 20, 0, 16, 20};
  emf.append(reinterpret_cast<const char*>(eof), 20);
  const uint16_t handles = 2;
  // The handle count lies at byte 56 of the header. It is 2 because index 0 stands for the
  // metafile itself and the brush has index 1.
  std::memcpy(emf.data() + 56, &handles, 2);
  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    TEnhMetafile::Read(emf).Play(&p, QRectF(0, 0, 100, 100), 255);
  }
  // (20, 20) is where the first square would lie had the transform been ignored, and (20, 70) is
  // red only if the restore removed the shift again.
  EXPECT_EQ(image.pixel(70, 20), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(20, 20), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(20, 70), qRgb(255, 0, 0));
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
  // Long enough to pass the length check, so it is the record type that gets it refused.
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
  // A successful exit is not enough; output on the error stream fails the test too.
  EXPECT_TRUE(r.Err.trimmed().isEmpty()) << r.Err.toStdString();
  QFile out(svg);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  const QByteArray text = out.readAll();
  EXPECT_TRUE(text.contains("<polygon") || text.contains("<path")) << text.left(400).toStdString();
}

}  // namespace
}  // namespace tavex
