#pragma once
// The layer set-up dialog: which kinds of network objects the figures of each
// layer of the active map stand for. Changes go to the active map settings at
// once; OK writes them to the map, any other close reads the map back.

#include <QComboBox>
#include <QDialog>

#include "platform/host/interfaces.h"
#include "plugin/core/interfaces.h"

class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace tavex {

class TStorage;

// Layer images of the layer list (the kind of each layer).
enum : int32_t {
  kLayerImagePoints = 1300,
  kLayerImagePolygons = 1301,
  kLayerImageLines = 1302,
  kLayerImageLinked = 1303,
  kLayerImageThreeGeometry = 1308,
};

// The image of a layer for the list: linked, three-geometry, then a vector
// layer by its shape file's shape type; -1 when none applies.
int32_t LayerKindImage(host::ILayer* Layer);

// The layer list widens its drop-down to the widest caption.
class TLayerSelector : public QComboBox {
 public:
  using QComboBox::QComboBox;
  // The width the drop-down opens with.
  int PopupWidth() const;
  void showPopup() override;
};

class TSetLayersForm : public QDialog {
 public:
  explicit TSetLayersForm(QWidget* parent = nullptr);
  ~TSetLayersForm() override;

  // The state the handlers work on.
  IPowerInfoSystem* PIS = nullptr;
  ComPtr<IMapSettings> AMS;
  ComPtr<host::IMap> Map;

  QTabWidget* PageControl = nullptr;
  TLayerSelector* LayerSelector = nullptr;
  QTreeWidget* FeatureList = nullptr;
  QListWidget* ObjectsList = nullptr;
  QCheckBox* IsDesignedLayerBox = nullptr;
  QPushButton* OpenBtn = nullptr;
  QPushButton* SaveBtn = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QSplitter* Splitter = nullptr;
  QWidget* Panel2 = nullptr;

  // Filling, in the order the opening runs them.
  void FillLayers(int32_t SeqID);
  void FillObjectTypes();

  // The handlers (public: the tests drive them as the controls do).
  void LayerSelectorChange();
  void FeatureListChange();
  void ObjectsListClick();
  void IsDesignedLayerBoxClick();
  void OpenBtnClick();
  void SaveBtnClick();

  // The chosen layer's sequence number and image; -1 when none is chosen.
  int32_t ChosenSeqID() const;
  int32_t ChosenImage() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void AddLayer(const ComPtr<host::ILayer>& Layer, int32_t SeqID);
  QTreeWidgetItem* AddFeatureNode(QTreeWidgetItem* Parent, const QString& Caption, int32_t Data, int32_t Image);
  ComPtr<ILayerSetting> ChosenSetting() const;
  bool ObjectsListActive() const;
  void OfferAutomaticSetup(host::ILayer* Layer);
  void RestoreState();
  void SaveState();

  TStorage* FStorage = nullptr;
  QString FOpenFileName;
  QString FSaveFileName;
  bool FFilling = false;
};

// Shows the dialog for the active map with the layer of SeqID preselected
// (none when no layer has it); nothing without an information system.
void ShowSetLayersForm(IPowerInfoSystem* PIS, int32_t SeqID);

}  // namespace tavex
