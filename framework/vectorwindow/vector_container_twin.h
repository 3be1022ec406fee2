#pragma once
// The vector editing window as automation clients see it: IVectorEditContainer,
// the members of ICustomContainer followed by the window's own editing
// members, implemented by TCVectorContainer, the window's automation object.
// Once the window is gone the members do nothing and answer 0, False or nil.

#include <cstdint>

#include "framework/mapwindow/container_twin.h"
#include "framework/vectors/vector_layer_twin.h"

namespace tavex {

class TVectorContainer;

// Own members after the 131 of ICustomContainer.
#define TAVEX_IVECTOREDITCONTAINER_MEMBERS(M)                                                         \
  M(GET, 131, 201, bool, CanPaste, ())                                                                \
  M(METHOD, 132, 202, void, SelectAll, ())                                                            \
  M(METHOD, 133, 203, void, UnselectAll, ())                                                          \
  M(METHOD, 134, 204, void, InvertSelected, ())                                                       \
  M(METHOD, 135, 205, void, DeleteSelection, ())                                                      \
  M(METHOD, 136, 206, void, CutToClipboard, ())                                                       \
  M(METHOD, 137, 207, void, CopyToClipboard, ())                                                      \
  M(METHOD, 138, 208, void, PasteFromClipboard, (int32_t Mode))                                       \
  M(GET, 139, 209, bool, CanSaveBlockToFile, ())                                                      \
  M(GET, 140, 210, bool, CanLoadBlockFromFile, ())                                                    \
  M(METHOD, 141, 211, void, SaveBlockToFile, ())                                                      \
  M(METHOD, 142, 212, void, LoadBlockFromFile, ())                                                    \
  M(GET, 143, 213, ComPtr<IModelRect>, SelectionExtent, ())                                           \
  M(METHOD, 144, 214, void, FlashSelected, (bool CheckInView, int32_t FlashNumber))                   \
  M(METHOD, 145, 215, void, EditSelected, ())                                                         \
  M(METHOD, 146, 216, void, StopEdit, ())                                                             \
  M(GET, 147, 217, int32_t, EditPhase, ())                                                            \
  M(PUT, 148, 217, void, EditPhase, (int32_t Value))                                                  \
  M(GET, 149, 218, ComPtr<IFigure>, EditedFigures, (int32_t Index))                                   \
  M(GET, 150, 219, int32_t, EditedFigureCount, ())                                                    \
  M(GET, 151, 220, ComPtr<IFigure>, EditedFigure, ())                                                 \
  M(PUT, 152, 220, void, EditedFigure, (IUnknown * Value))                                            \
  M(METHOD, 153, 221, void, _Set_EditedFigure, (IUnknown * Value))                                    \
  M(GET, 154, 222, ComPtr<IVectorLayer>, EditedLayer, ())                                             \
  M(PUT, 155, 222, void, EditedLayer, (IUnknown * Value))                                             \
  M(METHOD, 156, 223, void, _Set_EditedLayer, (IUnknown * Value))                                     \
  M(GET, 157, 224, ComPtr<ICompositionLayer>, CurrentLayer, ())                                       \
  M(PUT, 158, 224, void, CurrentLayer, (IUnknown * Value))                                            \
  M(METHOD, 159, 225, void, _Set_CurrentLayer, (IUnknown * Value))                                    \
  M(GET, 160, 226, int32_t, DrawGroupIndex, ())                                                       \
  M(GET, 161, 227, int32_t, DrawItemIndex, ())                                                        \
  M(GET, 162, 228, ComPtr<IFigure>, CurrentPopupFigure, ())                                           \
  M(GET, 163, 229, ComPtr<IVectorLayer>, CurrentPopupFigureLayer, ())                                 \
  M(GET, 164, 230, ComPtr<IPoint>, CurrentPopupPoint, ())                                             \
  M(METHOD, 165, 231, bool, SwitchItem, (int32_t X, int32_t Y, int32_t State, int32_t Mode))          \
  M(METHOD, 166, 232, bool, SwitchLayerItem,                                                          \
    (IUnknown * Layer, int32_t X, int32_t Y, int32_t State, int32_t Mode, const TVariant& DefIds))    \
  M(METHOD, 167, 233, void, FormatByExample, ())                                                      \
  M(METHOD, 168, 234, void, FlashFigures,                                                             \
    (IUnknown * Layer, IUnknown * Figures, bool CheckInView, int32_t FlashNumber))                    \
  M(METHOD, 169, 235, void, FlashFigure, (IUnknown * Layer, IUnknown * Figure, bool CheckInView, int32_t FlashNumber))

class IVectorEditContainer : public virtual ICustomContainer {
 public:
  static constexpr TGUID IID = "{60040037-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IVectorEditContainer, TAVEX_IVECTOREDITCONTAINER_MEMBERS)
};

class TCVectorContainer : public TCCustomContainer, public virtual IVectorEditContainer {
 public:
  explicit TCVectorContainer(TVectorContainer* AVectorContainer);

