/*
 * Colours the figures of the configured map layers by the users text the database gives for their
 * linked objects. Figure links are gathered, turned into texts by batched queries, and matched as
 * whole texts against rows of names and colours. ColorizeUsers takes those rows from a dialog and
 * hands them to PaintByOrganisations, which either writes a row number into a feature's field or
 * sets the colour on its drawing item. A separate pair of functions turns the rows into one line
 * of text and back.
 */
#include "ui/switching/users_colorize.h"

#include <QSet>
#include <algorithm>
#include <vector>

#include "controls/properties/value_text.h"
#include "db/dialect/dialect.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_service.h"
#include "plugin/map/feature_links.h"
#include "ui/switching/colour_paint_form.h"
#include "ui/switching/colour_tables.h"
#include "ui/switching/graph_support.h"

namespace tavex {

namespace {

const QString kUserColors = QStringLiteral("UserColors");
const QString kUserNoLinkColor = QStringLiteral("UserNoLinkColor");

// A configured figure type of a feature layer of the map, with its layer.
struct TFigureType {
  ComPtr<ILayerSetting> Setting;
  ComPtr<host::IFeatureLayer> Layer;
  // Holds every configured type of the layer in settings order; it can be empty, since a layer
  // without types is still listed.
  std::vector<int32_t> DefIDs;
};

// The progress total is counted here with the same layer and type order the painting loop walks,
// so one step per feature ends exactly at it: types with 3 and 5 figures add 8. Without settings
// or a map the list is empty and the total 0.
std::vector<TFigureType> ConfiguredLayers(IPowerInfoSystem* info, host::IMapEditor* editor, int32_t& figures) {
  std::vector<TFigureType> out;
  figures = 0;
  ComPtr<IMapSettings> settings = info ? info->ActiveMapSettings() : nullptr;
  ComPtr<host::IMap> map = editor ? editor->Map() : nullptr;
  if (!settings || !map) return out;
  for (int32_t l = 0, nl = settings->LayerCount(); l < nl; ++l) {
    ComPtr<ILayerSetting> ls = settings->LayerSettings(l);
    ComPtr<host::ILayer> any = map->LayerBySeqID(ls->SeqID());
    ComPtr<host::IFeatureLayer> layer = any ? any.As<host::IFeatureLayer>() : nullptr;
    // A configured layer may be absent from the map, be no feature layer or be a group; each is
    // passed over without ending the walk.
    if (!layer || any.As<host::ILayerGroup>()) continue;
    TFigureType t{ls, layer, {}};
    for (int32_t f = 0, nf = ls->FeaturesCount(); f < nf; ++f) {
      t.DefIDs.push_back(ls->FeatureSettings(f)->DefID());
      figures += layer->FeatureCount(t.DefIDs.back());
    }
    out.push_back(std::move(t));
  }
  return out;
}

// Drops one trailing separator only: "A;B;" becomes "A;B". Inner ones stay, so a list of several
// users acts as a single name when matched with rows.
QString WithoutLastSemicolon(QString text) {
  if (text.endsWith(u';')) text.chop(1);
  return text;
}

// Every colour interface the item has gets the colour (lists: all entries).
void PaintAllInterfaces(IDispatch* item, TColor colour) {
  if (!item) return;
  ComPtr<IUnknown> unknown(item);
  // The checks are independent, not alternatives: an item offering several of these interfaces is
  // painted through each one, and those it lacks are skipped.
  if (auto d = unknown.As<host::IItemDisplay>())
    for (int32_t k = 0; k < 4; ++k) d->SetColorList(k, colour);
  if (auto l = unknown.As<host::IItemColorList>())
    for (int32_t k = 0; k < 4; ++k) l->SetColorList(k, colour);
  if (auto l = unknown.As<host::IItemPartColors>())
    for (int32_t k = 0; k < 4; ++k) l->SetColorList(k, colour);
  if (auto c = unknown.As<host::IItemColor>()) c->SetColor(colour);
  if (auto c = unknown.As<host::IItemLineColor>()) c->SetColor(colour);
  if (auto c = unknown.As<host::IItemSymbolColor>()) c->SetColor(colour);
  if (auto c = unknown.As<host::IItemTextColor>()) c->SetColor(colour);
  if (auto c = unknown.As<host::IItemFrameColor>()) c->SetColor(colour);
}

// Delphi's comma text: an item with a blank, comma or quote is quoted
// (quotes doubled); items are split at commas and at blanks outside quotes.
QString CommaText(const QStringList& items) {
  QStringList out;
  for (const QString& item : items) {
    // An empty item has to be quoted too, or a lone one would vanish on reading. For example, A
    // "B" is written as "A ""B""".
    const bool quote = item.isEmpty() || item.contains(u' ') || item.contains(u',') || item.contains(u'"');
    out << (quote ? QLatin1Char('"') + QString(item).replace(u'"', QStringLiteral("\"\"")) + QLatin1Char('"') : item);
  }
  return out.join(u',');
}

// Each pass starts on a non-blank character and consumes at least that one, so the loop ends on
// any input. An unclosed quote runs to the end of the text, and a,,b gives an empty middle item.
QStringList FromCommaText(const QString& text) {
  QStringList items;
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto skipBlanks = [&] {
    while (i < n && text[i] <= u' ') ++i;
  };
  skipBlanks();
  while (i < n) {
    QString item;
    if (text[i] == u'"') {
      ++i;
      while (i < n) {
        if (text[i] == u'"') {
          // A doubled quote stands for one literal quote; a single one closes the item.
          if (i + 1 < n && text[i + 1] == u'"') {
            item += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text[i++];
      }
    } else {
      while (i < n && text[i] > u' ' && text[i] != u',') item += text[i++];
    }
    items << item;
    skipBlanks();
    if (i < n && text[i] == u',') {
      ++i;
      skipBlanks();
    }
  }
  return items;
}

}  // namespace

QHash<QString, QString> OrganisationTexts(IPowerInfoSystem*, const QStringList& Links, int BatchSize) {
  QHash<QString, QString> texts;
  QStringList unique = Links;
  // Figures without a link contribute empty strings, and many figures may share an object, so both
  // are removed before querying.
  unique.removeAll(QString());
  unique.removeDuplicates();
  if (unique.isEmpty()) return texts;
  // A size of zero or less would keep the loop below from advancing.
  BatchSize = std::max(1, BatchSize);
  const QString schema = SQLDialect() ? SQLDialect()->SQLFuncSchema : QString();
  for (qsizetype from = 0; from < unique.size(); from += BatchSize) {
    const qsizetype count = std::min<qsizetype>(BatchSize, unique.size() - from);
    QString text = QStringLiteral("SELECT Объект.GUID, ") + schema +
                   QStringLiteral("GetUsersList(Объект.Код_объекта) FROM Объект\r\nWHERE Объект.GUID IN (");
    QList<TSQLParameter> parameters;
    for (qsizetype i = 0; i < count; ++i) {
      // Parameter names restart at G0 in each batch. With 250 links and a size of 100, three
      // queries carry 100, 100 and 50 parameters.
      const QString name = QStringLiteral("G%1").arg(i);
      text += (i ? QStringLiteral(",:") : QStringLiteral(":")) + name;
      parameters.push_back({name, unique.at(from + i)});
    }
    text += QLatin1Char(')');
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, text, parameters);
    // The key is the GUID as the query returns it, and later look-ups by link need exactly the
    // same spelling. Links with no row in the result get no entry.
    for (q.First(); !q.Eof(); q.Next()) texts.insert(q.Fields(0).AsString(), WithoutLastSemicolon(q.Fields(1).AsString()));
  }
  return texts;
}

QStringList ConfiguredFigureLinks(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor) {
  int32_t figures = 0;
  QStringList links;
  for (const TFigureType& t : ConfiguredLayers(InfoSystem, Editor, figures))
    for (int32_t def : t.DefIDs)
      for (int32_t k = 0, nk = t.Layer->FeatureCount(def); k < nk; ++k)
        links << GetFeatureLink(t.Layer->Features(def, k).get());
  return links;
}

QStringList MapOrganisations(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor) {
  int32_t figures = 0;
  ConfiguredLayers(InfoSystem, Editor, figures);
  THostProgress progress(EditorApplication(Editor), QStringLiteral("Построение списка"), figures);
  const QHash<QString, QString> texts = OrganisationTexts(InfoSystem, ConfiguredFigureLinks(InfoSystem, Editor));
  QSet<QString> names;
  for (const QString& t : texts)
    if (!t.isEmpty()) names.insert(t);
  // A hash set has no fixed order, so sorting is what makes the list repeatable.
  QStringList sorted(names.begin(), names.end());
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

QString UserColorsText(const QStringList& Names, const QList<TColor>& Colors) {
  QStringList pairs;
  // A colour list shorter than the names yields 0 for the missing entries instead of failing.
  for (qsizetype i = 0; i < Names.size(); ++i) pairs << Names[i] + QLatin1Char('=') + ColorToString(Colors.value(i));
  return CommaText(pairs);
}

void ReadUserColorsText(const QString& Text, QStringList& Names, QList<TColor>& Colors) {
  Names.clear();
  Colors.clear();
  for (const QString& pair : FromCommaText(Text)) {
    // The last equals sign divides the pair because a name may contain one itself: A=B=255 gives
    // the name A=B. Without any sign the whole item is the name and its colour is 0.
    const qsizetype eq = pair.lastIndexOf(u'=');
    TColor colour = 0;
    if (eq >= 0 && !StringToColor(pair.mid(eq + 1), colour)) colour = 0;
    Names << (eq >= 0 ? pair.left(eq) : pair);
    Colors << colour;
  }
}

bool ColorizeUsers(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor) {
  if (!InfoSystem || !Editor) return false;
  TColorPaintForm form(ui::MainForm());
  form.PIS = InfoSystem;
  form.FEditor = Editor;
  form.FColorerDlgType = cdtUserColor;
  form.ShowUserColors();
  const bool ok = ui::ShowModal(form) == ui::mrOk;
  // The choice about unknown users is kept even when the dialog is cancelled, so this comes before
  // the early return.
  ColorUnknownUsers() = !form.FNoChangeColor;
  if (!ok) return false;

  QStringList names;
  QList<TColor> colours;
  for (int32_t i = 0; i < form.RowCount(); ++i) {
    names << form.RowName(i);
    colours << form.RowColor(i);
  }
  PaintByOrganisations(InfoSystem, Editor, names, colours, form.ColorSelectorUnConnectedColor(), ColorUnknownUsers());
  return true;
}

// Needs at least as many colours as names, because a matched row indexes the colours directly.
void PaintByOrganisations(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, const QStringList& names,
                          const QList<TColor>& colours, TColor unknown, bool paintUnknown) {
  if (!InfoSystem || !Editor) return;
  // The last row of a name gives its number and colour.
  QHash<QString, int32_t> rowOf;
  for (qsizetype i = 0; i < names.size(); ++i) rowOf.insert(names[i], int32_t(i));
  int32_t figures = 0;
  const std::vector<TFigureType> layers = ConfiguredLayers(InfoSystem, Editor, figures);
  THostProgress progress(EditorApplication(Editor), QStringLiteral("Раскраска схемы"), figures);
  const QHash<QString, QString> texts = OrganisationTexts(InfoSystem, ConfiguredFigureLinks(InfoSystem, Editor));
  ComPtr<host::IMapContainer> container = Editor->MapContainer();
  // Obtained before any renderer is changed and handed back to UpdateRenderers after all layers
  // are done.
  ComPtr<IDispatch> update = container ? container->RenderersObject() : nullptr;
  // Position 0 is the unknown colour, so row i sits at i + 1: for rows A and B, a figure of B gets
  // number 2.
  TColorTable table{unknown};
  for (TColor c : colours) table.push_back(c);
  for (const TFigureType& t : layers) {
    const bool attributes = t.Layer->Kind() == kAttributeLayerKind;
    if (attributes) {
      // The field has to exist before the features are walked, since those without it are skipped
      // below.
      if (ComPtr<host::IShapeFile> records = t.Layer->ShapeFile())
        if (!records->FieldByName(QStringLiteral("_COLOR"))) records->AddField(QStringLiteral("_COLOR"), 0, 4, 0);
      MakeLayerRenderer(t.Setting.get(), t.Layer.get(), QStringLiteral("По обслуживанию"), names, table,
                        QStringLiteral("Не известно"));
    }
    for (int32_t def : t.DefIDs)
      for (int32_t k = 0, nk = t.Layer->FeatureCount(def); k < nk; ++k) {
        progress.Step();
        ComPtr<host::IFeature> feature = t.Layer->Features(def, k);
        const QString link = GetFeatureLink(feature.get());
        // With unknown painting off, an unlinked figure keeps whatever number or colour it had.
        if (link.isEmpty() && !paintUnknown) continue;
        const QString text = link.isEmpty() ? QString() : texts.value(link);
        // Stays -1, outside the table's positions, for a linked figure of an attribute layer whose
        // text matches no row while unknown painting is off. This replaces a number left by an
        // earlier colouring.
        int32_t number = -1;
        TColor colour = unknown;
        if (auto it = rowOf.constFind(text); it != rowOf.constEnd()) {
          number = *it + 1;
          colour = colours[*it];
        } else if (paintUnknown) {
          number = 0;
        } else if (!attributes) {
          // A drawing item has no number to reset, so an unmatched one keeps its present colour.
          continue;
        }
        if (attributes) {
          ComPtr<host::IField> field = feature->FieldByName(QStringLiteral("_Color"));
          if (!field) continue;
          feature->Edit();
          field->SetValue(TVariant(number));
          feature->Post();
        } else {
          PaintAllInterfaces(feature->DrawingItem().get(), colour);
        }
      }
    t.Layer->Refresh(-1);
  }
  if (container) {
    container->UpdateRenderers(0, update.get());
    container->Redraw();
  }
}

}  // namespace tavex
