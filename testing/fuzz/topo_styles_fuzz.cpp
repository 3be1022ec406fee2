// Topographic styles come from documents and clipboards: the same bytes are
// read as the fill, symbol, line, font and text styles' binary streams and as a property stream holding a style
// (its keys and the older keys). A style read from its binary stream writes
// bytes that read back to the same bytes.

#include <QBuffer>
#include <cmath>

#include "framework/streams/property_stream.h"
#include "framework/topostyles/topo_arrow_style.h"
#include "framework/topostyles/topo_fill_style.h"
#include "framework/topostyles/topo_font_style.h"
#include "framework/topostyles/topo_line_style.h"
#include "framework/topostyles/topo_symbol_style.h"
#include "framework/topostyles/topo_text_style.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

namespace {

// The buffer owns the array it writes to, and the result is returned by value, so the saved bytes
// outlive B.
QByteArray SavedFill(TTopoFillStyle& Style) {
  QBuffer B;
  B.open(QIODevice::WriteOnly);
  Style.SaveToStream(B);
  return B.data();
}

// Bytes is taken by value because QBuffer wants a pointer to an array it may change. That copy
// dies on return, so the style must finish reading within this call. Despite the name, the symbol,
// line and font styles are loaded through it too.
template <class S>
void LoadFill(S& Style, QByteArray Bytes) {
  QBuffer B(&Bytes);
  B.open(QIODevice::ReadOnly);
  Style.LoadFromStream(B);
}

template <class S>
QByteArray SavedBytes(S& Style) {
  QBuffer B;
  B.open(QIODevice::WriteOnly);
  Style.SaveToStream(B);
  return B.data();
}

// A symbol style read from the bytes writes bytes that read back alike.
template <class S>
void SymbolRoundTrip(const QByteArray& Bytes) {
  try {
    S Style;
    LoadFill(Style, Bytes);
    TAVEX_FUZZ_CHECK(Style.Scale() >= 1 && Style.Scale() <= 10000);
    const QByteArray Saved = SavedBytes(Style);
    S Again;
    LoadFill(Again, Saved);
    // Two saves are compared, never a save with the input, so a read may correct or ignore input
    // bytes; from the first save on, the bytes must stay stable.
    TAVEX_FUZZ_CHECK(SavedBytes(Again) == Saved);
  } catch (const Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray Bytes = fuzz::Bytes(data, size);
  // Each binary read has a try of its own, so bytes that one style rejects still reach the styles
  // after it.
  try {
    TTopoFillStyle Fill;
    LoadFill(Fill, Bytes);
    TAVEX_FUZZ_CHECK(Fill.Scale() >= 1 && Fill.Scale() <= 10000);
    TAVEX_FUZZ_CHECK(Fill.Kind() <= tfkSignOverSolid);
    const QByteArray Saved = SavedFill(Fill);
    TTopoFillStyle Again;
    LoadFill(Again, Saved);
    TAVEX_FUZZ_CHECK(SavedFill(Again) == Saved);
  } catch (const Exception&) {
  }
  SymbolRoundTrip<TTopoSymbolStyle>(Bytes);
  SymbolRoundTrip<TTopoSymbolStyleAux>(Bytes);
  SymbolRoundTrip<TTopoLineStyle>(Bytes);
  // Written out because SymbolRoundTrip checks Scale(), while a font is held to a positive size
  // and a non-empty name.
  try {
    TTopoFontStyle Font;
    LoadFill(Font, Bytes);
    TAVEX_FUZZ_CHECK(Font.FontSize() > 0 && !Font.FontName().isEmpty());
    const QByteArray Saved = SavedBytes(Font);
    TTopoFontStyle Again;
    LoadFill(Again, Saved);
    TAVEX_FUZZ_CHECK(SavedBytes(Again) == Saved);
  } catch (const Exception&) {
  }
  // Offset comes from the caller, not from the bytes, so the input is tried both ways. Within one
  // pass both loads and both saves must get the same value.
  for (bool Offset : {false, true}) {
    try {
      TTopoTextStyle Text;
      QByteArray In = Bytes;
      QBuffer TB(&In);
      TB.open(QIODevice::ReadOnly);
      Text.LoadFromStream(TB, Offset);
      // A NaN ratio already fails the comparison with 0. Skew may have either sign, so it is only
      // required to be finite.
      TAVEX_FUZZ_CHECK(Text.TextPlacement() <= ptpLeftTop && Text.RatioXY() >= 0 && std::isfinite(Text.Skew()));
      QBuffer Out;
      Out.open(QIODevice::WriteOnly);
      Text.SaveToStream(Out, Offset);
      TTopoTextStyle Again;
      QByteArray Saved = Out.data();
      QBuffer AB(&Saved);
      AB.open(QIODevice::ReadOnly);
      Again.LoadFromStream(AB, Offset);
      QBuffer Out2;
      Out2.open(QIODevice::WriteOnly);
      Again.SaveToStream(Out2, Offset);
      TAVEX_FUZZ_CHECK(Out2.data() == Out.data());
    } catch (const Exception&) {
    }
  }
  // Copy and B are declared outside the try so that they outlive Stream, which is opened on B.
  QByteArray Copy = Bytes;
  QBuffer B(&Copy);
  // An empty stream is given its header: the copy may be written.
  B.open(QIODevice::ReadWrite);
  // One try covers the whole chain here: an exception in one style skips the styles after it for
  // this input.
  try {
    std::unique_ptr<TPropertyStream> Stream = OpenPropertyStreamOnStream(&B, QString(), true);
    if (Stream) {
      TTopoFillStyle Fill;
      Fill.LoadFrom(*Stream, QString());
      TAVEX_FUZZ_CHECK(Fill.Kind() <= tfkSignOverSolid);
      TAVEX_FUZZ_CHECK(Fill.Scale() >= 1 && Fill.Scale() <= 10000);
      // The styles share one stream and its current directory. Going back to the root before each
      // load makes its keys resolve from there, whatever directory the load before left open.
      Stream->OpenRoot();
      // Read into the same Fill, over what LoadFrom left, so the kind is checked again.
      Fill.ObsoleteLoadFrom(*Stream);
      TAVEX_FUZZ_CHECK(Fill.Kind() <= tfkSignOverSolid);
      Stream->OpenRoot();
      TTopoSymbolStyleAux Symbol;
      Symbol.LoadFrom(*Stream, QStringLiteral("Node"));
      TAVEX_FUZZ_CHECK(Symbol.Kind() <= tskSign);
      Stream->OpenRoot();
      TTopoLineStyle Line;
      Line.LoadFrom(*Stream, QStringLiteral("Line"));
      TAVEX_FUZZ_CHECK(Line.Kind() <= tlkSign && std::isfinite(Line.Width()));
      Stream->OpenRoot();
      TTopoDimensionStyle Dimension;
      Dimension.LoadFrom(*Stream, QString());
      // No OpenRoot comes between these two calls: the geometry is read from where LoadFrom left
      // the stream.
      Dimension.LoadGeometryFrom(*Stream);
      TAVEX_FUZZ_CHECK(Dimension.NotchKind() <= nkSlashBackward);
      // Range checks with both ends also catch NaN, which fails either comparison, so isfinite is
      // not needed here.
      TAVEX_FUZZ_CHECK(Dimension.JogLinePosition() >= 0 && Dimension.JogLinePosition() <= 1);
      TAVEX_FUZZ_CHECK(Dimension.JogLineFactor() >= 0.01 && Dimension.JogLineFactor() <= 100);
      Stream->OpenRoot();
      TTopoFontStyle Font;
      Font.LoadFrom(*Stream, QString());
      TAVEX_FUZZ_CHECK(Font.FontSize() > 0 && !Font.FontName().isEmpty());
      Stream->OpenRoot();
      TTopoTextStyle Text;
      Text.LoadFrom(*Stream, QStringLiteral("Text"), true);
      TAVEX_FUZZ_CHECK(Text.TextPlacement() <= ptpLeftTop && Text.RatioXY() >= 0 && Text.FontSize() > 0);
    }
  } catch (const Exception&) {
  }
  return 0;
}
