/*
 * Carries out one export pass over a map layer and turns the collected counts into the closing
 * message. RunExportPass walks the features of one definition and calls the given writer, which
 * can use WriteObjectFields to fill the record; the returned TExportStep decides what is counted
 * and whether the loop goes on. An exception costs one feature, unless the connection is gone,
 * which ends the pass. TExportRunGuard works on a flag shared by the whole process, so that a
 * second export can be refused.
 */
#include "reports/export/circuit_export.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <cmath>

#include "core/log/log.h"
#include "core/text/number_text.h"
#include "platform/system/exception.h"
#include "objects/typelib/interfaces.h"
#include "plugin/map/feature_links.h"

namespace tavex {

// A value that is not finite gives an empty text. With a comma as separator 1234.50 becomes
// "1234,5", and 1e20 becomes "1E+20".
QString ExportNumberText(double Value, QChar DecimalSeparator) {
  if (!std::isfinite(Value)) return QString();
  // "%g" drops trailing zeros, so 15 digits give the shortest of them.
  QString text = QString::number(Value, 'g', 15);
  if (text.contains(u'e')) text.replace(u'e', u'E');
  if (DecimalSeparator != u'.') text.replace(u'.', DecimalSeparator);
  return text;
}

QString ExportNumberText(double Value) { return ExportNumberText(Value, LocaleDecimalSeparator()); }

int WriteExportFields(host::IFeature* Feature, const TExportFields& Fields) {
  int undefined = 0;
  bool editing = false;
  for (const TExportField& f : Fields) {
    const uint16_t type = f.Value.VarType();
    // The type is tested first, so a text is not converted to a number here. The check precedes
    // the field lookup, so an undefined value counts even when the record has no such field.
    if ((type == varDouble || type == varSingle) && !std::isfinite(f.Value.ToDouble())) {
      ++undefined;
      continue;
    }
    ComPtr<host::IField> field = Feature->FieldByName(f.Name);
    if (!field) continue;
    if (!editing) {
      Feature->Edit();
      editing = true;
    }
    field->SetValue(f.Value);
  }
  // Posting marks the layer modified, so that the host keeps the record.
  Feature->Edit();
  // Reached even when no field was written.
  Feature->Post();
  return undefined;
}

TExportStep WriteObjectFields(host::IFeature* Feature, IPowerObject* Object, const TExportFields& Fields) {
  if (WriteExportFields(Feature, Fields) == 0) return TExportStep::Written;
  LogMessage(QStringLiteral("Экспорт: у объекта \"%1\" (%2) есть неопределённые значения (деление на ноль), они не "
                            "записаны")
                 .arg(Object->Name())
                 .arg(Object->Id()));
  return TExportStep::Incomplete;
}

namespace {

QString ErrorText(const std::exception& e) {
  if (auto* ex = dynamic_cast<const Exception*>(&e)) return ex->Message();
  return QString::fromUtf8(e.what());
}

}  // namespace

TExportPassResult RunExportPass(host::IFeatureLayer* Layer, int32_t DefID, const QString& Caption,
                                const TExportWriter& Writer, const std::function<bool()>& Connected,
                                const TExportProgress& Progress) {
  TExportPassResult result;
  const QString layerName = Layer->Name();
  if (Progress.Start) Progress.Start(Caption, Layer->FeatureCount(DefID));
  for (int32_t k = 0; k < Layer->FeatureCount(DefID); ++k) {
    // Declared outside the try so that the handler can log it; it is still empty there if fetching
    // the feature raised.
    QString link;
    TExportStep step = TExportStep::Skipped;
    try {
      ComPtr<host::IFeature> feature = Layer->Features(DefID, k);
      link = feature ? GetFeatureLink(feature.get()) : QString();
      if (link.isEmpty()) continue;
      step = Writer(feature.get(), link);
      if (step == TExportStep::Skipped) continue;
      // Counted after the writer has returned, so a feature that raises adds to Failed and not to
      // Count.
      ++result.Count;
      if (step == TExportStep::Incomplete) ++result.Incomplete;
    } catch (const std::exception& e) {
      // Without a Connected callback the failure is put down to the feature and the pass goes on.
      if (Connected && !Connected()) {
        LogMessage(QStringLiteral("Экспорт остановлен: потеряно соединение с базой данных (слой \"%1\", объект %2): %3")
                       .arg(layerName, link, ErrorText(e)));
        result.Stopped = true;
        break;
      }
      // The failed feature is counted and the loop moves past it.
      ++result.Failed;
      LogMessage(QStringLiteral("Ошибка экспорта: слой \"%1\", объект %2: %3").arg(layerName, link, ErrorText(e)));
      continue;
    }
    // Last and Rejected are already in Count at this point; both bypass the progress step.
    if (step == TExportStep::Last) break;
    if (step == TExportStep::Rejected) continue;
    if (Progress.Step) Progress.Step();
    // Only painting gets through: input could start a second export or
    // close the map under the loop.
    if (k % 100 == 0 && QCoreApplication::instance())
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  // Both breaks lead here too, so a started progress display is closed.
  if (Progress.Finish) Progress.Finish();
  return result;
}

QString ExportResultText(const TExportTotals& Totals) {
  int total = 0;
  for (int c : Totals.Counts) total += c;
  QString text;
  // With nothing counted, one sentence replaces the lines per kind, even if kinds were ticked; the
  // failure lines below are still appended.
  if (total == 0) {
    text = QStringLiteral("Данные ни одного объекта не были экспортированы!");
  } else {
    // Indexed by TExportKind, so the entries must keep the order of the enum.
    static const char* const lines[ekKindCount] = {
        "Линий",  "Трансформаторов", "Компенсирующих устройств", "Нагрузок",
        "Двигателей", "Подстанций",  "Секций",                   "Выключателей"};
    text = QStringLiteral("Результаты экспорта:");
    for (int k = 0; k < ekKindCount; ++k)
      if (Totals.Ticked[k])
        text += QStringLiteral("\r\n%1 = %2").arg(QString::fromUtf8(lines[k])).arg(Totals.Counts[k]);
  }
  if (Totals.Failed > 0)
    text += QStringLiteral("\r\nНе экспортировано из-за ошибок = %1").arg(Totals.Failed);
  if (Totals.Incomplete > 0)
    text += QStringLiteral("\r\nОбъектов с неопределёнными значениями = %1").arg(Totals.Incomplete);
  if (Totals.Stopped)
    text += QStringLiteral("\r\nЭкспорт остановлен: потеряно соединение с базой данных.");
  return text;
}

namespace {
bool ExportRunning = false;
}

// FAcquired takes the flag's old value before the body sets it. A second guard therefore holds
// false, and its destructor leaves the flag to the first.
TExportRunGuard::TExportRunGuard() : FAcquired(!ExportRunning) { ExportRunning = true; }

TExportRunGuard::~TExportRunGuard() {
  if (FAcquired) ExportRunning = false;
}

}  // namespace tavex
