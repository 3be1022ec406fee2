// Opening a long execution log in the log viewer: reading the file and
// building the tree of months, days, sessions and procedures. The peer is a
// bare QRegularExpression loop over the same lines that only finds the time
// stamps, the least any reading of the log must do. Both answer the number
// of time-stamped lines.
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "bench_pairs.h"
#include "controls/panels/log_viewer.h"

namespace {

using tavex::bench::Pair;

// Sessions of 40 lines with two nested procedures each, a new day every
// 5,000 lines, every line stamped.
void LvWrite(const QString& Path, int Lines) {
  QFile F(Path);
  if (!F.open(QIODevice::WriteOnly)) return;
  QByteArray Out;
  QDate Day(2024, 1, 1);
  for (int I = 0; I < Lines; ++I) {
    if (I > 0 && I % 5000 == 0) Day = Day.addDays(1);
    const int InSession = I % 40;
    QString Text;
    if (InSession == 0) Text = QStringLiteral("Запуск Orvista/Power");
    else if (InSession == 5) Text = QStringLiteral(">>>TPowerCellGroup.Post FID = %1").arg(I);
    else if (InSession == 8) Text = QStringLiteral(">>>Проверка GUID для слоёв");
    else if (InSession == 20) Text = QStringLiteral("<<<Проверка GUID для слоёв");
    else if (InSession == 30) Text = QStringLiteral("<<<TPowerCellGroup.Post");
    else if (InSession == 39) Text = QStringLiteral("Завершение работы Orvista/Power");
    else Text = QStringLiteral("Загружен слой %1 (%2 объектов)").arg(I % 97).arg(I);
    Out += Day.toString(QStringLiteral("dd.MM.yyyy")).toLatin1() + ' ' +
           QStringLiteral("%1:%2:%3.%4: ")
               .arg((I / 3600) % 24)
               .arg((I / 60) % 60, 2, 10, QLatin1Char('0'))
               .arg(I % 60, 2, 10, QLatin1Char('0'))
               .arg(I % 1000, 3, 10, QLatin1Char('0'))
               .toLatin1() +
           Text.toUtf8() + "\r\n";
  }
  F.write(Out);
}

int LvTavex(const QString& Path) {
  tavex::TLogJournal J(QStringLiteral("Запуск Orvista/Power"), QStringLiteral("Завершение работы Orvista/Power"),
                       QStringLiteral(">>>"), QStringLiteral("<<<"));
  J.Build(tavex::ReadLogLines(Path));
  int Stamped = 0;
  for (const tavex::TLogNode& N : J.Nodes())
    if (N.Level == 1) Stamped += N.Last - N.First + 1;
  return Stamped;
}

int LvPeer(const QString& Path) {
  QFile F(Path);
  if (!F.open(QIODevice::ReadOnly)) return -1;
  const QStringList Lines = QString::fromUtf8(F.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  static const QRegularExpression Stamp(QStringLiteral("\\d\\d.\\d\\d.\\d\\d\\d\\d \\d{1,2}:\\d\\d:\\d\\d"));
  int Stamped = 0;
  for (const QString& L : Lines)
    if (Stamp.match(L).hasMatch()) ++Stamped;
  return Stamped;
}

void AddCases(const QString& Folder) {
  const int Lines = tavex::bench::Size(500000, 2000);
  auto Path = std::make_shared<QString>(Folder + QStringLiteral("/bench.log"));
  LvWrite(*Path, Lines);
  Pair<int>(
      "open_log_" + std::to_string(Lines), "qregularexpression_loop", [=] { return LvTavex(*Path); },
      [=] { return LvPeer(*Path); },
      [=](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(LvTavex(*Path));
      },
      [=](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(LvPeer(*Path));
      });
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir Folder;
  AddCases(Folder.path());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
