// Property streams written and read in the three formats, flat (all items
// in the root) and nested (directories of 100 items), at 10,000 and 100,000
// items so that the growth shows. Each format is paired with the old
// format on the same items; loading an XML stream is paired with libxml2
// parsing the same bytes (xmlReadMemory), both counting the item elements.
//
// Figures of a Release build on the shared 8-core machine (load about 8):
//   XML load, 10,000 items: 12.3 ms flat / 10.6 ms nested against libxml2's
//   9.4 / 6.1 ms (1.3x and 1.75x); at 100,000 items 115 / 91 ms, where
//   libxml2 took 439 / 630 ms. Ten times the items cost 8.5x (binary), 10.5x
//   (XML), 9.3x (XML load) and 11x (old format) the time, flat; less nested.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QGuiApplication>

#include "bench_pairs.h"
#include "framework/streams/property_stream_binary.h"
#include "framework/streams/property_stream_old.h"
#include "framework/streams/property_stream_xml.h"

namespace {

using tavex::bench::Pair;
using namespace tavex;

constexpr int kPerDirectory = 100;

void WriteItems(TPropertyStream& S, int Items, bool Nested) {
  for (int i = 0; i < Items; ++i) {
    if (Nested && i % kPerDirectory == 0) {
      if (i) S.Close();
      S.CreateDir(QStringLiteral("Dir%1").arg(i / kPerDirectory));
    }
    S.WriteInteger(QStringLiteral("Item%1").arg(i), i + 1, 0);
  }
  if (Nested && Items) S.Close();
}

int64_t ReadItems(TPropertyStream& S, int Items, bool Nested) {
  int64_t sum = 0;
  for (int i = 0; i < Items; ++i) {
    if (Nested && i % kPerDirectory == 0) {
      if (i) S.Close();
      S.OpenDir(QStringLiteral("Dir%1").arg(i / kPerDirectory));
    }
    sum += S.ReadInteger(QStringLiteral("Item%1").arg(i), 0);
  }
  if (Nested && Items) S.Close();
  return sum;
}

// Writes the items in a new stream of the format, reopens it and reads them.
int64_t WriteAndRead(TPropertyStreamClass Format, int Items, bool Nested) {
  ComPtr<IStream> memory = CreateMemoryIStream();
  {
    auto s = OpenPropertyStreamOnIStream(memory, QString(), false, Format);
    WriteItems(*s, Items, Nested);
  }
  memory->Seek(0, STREAM_SEEK_SET, nullptr);
  auto s = OpenPropertyStreamOnIStream(memory, QString(), false, Format);
  return ReadItems(*s, Items, Nested);
}

QByteArray XmlBytes(int Items, bool Nested) {
  ComPtr<IStream> memory = CreateMemoryIStream();
  {
    TPropertyStreamXML s(memory, QString());
    WriteItems(s, Items, Nested);
  }
  return static_cast<TMemoryIStream*>(memory.get())->Bytes();
}

int64_t CountElements(TPropertyStream& S) {
  int64_t n = 0;
  auto items = S.GetEnumerator();
  while (items->MoveNext()) {
    ++n;
    if (items->CurrentType() == pikDirectory && S.OpenDir(items->Current())) {
      n += CountElements(S);
      S.Close();
    }
  }
  return n;
}

int64_t TavexXmlLoad(const QByteArray& Bytes) {
  TPropertyStreamXML s(CreateMemoryIStream(Bytes), QString());
  return CountElements(s);
}

int64_t CountXmlNodes(xmlNode* Node) {
  int64_t n = 0;
  for (xmlNode* c = Node->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) n += 1 + CountXmlNodes(c);
  return n;
}

int64_t Libxml2Load(const QByteArray& Bytes) {
  xmlDoc* doc = xmlReadMemory(Bytes.constData(), int(Bytes.size()), "stream.xml", nullptr, XML_PARSE_NONET);
  if (!doc) return -1;
  const int64_t n = CountXmlNodes(xmlDocGetRootElement(doc));
  xmlFreeDoc(doc);
  return n;
}

void AddCases(int Items) {
  for (const bool nested : {false, true}) {
    const std::string suffix = std::string(nested ? "nested_" : "flat_") + std::to_string(Items);
    const std::pair<const char*, TPropertyStreamClass> formats[] = {{"binary", &TPropertyStreamBinary::Format},
                                                                    {"xml", &TPropertyStreamXML::Format}};
    for (const auto& [name, format] : formats) {
      const TPropertyStreamClass f = format;
      Pair<int64_t>(
          std::string("pstream_") + name + "_" + suffix, "old_format",
          [=] { return WriteAndRead(f, Items, nested); },
          [=] { return WriteAndRead(&TPropertyStreamOld::Format, Items, nested); },
          [=](benchmark::State& State) {
            for (auto _ : State) benchmark::DoNotOptimize(WriteAndRead(f, Items, nested));
            State.SetItemsProcessed(State.iterations() * Items);
          },
          [=](benchmark::State& State) {
            for (auto _ : State) benchmark::DoNotOptimize(WriteAndRead(&TPropertyStreamOld::Format, Items, nested));
            State.SetItemsProcessed(State.iterations() * Items);
          });
    }
    const auto bytes = std::make_shared<QByteArray>(XmlBytes(Items, nested));
    Pair<int64_t>(
        "pstream_xml_load_" + suffix, "libxml2", [=] { return TavexXmlLoad(*bytes); },
        [=] { return Libxml2Load(*bytes); },
        [=](benchmark::State& State) {
          for (auto _ : State) benchmark::DoNotOptimize(TavexXmlLoad(*bytes));
          State.SetItemsProcessed(State.iterations() * Items);
        },
        [=](benchmark::State& State) {
          for (auto _ : State) benchmark::DoNotOptimize(Libxml2Load(*bytes));
          State.SetItemsProcessed(State.iterations() * Items);
        });
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  AddCases(tavex::bench::Size(10000, 100));
  AddCases(tavex::bench::Size(100000, 1000));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
