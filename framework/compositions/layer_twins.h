#pragma once
// Layers and folders as scripts and the host see them: ICompositionLayer and
// IFolderLayer with their twins. A layer kind makes its twin on the first
// request (folders make TCFolderLayer; the base layer makes none) and keeps
// it in its Com while it lives; the twin only links to the layer. Whichever
// goes first unlinks the other: a twin that lost its layer answers neutral
// values and changes nothing.
//
// Member lists give the slots counted from the first member after IDispatch;
// a put by reference arrives as the put and keeps its slot empty.

#include <QString>
#include <cstdint>

#include "core/comobjects/com_auto_object.h"
#include "framework/compositions/assemblies.h"
#include "framework/compositions/composition_twins.h"
#include "framework/compositions/folder_layers.h"
#include "platform/automation/dispatch.h"

namespace tavex {

class IAssembly;
class IAssemblyLayerState;
class IClipRegion;
class IFlatPoint;
class IFolderLayer;
class ILayeredComposition;
class IMenuVerb;
class IModelPoint;
class IModelRect;
class IProjection;
class IRect;

#define TAVEX_ICOMPOSITIONLAYER_MEMBERS(M)                                        \
  M(GET, 0, 1, int32_t, LayerKind, ())                                            \
  M(GET, 1, 2, ComPtr<IFolderLayer>, Parent, ())                                  \
  M(GET, 2, 3, QString, Caption, ())                                              \
  M(PUT, 3, 3, void, Caption, (const QString& Value))                             \
  M(GET, 4, 4, int32_t, VisibleState, ())                                         \
  M(GET, 5, 5, bool, LegendExpanded, ())                                          \
  M(PUT, 6, 5, void, LegendExpanded, (bool Value))                                \
  M(GET, 7, 6, bool, Visible, ())                                                 \
  M(PUT, 8, 6, void, Visible, (bool Value))                                       \
  M(GET, 9, 7, ComPtr<IModelRect>, FullModelExtent, ())                           \
  M(GET, 10, 8, int32_t, Tag, ())                                                 \
  M(PUT, 11, 8, void, Tag, (int32_t Value))                                       \
  M(GET, 12, 9, int32_t, Index, ())                                               \
  M(GET, 13, 10, bool, Selected, ())                                              \
  M(GET, 14, 11, bool, ScaleCheck, ())                                            \
  M(PUT, 15, 11, void, ScaleCheck, (bool Value))                                  \
  M(GET, 16, 12, double, MinDrawScale, ())                                        \
  M(PUT, 17, 12, void, MinDrawScale, (double Value))                              \
  M(GET, 18, 13, double, MaxDrawScale, ())                                        \
  M(PUT, 19, 13, void, MaxDrawScale, (double Value))                              \
  M(GET, 20, 14, int32_t, Transparency, ())                                       \
  M(PUT, 21, 14, void, Transparency, (int32_t Value))                             \
  M(GET, 22, 15, int32_t, UsedTransparency, ())                                   \
  M(GET, 23, 16, int32_t, SeqID, ())                                              \
  M(GET, 24, 17, ComPtr<IClipRegion>, ClipRegion, ())                             \
  M(GET, 25, 18, int32_t, LayerVerbCount, ())                                     \
  M(GET, 26, 19, ComPtr<IMenuVerb>, LayerVerbs, (int32_t Index))                  \
  M(METHOD, 27, 20, void, ExecuteLayerVerb, (int32_t Index))                      \
  M(METHOD, 28, 21, void, EditProperties, ())                                     \
  M(METHOD, 29, 22, void, EditRenderer, ())                                       \
  M(GET, 30, 23, bool, CanShow, (IUnknown * Container))                           \
  M(GET, 31, 24, bool, Projected, ())                                             \
  M(PUT, 32, 24, void, Projected, (bool Value))                                   \
  M(GET, 33, 25, ComPtr<IProjection>, Projection, ())                             \
  M(PUT, 34, 25, void, Projection, (IUnknown * Value))                            \
  M(GET, 36, 27, bool, SupportProjection, ())                                     \
  M(GET, 37, 28, bool, SupportsProjection, ())                                    \
  M(GET, 38, 29, bool, ValidProjected, ())                                        \
  M(GET, 39, 30, ComPtr<IProjection>, ValidProjection, ())                        \
  M(GET, 40, 31, bool, IndividualProjection, ())                                  \
  M(PUT, 41, 31, void, IndividualProjection, (bool Value))                        \
  M(GET, 42, 32, bool, Modified, ())                                              \
  M(PUT, 43, 32, void, Modified, (bool Value))                                    \
  M(METHOD, 44, 33, void, Save, ())                                               \
  M(GET, 45, 34, QString, DescriptionAtPos, (IModelPoint * Pos, double Delta))    \
  M(GET, 46, 35, QString, FileName, ())                                           \
  M(GET, 47, 36, bool, FileLocked, ())                                            \
  M(PUT, 48, 36, void, FileLocked, (bool Value))

class ICompositionLayer : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60040028-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ICompositionLayer, TAVEX_ICOMPOSITIONLAYER_MEMBERS)
};