  // Nil once the window is gone.
  TVectorContainer* VectorContainer() const;

  bool CanPaste() override;
  void SelectAll() override;
  void UnselectAll() override;
  void InvertSelected() override;
  // The edited points in the points mode, else the edited figures; no question.
  void DeleteSelection() override;
  void CutToClipboard() override;
  void CopyToClipboard() override;
  // The low byte of Mode: 0 coordinates, 1 view centre, 2 user moving.
  void PasteFromClipboard(int32_t Mode) override;
  bool CanSaveBlockToFile() override;
  bool CanLoadBlockFromFile() override;
  void SaveBlockToFile() override;
  void LoadBlockFromFile() override;
  // The flat extent, its four numbers as they stand.
  ComPtr<IModelRect> SelectionExtent() override;
  void FlashSelected(bool CheckInView, int32_t FlashNumber) override;
  void EditSelected() override;
  void StopEdit() override;
  int32_t EditPhase() override;
  void SetEditPhase(int32_t Value) override;
  // An index out of range fails.
  ComPtr<IFigure> EditedFigures(int32_t Index) override;
  int32_t EditedFigureCount() override;
  ComPtr<IFigure> EditedFigure() override;
  // Only with an edited layer, and only a figure that layer holds: any other
  // figure fails the call and leaves the edited figures as they were. Nil
  // clears them.
  void SetEditedFigure(IUnknown* Value) override;
  void _Set_EditedFigure(IUnknown* Value) override;
  ComPtr<IVectorLayer> EditedLayer() override;
  void SetEditedLayer(IUnknown* Value) override;
  void _Set_EditedLayer(IUnknown* Value) override;
  ComPtr<ICompositionLayer> CurrentLayer() override;
  // A layer twin becomes the current layer; anything else clears it.
  void SetCurrentLayer(IUnknown* Value) override;
  void _Set_CurrentLayer(IUnknown* Value) override;
  int32_t DrawGroupIndex() override;
  int32_t DrawItemIndex() override;
  ComPtr<IFigure> CurrentPopupFigure() override;
  ComPtr<IVectorLayer> CurrentPopupFigureLayer() override;
  ComPtr<IPoint> CurrentPopupPoint() override;
  // State counts from 1 here and from 0 in the window.
  bool SwitchItem(int32_t X, int32_t Y, int32_t State, int32_t Mode) override;
  // Layer: a vector layer twin the window can show, else every layer of the
  // active page is tried. DefIds: an array of integers, else no kind filter.
  bool SwitchLayerItem(IUnknown* Layer, int32_t X, int32_t Y, int32_t State, int32_t Mode,
                       const TVariant& DefIds) override;
  void FormatByExample() override;
  // Only with a vector layer twin and a collection: its items that are
  // figure twins with a figure, in order; other items are skipped.
  void FlashFigures(IUnknown* Layer, IUnknown* Figures, bool CheckInView, int32_t FlashNumber) override;
  // Only with a vector layer twin and a figure twin.
  void FlashFigure(IUnknown* Layer, IUnknown* Figure, bool CheckInView, int32_t FlashNumber) override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// The window behind Intf when Intf is a vector window's automation object;
// nil for anything else.
TVectorContainer* VectorContainerOfCom(IUnknown* Intf);

}  // namespace tavex
