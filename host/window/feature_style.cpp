/*
 * Resolves a figure's look into a plain value that can be compared with an earlier one.
 * FeatureStyle tries sources from the most specific to the least, and a source that yields nothing
 * leaves the next to decide. The caller supplies the last fallback colour as base.
 */
#include "host/window/feature_style.h"

#include "host/model/features.h"

namespace tavex::host {

namespace {
// A colour as the plug-in gives it: an RGB value as 0x00BBGGRR.
QColor FromTColor(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// "_COLOR" when set to a colour, else the fallback.
QColor FeatureColor(THostFeature* f, const QColor& fallback) {
  const TVariant v = f->ValueOf(QStringLiteral("_COLOR"));
  if (v.IsEmpty() || v.IsNull()) return fallback;
  int32_t c = 0;
  try {
    c = v.ToInteger();
  } catch (const Exception&) {
    return fallback;
  }
  // Zero and negative values count as unset, so "_COLOR" cannot make a figure black.
  if (c <= 0) return fallback;
  return FromTColor(c);
}
}  // namespace

QColor LayerBaseColor(int layerIndex) {
  static const QColor colors[] = {QColor(30, 90, 200), QColor(200, 60, 40), QColor(20, 140, 60),
                                  QColor(140, 60, 160)};
  // The remainder of a negative index is negative, hence the second step: -1 gives -1 + 4 = 3, the
  // last colour.
  return colors[(layerIndex % 4 + 4) % 4];
}

QColor SelectedFigureColor() { return QColor(230, 0, 0); }

THostFeatureStyle FeatureStyle(THostLayer& layer, THostFeature* f, const QColor& base) {
  THostFeatureStyle style;
  style.Selected = f->Selected();
  style.Marked = f->Marked();
  ComPtr<THostDrawingItem> item = f->HostDrawingItem();
  bool colored = false;
  if (item && item->HasColor()) {
    style.Color = FromTColor(item->Color());
    colored = true;
  } else if (item && item->HasListColor()) {
    style.Color = FromTColor(item->ColorList(0));
    colored = true;
  }
  // Parts are filled whichever source gives the main colour, which still covers the rest of the
  // line.
  if (item && f->Geometry() == TGeometryType::Polyline)
    for (const THostDrawingItem::TPartColor& part : item->PartColors())
      style.Parts.push_back({part.From, part.To, FromTColor(part.Color)});
  if (!colored)
    if (THostRenderer* renderer = layer.ActiveRenderer()) {
      const TVariant v = f->ValueOf(renderer->FieldName());
      int32_t c = 0;
      // A value without a class leaves colored false, so "_COLOR" is still tried.
      if (!v.IsEmpty() && !v.IsNull() && renderer->ColorOf(v.ToString(), c)) {
        style.Color = FromTColor(c);
        colored = true;
      }
    }
  if (!colored) style.Color = FeatureColor(f, base);
  if (f->Geometry() == TGeometryType::Point) {
    if (item && item->HasState()) {
      style.State = item->State();
    } else {
      const TVariant v = f->ValueOf(QStringLiteral("_State"));
      // With no value the state stays -1; the attribute can only give 0 or 1.
      if (!v.IsEmpty() && !v.IsNull()) style.State = v.ToBoolean() ? 1 : 0;
    }
  }
  if (item) style.Text = item->Text();
  if (style.Text.isEmpty()) {
    const TVariant v = f->ValueOf(QStringLiteral("_Text"));
    if (!v.IsEmpty() && !v.IsNull()) style.Text = v.ToString();
  }
  return style;
}

}  // namespace tavex::host