#define TAVEX_IFOLDERLAYER_MEMBERS(M)                                 \
  M(GET, 49, 37, bool, HasData, ())                                   \
  M(GET, 50, 38, int32_t, LayerCount, ())                             \
  M(GET, 51, 39, ComPtr<ICompositionLayer>, Layers, (int32_t Index))

class IFolderLayer : public virtual ICompositionLayer {
 public:
  static constexpr TGUID IID = "{6004002A-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IFolderLayer, TAVEX_IFOLDERLAYER_MEMBERS)
};

// The twin of a layer; layer kinds derive their own twins from it.
class TCCompositionLayer : public TComAutoObject, public virtual ICompositionLayer {
 public:
  // Linked to ACompositionLayer, owning nothing.
  explicit TCCompositionLayer(TCompositionLayer* ACompositionLayer);
  // Clears the layer's reference to this twin.
  ~TCCompositionLayer() override;

  // Nil once the layer is gone.
  TCompositionLayer* CompositionLayer() const { return FCompositionLayer; }

  int32_t LayerKind() override;
  ComPtr<IFolderLayer> Parent() override;
  QString Caption() override;
  void SetCaption(const QString& Value) override;
  int32_t VisibleState() override;
  bool LegendExpanded() override;
  void SetLegendExpanded(bool Value) override;
  bool Visible() override;
  void SetVisible(bool Value) override;
  ComPtr<IModelRect> FullModelExtent() override;
  int32_t Tag() override;
  void SetTag(int32_t Value) override;
  int32_t Index() override;
  bool Selected() override;
  bool ScaleCheck() override;
  void SetScaleCheck(bool Value) override;
  double MinDrawScale() override;
  void SetMinDrawScale(double Value) override;
  double MaxDrawScale() override;
  void SetMaxDrawScale(double Value) override;
  int32_t Transparency() override;
  // Keeps the low 8 bits.
  void SetTransparency(int32_t Value) override;
  int32_t UsedTransparency() override;
  int32_t SeqID() override;
  ComPtr<IClipRegion> ClipRegion() override;
  int32_t LayerVerbCount() override;
  ComPtr<IMenuVerb> LayerVerbs(int32_t Index) override;
  // The verb gets the composition's first map window (nil when none).
  void ExecuteLayerVerb(int32_t Index) override;
  void EditProperties() override;
  void EditRenderer() override;
  // False for anything that is not a map window's automation object.
  bool CanShow(IUnknown* Container) override;
  bool Projected() override;
  void SetProjected(bool Value) override;
  ComPtr<IProjection> Projection() override;
  // A copy of the projection behind Value; anything else changes nothing.
  void SetProjection(IUnknown* Value) override;
  bool SupportProjection() override;
  bool SupportsProjection() override;
  bool ValidProjected() override;
  ComPtr<IProjection> ValidProjection() override;
  bool IndividualProjection() override;
  void SetIndividualProjection(bool Value) override;
  bool Modified() override;
  void SetModified(bool Value) override;
  void Save() override;
  QString DescriptionAtPos(IModelPoint* Pos, double Delta) override;
  QString FileName() override;
  bool FileLocked() override;
  void SetFileLocked(bool Value) override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  friend void UnlinkCompositionLayerCom(TCCompositionLayer* Com);
  TCompositionLayer* FCompositionLayer;
};

class TCFolderLayer : public TCCompositionLayer, public virtual IFolderLayer {
 public:
  explicit TCFolderLayer(TFolderLayer* AFolderLayer);

  // Nil once the folder is gone.
  TFolderLayer* FolderLayer() const;

