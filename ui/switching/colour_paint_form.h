#pragma once
// The colouring dialog "Раскраска схемы": which colour each label of a map
// colouring gets (feeders, voltage classes, service organisations), the
// colour of unconnected or unknown parts, storing the colours with the map,
// and the renderers that turn the labels of attribute layers into colours.

#include <QDialog>
#include <QStringList>
#include <functional>

#include "objects/typelib/interfaces.h"
#include "platform/host/interfaces.h"
#include "ui/switching/colour_tables.h"
#include "ui/switching/network_graph.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace tavex {

class TPropertyTree;
class TColorSelector;

enum TColorerDlgType { cdtFeederColor, cdtUnomColor, cdtUserColor };

class TColorPaintForm : public QDialog {
  Q_OBJECT
 public:
  explicit TColorPaintForm(QWidget* Parent = nullptr);
  ~TColorPaintForm() override;

  bool FNoChangeColor = false;
  TColorerDlgType FColorerDlgType = cdtFeederColor;
  ComPtr<host::IGraph> FGraph;
  ComPtr<host::IMapEditor> FEditor;
  IPowerInfoSystem* PIS = nullptr;
  // The traced feeders' names (feeder mode).
  TFeederNames FeederNames;
  // The palette chosen under the palette button: a colour scale, -1 for none.
  std::function<int32_t(QWidget* Button)> ChoosePalette;

  TPropertyTree* PropListColors;
  QGroupBox* GroupBoxFeederColors;
  QPushButton *ButtonUp, *ButtonDown, *ButtonDefaultColors, *ButtonRandom, *SaveButton, *RefreshUsersButton;
  QGroupBox* UnconnectedGroup;
  QCheckBox* CheckBoxNoColorChange;
  TColorSelector* ColorSelectorUnConnected;
  QCheckBox* Source2Base;
  QLabel *Label1, *Label2;
  QPushButton *ButtonOk, *ButtonCancel;

  void ShowUColors();
  // False when no feeder was traced (the message was shown).
  bool ShowFeederColors();
  // The organisation mode: rows from "UserColors" (or the map, by
  // RefreshUsersButtonClick), the unknown colour from "UserNoLinkColor".
  void ShowUserColors();
  void RefreshUsersButtonClick();
  TColor ColorSelectorUnConnectedColor() const;
  void SetDefaultUColors();
  void SetDefaultFeedersColors();
  void MakeShapeRenderers();
  void MakeUnomShapeRenderers();

  void ButtonUpClick();
  void ButtonDownClick();
  void ButtonDefaultColorsClick();
  void ButtonRandomClick();
  void CheckBoxNoColorChangeClick();
  void ColorSelectorUnConnectedChange();
  void PropListColorsChange();
  void SaveButtonClick();

  // The rows: their count, names and colours, and the current row (-1: none).
  int32_t RowCount() const;
  QString RowName(int32_t Index) const;
  TColor RowColor(int32_t Index) const;
  void SetRowColor(int32_t Index, TColor Color);
  int32_t CurrentRow() const;
  void SetCurrentRow(int32_t Index);

 private:
  void FillRows(const QStringList& Names, const TColorTable& Table);
  void FillRows(const QStringList& Names, const QList<TColor>& Colors);
  host::IPropertyCollection* MapProperties();
  ComPtr<host::IPropertyCollection> FMapProperties;
};

// The voltage dialog: the table loaded, shown when the information system
// asks for it; the "Unom" renderers made also when it is cancelled. True
// unless cancelled.
bool ShowUnomColorDialog(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor);
// The feeder dialog over a traced graph and its feeder names; on OK (or
// when not shown) the "Фидеры" renderers are made. UpdateConsumers: the
// box "Обновить привязки потребителей в базе" was ticked.
bool ShowFeederColorDialog(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, host::IGraph* Graph,
                           const TFeederNames& Names, bool ShowDialog, bool& UpdateConsumers);

// The renderer named Name (kind 1) on every attribute layer whose setting
// does not take substations: class i for label i (legend, colour entry i),
// class 0 for the rest, field "_COLOR"; other renderers switched off.
void MakeLabelRenderers(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, const QString& Name,
                        const QStringList& Legends, const TColorTable& Table, const QString& NoLabelLegend);
// The same on one attribute layer (nothing for a layer taking substations).
void MakeLayerRenderer(ILayerSetting* Setting, host::IFeatureLayer* Layer, const QString& Name,
                       const QStringList& Legends, const TColorTable& Table, const QString& NoLabelLegend);

}  // namespace tavex
