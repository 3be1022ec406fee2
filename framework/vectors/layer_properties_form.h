#pragma once
// The properties dialog of a vector layer (behind EditLayerPropertiesHook):
// caption, visibility and scale range; the renderers of each figure kind (shown, order,
// added, deleted, each one's settings in a property tree), the renderer
// asked for selected first; the info format
// with its default; the hot link of the kind; the snap options and the
// layers of the same page to snap to. Nothing reaches the layer before OK.

#include <QDialog>
#include <cstdint>
#include <map>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace tavex {

class TCompositionLayer;
class TPropertyBoolean;
class TPropertyDouble;
class TPropertyText;
class TPropertyTree;
class TRenderer;
class TVectorLayer;

class TLayerPropertiesForm : public QDialog {
 public:
  TLayerPropertiesForm(TVectorLayer* Layer, int32_t ActiveRenderer, QWidget* Parent = nullptr);

  QTabWidget* Pages;
  QLineEdit* CaptionEdit;
  QCheckBox* VisibleCheck;
  QCheckBox* ScaleCheck;  // drawn only between the two scales
  QDoubleSpinBox* MinScaleEdit;
  QDoubleSpinBox* MaxScaleEdit;
  QComboBox* KindCombo;
  QListWidget* RendererList;  // check box: shown
  QPushButton* AddButton;
  QPushButton* DeleteButton;
  QPushButton* UpButton;
  QPushButton* DownButton;
  TPropertyTree* RendererProps;  // the selected renderer's settings
  QPlainTextEdit* InfoFormatEdit;
  QPushButton* DefaultFormatButton;
  QCheckBox* HotLinkEnabled;
  QLineEdit* HotLinkAttr;
  QLineEdit* HotLinkCode;
  QLineEdit* HotLinkParameters;
  QLineEdit* HotLinkDefault;
  QPushButton* BrowserItemsButton;  // the kind's attribute table settings
  QCheckBox* SnapChecks[4];
  QListWidget* SnapLayerList;  // check box: snapped to

  // Writes what the dialog holds into the layer.
  void accept() override;

 private:
  // One renderer as the dialog holds it: an existing one or one to add.
  struct TRendererRow {
    TRenderer* Renderer = nullptr;  // nil: added in the dialog
    QString Caption;
    bool Visible = true;
    // The settings a renderer stores, as a new renderer has them.
    bool WithLegend = true;
    bool ScaleCheck = false;
    double MinScale = 1e-6;
    double MaxScale = 1e6;
    double ScaleFactor = 1.0;
  };
  void ShowKind(int32_t Kind);
  // The check boxes and the settings shown into the rows; the settings
  // tree then belongs to no row until one is shown.
  void StoreList();
  void Move(int Delta);
  void ShowProps(int Row);
  void StoreProps();

  TVectorLayer* FLayer;
  int32_t FKind = 0;
  int FPropsRow = -1;  // the row whose settings the tree shows
  struct {
    TPropertyText* Caption = nullptr;
    TPropertyBoolean* WithLegend = nullptr;
    TPropertyBoolean* ScaleCheck = nullptr;
    TPropertyDouble* MinScale = nullptr;
    TPropertyDouble* MaxScale = nullptr;
    TPropertyDouble* ScaleFactor = nullptr;
  } FProps;
  std::map<int32_t, std::vector<TRendererRow>> FRows;
};

// Shows the dialog for a vector layer; other layers are left to the hook
// that was there before.
void EditVectorLayerProperties(TCompositionLayer* Layer, int32_t ActiveRenderer);
void InstallLayerPropertiesDialog();
void UninstallLayerPropertiesDialog();

}  // namespace tavex