  bool HasData() override;
  int32_t LayerCount() override;
  // The child's own twin; nil for a kind without one.
  ComPtr<ICompositionLayer> Layers(int32_t Index) override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// ---------------------------------------------------------------------------
// Assemblies and their layer states

#define TAVEX_IASSEMBLYLAYERSTATE_MEMBERS(M)                    \
  M(GET, 0, 1, ComPtr<IAssembly>, Assembly, ())                 \
  M(GET, 1, 2, int32_t, LayerSeqId, ())                         \
  M(GET, 2, 3, bool, Visible, ())                               \
  M(GET, 3, 4, bool, Closed, ())                                \
  M(GET, 4, 5, int32_t, Transparency, ())                       \
  M(GET, 5, 6, ComPtr<IClipRegion>, ClipRegion, ())             \
  M(GET, 6, 7, bool, Projected, ())                             \
  M(GET, 7, 8, bool, IndividualProjection, ())                  \
  M(GET, 8, 9, ComPtr<IProjection>, Projection, ())             \
  M(METHOD, 9, 10, void, Remember, (IUnknown * Layer))          \
  M(METHOD, 10, 11, void, Apply, (IUnknown * Layer))            \
  M(GET, 11, 12, bool, WillChange, (IUnknown * Layer))

class IAssemblyLayerState : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60040013-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IAssemblyLayerState, TAVEX_IASSEMBLYLAYERSTATE_MEMBERS)
};

#define TAVEX_IASSEMBLY_MEMBERS(M)                                              \
  M(GET, 0, 1, QString, Caption, ())                                            \
  M(PUT, 1, 1, void, Caption, (const QString& Value))                           \
  M(GET, 2, 2, QString, Description, ())                                        \
  M(PUT, 3, 2, void, Description, (const QString& Value))                       \
  M(GET, 4, 3, int32_t, ImageIndex, ())                                         \
  M(PUT, 5, 3, void, ImageIndex, (int32_t Value))                               \
  M(GET, 6, 4, int32_t, LayerStateCount, ())                                    \
  M(GET, 7, 5, ComPtr<IAssemblyLayerState>, LayerStates, (int32_t Index))       \
  M(GET, 8, 6, int32_t, Parameters, ())                                         \
  M(GET, 9, 7, ComPtr<ILayeredComposition>, Composition, ())                    \
  M(METHOD, 10, 8, void, Remember, (int32_t Parameters))                        \
  M(METHOD, 11, 9, void, Apply, ())                                             \
  M(GET, 12, 10, bool, WillChange, (IUnknown * Composition))

class IAssembly : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60040015-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IAssembly, TAVEX_IASSEMBLY_MEMBERS)
};

class TCAssemblyLayerState : public TComAutoObject, public virtual IAssemblyLayerState {
 public:
  explicit TCAssemblyLayerState(TAssemblyLayerState* AAssemblyLayerState);
  ~TCAssemblyLayerState() override;

  // Nil once the state is gone.
  TAssemblyLayerState* AssemblyLayerState() const { return FAssemblyLayerState; }

  ComPtr<IAssembly> Assembly() override;
  int32_t LayerSeqId() override;
  bool Visible() override;
  bool Closed() override;
  int32_t Transparency() override;
  ComPtr<IClipRegion> ClipRegion() override;
  bool Projected() override;
  bool IndividualProjection() override;
  ComPtr<IProjection> Projection() override;
  // Layer must be a layer twin; anything else changes nothing.
  void Remember(IUnknown* Layer) override;
  void Apply(IUnknown* Layer) override;
  bool WillChange(IUnknown* Layer) override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  friend void UnlinkAssemblyLayerStateCom(TCAssemblyLayerState* Com);
  TAssemblyLayerState* FAssemblyLayerState;
};

class TCAssembly : public TComAutoObject, public virtual IAssembly {
 public:
  explicit TCAssembly(TAssembly* AAssembly);
  ~TCAssembly() override;

  // Nil once the assembly is gone.
  TAssembly* Assembly() const { return FAssembly; }

  QString Caption() override;
  // No undo.
  void SetCaption(const QString& Value) override;
  QString Description() override;
  void SetDescription(const QString& Value) override;
  int32_t ImageIndex() override;
  void SetImageIndex(int32_t Value) override;
  int32_t LayerStateCount() override;
  ComPtr<IAssemblyLayerState> LayerStates(int32_t Index) override;
  int32_t Parameters() override;
  ComPtr<ILayeredComposition> Composition() override;
  // The low 16 bits are the parameter set.
  void Remember(int32_t Parameters) override;
  void Apply() override;
  // False unless Composition is a layered composition's twin.
  bool WillChange(IUnknown* Composition) override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  friend void UnlinkAssemblyCom(TCAssembly* Com);
  TAssembly* FAssembly;
};

