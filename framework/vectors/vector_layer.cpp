#include "framework/vectors/vector_layer.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSaveFile>

#include "controls/properties/flag_kinds.h"
#include "controls/properties/properties.h"
#include "core/log/log.h"
#include "core/progress/progress.h"
#include "framework/compositions/composition.h"
#include "framework/coordinates/transformator.h"
#include "framework/figures/figure.h"
#include "framework/files/file_manager.h"
#include "framework/linkeddb/browser_items.h"
#include "framework/shapes/shape_figure.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "framework/vectors/renderer_data_file.h"
#include "framework/vectors/vector_composition.h"
#include "framework/vectors/vector_layer_gui.h"

namespace tavex {

TAVEX_DEFINE_ABSTRACT_COMPOSITION_LAYER_CLASS(TVectorLayer, TFeatureLayer)

TInfoExpressionHook& InfoExpressionHook() {
  static TInfoExpressionHook Hook;
  return Hook;
}

TVectorLayer::TBrowserItemsRec::TBrowserItemsRec() = default;
TVectorLayer::TBrowserItemsRec::~TBrowserItemsRec() = default;
TVectorLayer::TBrowserItemsRec::TBrowserItemsRec(TBrowserItemsRec&&) noexcept = default;
TVectorLayer::TBrowserItemsRec& TVectorLayer::TBrowserItemsRec::operator=(TBrowserItemsRec&&) noexcept = default;

TVectorLayer::TVectorLayer(TCompositionPage* APage, TFolderLayer* AParent) : TFeatureLayer(APage, AParent) {
  FInfoFormat.append(QString());
}

TVectorLayer::~TVectorLayer() = default;

const std::vector<int32_t>& TVectorLayer::GetDefIDList() {
  if (!FDefIDList) {
    FDefIDList = std::make_unique<std::vector<int32_t>>();
    FillDefIDList(*FDefIDList);
  }
  return *FDefIDList;
}

TFigure* TVectorLayer::GetDefIDFigure(int32_t DefID, int32_t Index) {
  const TFigureListRef List = GetDefIDFigures(DefID);
  if (!List || Index < 0 || Index >= List.Count()) return nullptr;
  return (*List.get())[size_t(Index)];
}

double TVectorLayer::DistanceToFigure(TFigure* Figure, TModelPoint& APos) {
  return Figure ? Figure->DistanceTo(APos, 4.9406564584124654e-324) : 0;
}

QString TVectorLayer::GetDefIDText(int32_t DefID) {
  (void)DefID;
  return Caption();
}

int32_t TVectorLayer::GetDefIDImageIndex(int32_t DefID) {
  (void)DefID;
  return GetLayerImageIndex(false);
}

TFigure* TVectorLayer::GetFigureAtPoint(TModelPoint& P, double Delta, const TFigureFilter& FilterProc, void* Data) {
  (void)P, (void)Delta, (void)FilterProc, (void)Data;
  return nullptr;
}

void TVectorLayer::GetFiguresAtPoint(TModelPoint& P, double Delta, TFigureArray& Figures,
                                     const TFigureFilter& FilterProc, void* Data) {
  (void)P, (void)Delta, (void)FilterProc, (void)Data;
  Figures.clear();
}

void TVectorLayer::GetFiguresAtRect(const TModelRect& R, TFigureArray& Figures) {
  (void)R;
  Figures.clear();
}

void TVectorLayer::GetAdjustPoints(TFigure* Figure, std::vector<TAdjustPoint>& Points,
                                   TCoordinateTransformator* Transformator) {
  const int32_t N = GetAdjustPointCount(Figure);
  Points.resize(size_t(std::max(N, 0)));
  for (int32_t i = 0; i < N; ++i) Points[size_t(i)] = GetAdjustPoint(Figure, i, Transformator);
}

int16_t TVectorLayer::GetAdjustPointCursor(TFigure* Figure, int32_t Number, bool Moving) {
  (void)Figure, (void)Number;
  return Moving ? 105 : 104;
}

TAdjustPoint TVectorLayer::GetAdjustPoint(TFigure* Figure, int32_t Number, TCoordinateTransformator* Transformator) {
  (void)Figure, (void)Number, (void)Transformator;
  return TAdjustPoint{{0, 0}, atHidden, false};
}

void TVectorLayer::MoveAdjustPoint(TFigure* Figure, int32_t AdjustPointIndex, TModelPoint& PrevPos,
                                   TModelPoint& CurPos, uint8_t Phase, QPainter* Canvas,
                                   TCoordinateTransformator* Transformator) {
  (void)Figure, (void)AdjustPointIndex, (void)PrevPos, (void)CurPos, (void)Phase, (void)Canvas, (void)Transformator;
}

int32_t TVectorLayer::FindFigure(TFigure* Figure, int32_t DefID) {
  const TFigureListRef List = GetDefIDFigures(DefID);
  if (!List) return -1;
  const auto& L = *List.get();
  const auto It = std::find(L.begin(), L.end(), Figure);
  return It == L.end() ? -1 : int32_t(It - L.begin());
}

TModelSegment TVectorLayer::GetSnapSegment(TFigure* Figure, int32_t SegmentIndex) {
  (void)Figure, (void)SegmentIndex;
  TModelSegment S;
  std::memset(static_cast<void*>(&S), 0, sizeof(S));
  return S;
}

TModelCircle TVectorLayer::GetSnapCircle(TFigure* Figure, int32_t CircleIndex) {
  (void)Figure, (void)CircleIndex;
  TModelCircle C;
  std::memset(static_cast<void*>(&C), 0, sizeof(C));
  return C;
}

QString TVectorLayer::GetRenderersMenuCaption(int32_t DefId) {
  (void)DefId;
  return QStringLiteral("Следующего вида");
}

// --- Info format

QString TVectorLayer::GetInfoFormat(int32_t DefID) {
  if (!FInfoFormat.isEmpty() && !FInfoFormat.first().isEmpty()) return FInfoFormat.first();
  return GetDefaultInfoFormat(DefID, false);
}

void TVectorLayer::SetInfoFormat(int32_t DefID, const QString& Value) {
  (void)DefID;
  if (!FInfoFormat.isEmpty()) FInfoFormat[0] = Value;
}

QString TVectorLayer::GetFigureDescription(TFigure* Figure, const QString& Format) {
  QString Result;
  const qsizetype N = Format.size();
  qsizetype i = 0;
  while (i < N) {
    const QChar C = Format[i];
    if (C != u'%') {
      Result += C;
      ++i;
      continue;
    }
    if (i + 1 >= N) break;  // a last "%" gives nothing
    if (Format[i + 1] == u'%') {
      Result += u'%';
      i += 2;
      continue;
    }
    const qsizetype Close = Format.indexOf(u'%', i + 1);
    if (Close < 0) break;  // no closing mark: the rest is dropped
    const QString Name = Format.mid(i + 1, Close - i - 1);
    i = Close + 1;
    QString Text;
    if (GetFigureFieldText(Figure, Name, Text)) {
      Result += Text;
    } else if (InfoExpressionHook()) {
      try {
        if (InfoExpressionHook()(this, GetFigureDefId(Figure), Name, Figure, Text)) Result += Text;
      } catch (...) {
        // An expression that fails contributes nothing.
      }
    }
  }
  return Result;
}

QString TVectorLayer::GetFigureDescription(TFigure* Figure) {
  return GetFigureDescription(Figure, GetInfoFormat(GetFigureDefId(Figure)));
}

QString TVectorLayer::GetFigureName(TFigure* Figure) { return Figure ? Figure->Caption() : QString(); }

QString TVectorLayer::GetDescriptionAtPos(TModelPoint& Pos, double Delta) {
  TFigure* F = GetFigureAtPoint(
      Pos, Delta, [](TFigure* Figure, void*) { return Figure && Figure->Visible(); }, nullptr);
  return F ? GetFigureDescription(F) : QString();
}

// --- Legend

void TVectorLayer::GetLegendProperties(TProperties* Properties, bool LayerHidden) {
  if (!Properties) return;
  const std::vector<int32_t>& Kinds = GetDefIDList();
  for (int32_t Kind : Kinds) {
    TRenderers* List = GetDefIDRenderers(Kind);
    if (!List || List->Count() == 0) continue;
    TProperties* Target = Properties;
    if (Kinds.size() > 1) {
      TProperty* KindNode = Properties->AddLabel(GetDefIDText(Kind), {RendererLegendPropertyId(), 1, -1, Kind});
      KindNode->SetImageIndex(GetDefIDImageIndex(Kind));
      KindNode->SetDisabled(LayerHidden);
      Target = KindNode->SubProperties();
    }
    for (int32_t i = 0; i < List->Count(); ++i) List->Items(i)->GetLegendProperties(nullptr, Target, this, LayerHidden);
  }
}

void TVectorLayer::SetLegendProperty(TProperty* Prop, bool StateClicked) {
  (void)StateClicked;
  if (!Prop) return;
  TRenderers* List = GetDefIDRenderers(Prop->Id4());
  if (!List || Prop->Id3() < 0 || Prop->Id3() >= List->Count()) return;
  TRenderer* R = List->Items(Prop->Id3());
  if (Prop->Id() == RendererLegendPropertyId() && Prop->Id2() == 0) {
    R->SetVisible(Prop->AsBoolean());
    SetModified(true);
  } else if (Prop->Id() == RendererLegendPicturePropertyId()) {
    R->SetLegendProperty(Prop);
  }
}

// --- Visibility and selection

void TVectorLayer::SetFiguresVisible(const TFigureArray& Figures, bool Value) {
  for (TFigure* F : Figures)
    if (F) F->SetVisible(Value);
}

void TVectorLayer::InvertFiguresVisible(const TFigureArray& Figures) {
  for (TFigure* F : Figures)
    if (F) F->SetVisible(!F->Visible());
}

void TVectorLayer::SetAllFiguresVisible(bool Value) {
  const TFigureListRef All = GetAllFigures();
  if (All) SetFiguresVisible(*All.get(), Value);
}

void TVectorLayer::InvertAllFiguresVisible() {
  const TFigureListRef All = GetAllFigures();
  if (All) InvertFiguresVisible(*All.get());
}

void TVectorLayer::UnselectAll() {
  const TFigureListRef All = GetAllFigures();
  if (!All) return;
  for (TFigure* F : *All.get())
    if (F) F->SetSelected(false);
}

void TVectorLayer::GetSelectedFigureList(TFigureArray* Figures) {
  if (Figures) GetSelectedFigures(*Figures);
}

void TVectorLayer::MoveAdjustPoint(TFigure* Figure, int32_t AdjustPointIndex, TModelPoint& Pos,
                                   TCoordinateTransformator* Transformator) {
  TModelPoint Prev = GetAdjustPoint(Figure, AdjustPointIndex, Transformator).Position;
  MoveAdjustPoint(Figure, AdjustPointIndex, Prev, Pos, mppSimple, nullptr, nullptr);
}

void TVectorLayer::RefreshFigureRendering(TFigure* Figure) {
  if (!Figure) return;
  const int32_t Kind = GetFigureDefId(Figure);
  for (int32_t i = 0; i < GetRendererCount(Kind); ++i)
    if (TRenderer* R = GetRenderer(Kind, i)) R->InitFigureData(Figure);
}

TVisibilityState TVectorLayer::VisibilityState() {
  if (FVisibilityState == vsUnknown && Visible()) UpdateVisibilityState();
  return FVisibilityState;
}

TVectorComposition* TVectorLayer::VectorComposition() const {
  auto* V = dynamic_cast<TVectorComposition*>(Composition());
  if (!V && Composition()) throw ECompositionError(QStringLiteral("Недопустимое приведение типа"));
  return V;
}

TVectorLayerGui* TVectorLayer::VectorGui() { return dynamic_cast<TVectorLayerGui*>(Gui()); }

std::vector<TVectorLayer::TBrowserItemsRec>& TVectorLayer::EnsureBrowserItemsList() {
  if (!FBrowserItemsList) FBrowserItemsList = std::make_unique<std::vector<TBrowserItemsRec>>();
  return *FBrowserItemsList;
}

// --- Settings

void TVectorLayer::SaveTo(TPropertyStream* Stream) {
  TFeatureLayer::SaveTo(Stream);
  Stream->CreateDir(QStringLiteral("Snapping"));
  Stream->WriteInteger(QStringLiteral("FigureSnapOptions"), FFigureSnapOptions, 0);
  Stream->WriteInteger(QStringLiteral("SnapLayerCount"), int32_t(FSnapLayers.size()), 0);
  for (size_t i = 0; i < FSnapLayers.size(); ++i)
    Stream->WriteInteger(QStringLiteral("SnapLayerId_%1").arg(i), FSnapLayers[i], -1);
  Stream->Close();
  Stream->WriteStrings(QStringLiteral("InfoFormat"), &FInfoFormat);
  if (FBrowserItemsList) {
    Stream->CreateDir(QStringLiteral("BrowserItems"));
    Stream->WriteInteger(QStringLiteral("Count"), int32_t(FBrowserItemsList->size()), 0);
    for (size_t i = 0; i < FBrowserItemsList->size(); ++i) {
      const TBrowserItemsRec& Rec = (*FBrowserItemsList)[i];
      Stream->WriteInteger(QStringLiteral("BrowserItems_%1_DefId").arg(i), Rec.FDefId, -1);
      Stream->CreateDir(QStringLiteral("BrowserItems_%1").arg(i));
      if (Rec.FBrowserItems) Rec.FBrowserItems->SaveTo(*Stream);
      Stream->Close();
    }
    Stream->Close();
  }
}

void TVectorLayer::LoadFrom(TPropertyStream* Stream, TCompositionErrorMode& ErrorMode) {
  TFeatureLayer::LoadFrom(Stream, ErrorMode);
  if (Stream->OpenDir(QStringLiteral("Snapping"))) {
    FFigureSnapOptions = uint8_t(Stream->ReadInteger(QStringLiteral("FigureSnapOptions"), 0) & 0x0F);
    FSnapLayers.clear();
    const int32_t N = Stream->ReadInteger(QStringLiteral("SnapLayerCount"), 0);
    // A damaged count may be huge; the ids are items of this directory.
    const int32_t Limit = std::min(N, Stream->Count());
    for (int32_t i = 0; i < Limit; ++i) {
      const int32_t Id = Stream->ReadInteger(QStringLiteral("SnapLayerId_%1").arg(i), -1);
      if (Id != -1) FSnapLayers.push_back(Id);
    }
    Stream->Close();
  }
  FInfoFormat.clear();
  Stream->ReadStrings(QStringLiteral("InfoFormat"), &FInfoFormat);
  if (Stream->OpenDir(QStringLiteral("BrowserItems"))) {
    auto& List = EnsureBrowserItemsList();
    List.clear();
    const int32_t N = Stream->ReadInteger(QStringLiteral("Count"), 0);
    const int32_t Limit = std::min(N, Stream->Count());
    try {
      for (int32_t i = 0; i < Limit; ++i) {
        TBrowserItemsRec Rec;
        Rec.FDefId = Stream->ReadInteger(QStringLiteral("BrowserItems_%1_DefId").arg(i), -1);
        Rec.FBrowserItems = std::make_unique<TBrowserItems>();
        if (Stream->OpenDir(QStringLiteral("BrowserItems_%1").arg(i))) {
          TGUID NoInterface{};
          try {
            Rec.FBrowserItems->LoadFrom(*Stream, NoInterface, 0);
          } catch (...) {
            Stream->Close();
            throw;
          }
          Stream->Close();
        }
        List.push_back(std::move(Rec));
      }
    } catch (...) {
      Stream->Close();
      throw;
    }
    Stream->Close();
  }
}

// --- Renderer data file

namespace {

struct TLayerFileState {
  double Time = 0;
  int32_t Size = 0;
};

TLayerFileState ReadLayerFileState(const QString& LayerFileName) {
  QFile F(LayerFileName);
  if (!F.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Невозможно открыть файл %1").arg(LayerFileName));
  TLayerFileState S;
  S.Time = GetFileStreamDateTime(F);
  S.Size = int32_t(uint32_t(uint64_t(F.size()) & 0xFFFFFFFFu));
  return S;
}

}  // namespace

bool TVectorLayer::SaveRenderersDataToFile(const QString& LayerFileName, QString& DataFileName, const TGUID& ID,
                                           const std::vector<int32_t>& DefIds, QString* ErrorMessage) {
  if (ErrorMessage) ErrorMessage->clear();
  if (!Client() || Client()->IsInternal()) return false;
  try {
    const TLayerFileState State = ReadLayerFileState(LayerFileName);
    const QString Target = RenderersDataFileTarget(LayerFileName, DataFileName);
    std::vector<TFigureListRef> Lists;
    std::vector<TRenderersDataKind> Kinds;
    int64_t Work = 0;
    for (int32_t Kind : DefIds) {
      Lists.push_back(GetDefIDFigures(Kind));
      TRenderersDataKind K;
      K.Figures = Lists.back().get();
      for (int32_t i = 0; i < GetRendererCount(Kind); ++i)
        if (TRenderer* R = GetRenderer(Kind, i)) K.Renderers.push_back(R);
      Work += int64_t(K.Renderers.size()) * Lists.back().Count();
      Kinds.push_back(std::move(K));
    }
    // Written beside the target and renamed over it: a failure leaves the
    // older file whole.
    QSaveFile File(Target);
    if (!File.open(QIODevice::WriteOnly))
      throw EFCreateError(QStringLiteral("Невозможно создать файл %1").arg(Target));
    {
      TProgressScope Progress(int(std::min<int64_t>(Work, INT32_MAX)), QStringLiteral("Сохранение данных визуализаторов..."), 50);
      WriteRenderersData(File, TRenderersDataStamp{ID, State.Time, State.Size}, Kinds);
    }
    if (!File.commit()) throw EWriteError(QStringLiteral("Ошибка записи файла %1").arg(Target));
    const QString Written = QFileInfo(Target).fileName();
    const bool Changed = Written != DataFileName;
    DataFileName = Written;
    FRenderersDataModified = false;
    return Changed;
  } catch (const std::exception& E) {
    const QString Message = QString::fromUtf8(E.what());
    if (ErrorMessage) *ErrorMessage = Message.isEmpty() ? QStringLiteral("Ошибка записи данных визуализаторов") : Message;
    LogMessage(QStringLiteral("Ошибка записи данных визуализаторов слоя \"%1\": %2").arg(Caption(), Message));
    return false;
  }
}

bool TVectorLayer::LoadRenderersDataFromFile(const QString& LayerFileName, const QString& DataFileName,
                                             const TGUID& ID, const std::vector<int32_t>& DefIds) {
  if (!Client() || Client()->IsInternal() || !DataLoaded()) return false;
  std::vector<TFigureListRef> Lists;
  std::vector<TRenderersDataKind> Kinds;
  int64_t Work = 0;
  for (int32_t Kind : DefIds) {
    Lists.push_back(GetDefIDFigures(Kind));
    TRenderersDataKind K;
    K.Figures = Lists.back().get();
    for (int32_t i = 0; i < GetRendererCount(Kind); ++i)
      if (TRenderer* R = GetRenderer(Kind, i)) K.Renderers.push_back(R);
    Work += int64_t(K.Renderers.size()) * Lists.back().Count();
    Kinds.push_back(std::move(K));
  }
  bool Loaded = false;
  try {
    const TLayerFileState State = ReadLayerFileState(LayerFileName);
    QFile File(QFileInfo(LayerFileName).absoluteDir().filePath(QFileInfo(DataFileName).fileName()));
    if (File.open(QIODevice::ReadOnly)) {
      TProgressScope Progress(int(std::min<int64_t>(Work, INT32_MAX)), QStringLiteral("Загрузка данных визуализаторов..."), 50);
      Loaded = ReadRenderersData(File, TRenderersDataStamp{ID, State.Time, State.Size}, Kinds);
    }
  } catch (...) {
    Loaded = false;
  }
  // Data read before a refusal belongs to no known state: worked out anew.
  if (!Loaded)
    for (const TRenderersDataKind& K : Kinds)
      for (TRenderer* R : K.Renderers) R->InvalidateFigureData();
  return Loaded;
}

}  // namespace tavex
