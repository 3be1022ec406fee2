#pragma once
// Test fixtures of the vector area: a rectangle figure, and a vector layer
// over a list of them in two kinds (0 and 1), with a renderer list per kind,
// a per-figure data block for the renderers and a file-backed data client.

#include <QFile>
#include <array>
#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "core/geometry/rects.h"
#include "framework/compositions/composition_page.h"
#include "framework/figures/figure.h"
#include "framework/files/file_manager.h"
#include "framework/files/files_test_support.h"
#include "framework/streams/property_stream.h"
#include "framework/vectors/renderers.h"
#include "framework/vectors/vector_composition.h"
#include "framework/vectors/vector_layer.h"

namespace tavex::vectortest {

class TBoxFigure : public TFigure {
  TAVEX_FIGURE_CLASS(TBoxFigure)

 public:
  explicit TBoxFigure(IFigureEvents* AEvents = nullptr) : TFigure(AEvents) {}
  TModelRect Box = ModelRect(0, 0, 1, 1);
  QString Name;
  TModelRect GetBounds() override { return Box; }
  QString GetCaption() override { return Name; }
  void SaveTo(TPropertyStream&) override {}
  void LoadFrom(TPropertyStream&) override {}
};

// A renderer keeping DataBytes bytes per figure, which it fills with the
// figure's index when it works its data out.
class TByteRenderer : public TRenderer {
  TAVEX_RENDERER_CLASS()

 public:
  explicit TByteRenderer(TRenderers* AOwner) : TRenderer(AOwner) { SetDataSize(4); }
  static QString Description() { return QStringLiteral("Байтовый"); }
  bool InitFiguresData(const TFigureArray& Figures, bool) override {
    for (TFigure* F : Figures) {
      uint8_t* D = GetFigureData(F);
      for (int i = 0; i < DataSize(); ++i) D[i] = uint8_t(F->Tag() + i);
    }
    return true;
  }
  void Resize(int32_t Bytes) { SetDataSize(Bytes); }
  // Fails after writing the version: a write that breaks off halfway.
  bool FailOnSave = false;
  void SaveDataToStream(QIODevice& S, const TFigureArray& Figures) override {
    TRenderer::SaveDataToStream(S, FailOnSave ? TFigureArray{} : Figures);
    if (FailOnSave) throw Exception(QStringLiteral("диск заполнен"));
  }
};

class TTestVectorLayer : public TVectorLayer {
  TAVEX_COMPOSITION_LAYER_CLASS()

 public:
  TTestVectorLayer(TCompositionPage* APage, TFolderLayer* AParent) : TVectorLayer(APage, AParent) {}

  std::vector<std::unique_ptr<TBoxFigure>> Owned;
  TFigureArray All;
  std::map<int32_t, TFigureArray> ByKind;
  std::map<int32_t, std::unique_ptr<TRenderers>> Renderers;
  std::map<TFigure*, std::vector<uint8_t>> Blocks;
  std::map<TFigure*, int32_t> Kinds;
  // Field values for the info format: figure -> name -> text.
  std::map<TFigure*, std::map<QString, QString>> Fields;

  // B: Xmin, Ymax, Xmax, Ymin.
  TBoxFigure* AddFigure(int32_t Kind, std::array<double, 4> B, const QString& Name = QString()) {
    auto F = std::make_unique<TBoxFigure>();
    F->Box = ModelRect(B[0], B[3], B[2], B[1]);
    F->Name = Name;
    F->SetTag(int32_t(All.size()));
    TBoxFigure* Result = F.get();
    Owned.push_back(std::move(F));
    All.push_back(Result);
    ByKind[Kind].push_back(Result);
    Kinds[Result] = Kind;
    Blocks[Result].assign(64, 0);
    return Result;
  }
  TRenderers& KindRenderers(int32_t Kind) {
    auto& R = Renderers[Kind];
    if (!R) R = std::make_unique<TRenderers>(this, Kind, 5);
    return *R;
  }
  // The layer closes its client when it goes.
  void OpenClient(const QString& FileName) {
    FClient = FileManager().CreateClient(FileName, testing::TextFileType(), nullptr, 0, QString());
  }

  void FillDefIDList(std::vector<int32_t>& List) override { List = {0, 1}; }
  TFigureListRef GetAllFigures() override { return TFigureListRef::View(&All); }
  TFigureListRef GetDefIDFigures(int32_t DefID) override {
    auto It = ByKind.find(DefID);
    if (It == ByKind.end()) return {};
    // Kind 1 is handed out as a copy, as layers that gather it do.
    if (DefID == 1) return TFigureListRef::Own(std::make_unique<TFigureArray>(It->second));
    return TFigureListRef::View(&It->second);
  }
  int32_t GetFigureDefId(TFigure* Figure) override {
    auto It = Kinds.find(Figure);
    return It == Kinds.end() ? -1 : It->second;
  }
  int32_t GetRendererCount(int32_t DefID) override {
    auto It = Renderers.find(DefID);
    return It == Renderers.end() || !It->second ? 0 : It->second->Count();
  }
  TRenderer* GetRenderer(int32_t DefID, int32_t Index) override {
    return Index < GetRendererCount(DefID) ? Renderers[DefID]->Items(Index) : nullptr;
  }
  TRenderers* GetDefIDRenderers(int32_t DefID) override {
    auto It = Renderers.find(DefID);
    return It == Renderers.end() ? nullptr : It->second.get();
  }
  uint8_t* GetUserData(TFigure* Figure) override {
    auto It = Blocks.find(Figure);
    return It == Blocks.end() ? nullptr : It->second.data();
  }
  TFigure* GetFigureAtPoint(TModelPoint& P, double Delta, const TFigureFilter& FilterProc, void* Data) override {
    for (TFigure* F : All) {
      const TModelRect B = F->Bounds();
      if (P.X >= B.Xmin - Delta && P.X <= B.Xmax + Delta && P.Y >= B.Ymin - Delta && P.Y <= B.Ymax + Delta &&
          (!FilterProc || FilterProc(F, Data)))
        return F;
    }
    return nullptr;
  }
  bool GetFigureFieldText(TFigure* Figure, const QString& Name, QString& Text) override {
    auto It = Fields.find(Figure);
    if (It == Fields.end()) return false;
    auto F = It->second.find(Name);
    if (F == It->second.end()) return false;
    Text = F->second;
    return true;
  }
  QString GetDefaultInfoFormat(int32_t, bool) override { return QStringLiteral("Имя = %Name%"); }
};

}  // namespace tavex::vectortest