// ---------------------------------------------------------------------------
// The layered composition

// The members of IComposition, then these. DC names a painter or a paint
// device of the automation handle table.
#define TAVEX_ILAYEREDCOMPOSITION_MEMBERS(M)                                                                 \
  M(METHOD, 50, 101, void, Paint,                                                                            \
    (int32_t DC, IRect * DeviceRect, IFlatPoint * ViewOrigin, double ViewScale, double ScaleXY,              \
     double SizeFactor, bool SelectedOnly, bool PaintDeselected))                                            \
  M(GET, 51, 102, ComPtr<IFolderLayer>, Layers, ())                                                          \
  M(GET, 52, 103, ComPtr<ICompositionLayer>, AddLayerFromFile, (const QString& FileName))                    \
  M(GET, 53, 104, ComPtr<ICompositionLayer>, LayerBySeqID, (int32_t SeqID))                                  \
  M(GET, 54, 105, ComPtr<ICompositionLayer>, CreateLayer,                                                    \
    (const QString& ClassName, IUnknown* Folder, int32_t CreateVariant, bool ShowDlg, const QString& Params)) \
  M(GET, 55, 106, ComPtr<ICompositionLayer>, LayerByName, (const QString& Name))                             \
  M(GET, 56, 107, ComPtr<IProjection>, Projection, ())                                                       \
  M(GET, 57, 108, ComPtr<IAssembly>, AddAssembly, ())                                                        \
  M(METHOD, 58, 109, void, DeleteAssembly, (int32_t Index))                                                  \
  M(METHOD, 59, 110, void, MoveAssembly, (int32_t FromIndex, int32_t ToIndex))                               \
  M(GET, 60, 111, int32_t, AssemblyCount, ())                                                                \
  M(GET, 61, 112, ComPtr<IAssembly>, Assemblies, (int32_t Index))

class ILayeredComposition : public virtual IComposition {
 public:
  static constexpr TGUID IID = "{60040033-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILayeredComposition, TAVEX_ILAYEREDCOMPOSITION_MEMBERS)
};

// Made by the layered composition as its twin class. Without an active page
// the members answer their defaults.
class TCLayeredComposition : public TCComposition, public virtual ILayeredComposition {
 public:
  explicit TCLayeredComposition(TLayeredComposition* ALayeredComposition);

  // Nil once the composition is gone.
  TLayeredComposition* LayeredComposition() const;

  void Paint(int32_t DC, IRect* DeviceRect, IFlatPoint* ViewOrigin, double ViewScale, double ScaleXY,
             double SizeFactor, bool SelectedOnly, bool PaintDeselected) override;
  ComPtr<IFolderLayer> Layers() override;
  // The new layer's twin; the windows refresh their legends and content,
  // and zoom to everything when the page had no data before.
  ComPtr<ICompositionLayer> AddLayerFromFile(const QString& FileName) override;
  ComPtr<ICompositionLayer> LayerBySeqID(int32_t SeqID) override;
  // The class "T" + ClassName, made in Folder (a folder twin) or in the
  // root; an unregistered class fails.
  ComPtr<ICompositionLayer> CreateLayer(const QString& ClassName, IUnknown* Folder, int32_t CreateVariant,
                                        bool ShowDlg, const QString& Params) override;
  ComPtr<ICompositionLayer> LayerByName(const QString& Name) override;
  ComPtr<IProjection> Projection() override;
  ComPtr<IAssembly> AddAssembly() override;
  void DeleteAssembly(int32_t Index) override;
  void MoveAssembly(int32_t FromIndex, int32_t ToIndex) override;
  int32_t AssemblyCount() override;
  ComPtr<IAssembly> Assemblies(int32_t Index) override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// The layer behind a layer twin; nil for nil, for any other object and for
// a twin that lost its layer.
TCompositionLayer* CompositionLayerOfIntf(IUnknown* Intf);

// The folder's twin, made on first use and kept in the folder's Com.
ComPtr<ICompositionLayer> FolderLayerCom(TFolderLayer* Folder);

}  // namespace tavex
