/*
 * Keeps the process's working colour table and two paint flags, fills tables with defaults and
 * moves them between memory and the text of a map property. LoadColorTable draws on the rest: it
 * tries ReadColorTableText on the property's text and falls back on a default filler, while
 * ColorTableText writes the form that the reader takes. The length of the table passed in sets how
 * much is read, so it must be sized beforehand.
 */
#include "ui/switching/colour_tables.h"

#include <QStringList>

#include "core/log/log.h"
#include "platform/host/interfaces.h"

namespace tavex {

TColorTable& WorkingColorTable() {
  static TColorTable table;
  return table;
}

bool& ColorUnconnectedUnom() {
  static bool value = true;
  return value;
}

bool& ColorUnknownUsers() {
  static bool value = true;
  return value;
}

const QStringList& UnomColorRowNames() {
  static const QStringList names{"1150 кВ", "750 кВ", "500 кВ", "330 кВ", "220 кВ",
                                 "110 кВ",  "35 кВ",  "10 кВ",  "6 кВ",   "0,4 кВ"};
  return names;
}

// Replaces the whole table, so one of another length leaves with 11 entries.
void SetDefaultUColors(TColorTable& Table) {
  Table = {TColor(0xC0C0C0), TColor(0x0000FF), TColor(0xE07000), TColor(0xE00070), TColor(0x0000FF), TColor(0xC0C000),
           TColor(0x7000E0), TColor(0x60C000), TColor(0xFF0000), TColor(0x800000), TColor(0x000000)};
}

void SetDefaultFeedersColors(TColorTable& Table, int32_t N) {
  static constexpr TColor kBase[12] = {0x000000, 0x00FF00, 0x008080, 0xFF0000, 0xFF00FF, 0xFFFF00,
                                       0x000080, 0x008000, 0x800000, 0x800080, 0x808000, 0x808080};
  // A negative N counts as 0, which still leaves room for entry 0 below.
  Table.assign(size_t(std::max(N, 0)) + 1, 0);
  Table[0] = TColor(0xC0C0C0);
  for (int32_t k = 1; k <= N; ++k) Table[k] = kBase[k % 12] + 1;
}

bool ReadColorTableText(const QString& Text, TColorTable& Table) {
  const qsizetype colon = Text.indexOf(u':');
  if (colon < 0) return false;
  bool ok = false;
  const int64_t stored = Text.left(colon).trimmed().toLongLong(&ok);
  if (!ok || stored < 0) return false;
  const QStringList values = Text.mid(colon + 1).split(u';');
  // The values are checked before any is taken: a damaged text changes nothing.
  const int64_t wanted = std::min<int64_t>(stored, int64_t(Table.size()) - 1) + 1;
  // A stored count of 12 with an 11-entry table gives wanted = min(12, 10) + 1 = 11; values past
  // that are not parsed and have no effect.
  TColorTable read;
  for (const QString& v : values) {
    if (int64_t(read.size()) >= wanted) break;
    if (v.trimmed().isEmpty()) break;  // the text ran out
    const int64_t c = v.trimmed().toLongLong(&ok);
    // Signed and unsigned spellings of 32 bits both pass: -1 and 4294967295 give the same colour.
    if (!ok || c < INT32_MIN || c > UINT32_MAX) return false;
    read.push_back(TColor(uint32_t(c)));
  }
  std::copy(read.begin(), read.end(), Table.begin());
  return true;
}

QString ColorTableText(const TColorTable& Table) {
  QString text = QString::number(std::max<qsizetype>(qsizetype(Table.size()) - 1, 0)) + QLatin1Char(':');
  for (TColor c : Table) text += QString::number(c) + QLatin1Char(';');
  return text;
}

void LoadColorTable(host::IPropertyCollection* Properties, const QString& Name, bool Unom, TColorTable& Table) {
  const int32_t n = std::max<int32_t>(int32_t(Table.size()) - 1, 0);
  auto defaults = [&] {
    if (Unom)
      SetDefaultUColors(Table);
    else
      SetDefaultFeedersColors(Table, n);
  };
  if (!Properties || !Properties->Exists(Name)) {
    defaults();
    return;
  }
  const TVariant value = Properties->Value(Name);
  QString text;
  try {
    // An empty value becomes a text without a colon, so it is handled as damaged, not as missing.
    text = value.IsEmpty() || value.IsNull() ? QString() : value.ToString();
  } catch (const Exception&) {
    text.clear();
  }
  if (!ReadColorTableText(text, Table)) {
    // A damaged map must still be colourable: its defaults, and a word why.
    defaults();
    LogMessage(QStringLiteral("Свойство карты \"%1\" повреждено (\"%2\"): взяты цвета по умолчанию")
                   .arg(Name, text.left(200)));
  }
}

}  // namespace tavex
