#pragma once
// A window in which the user edits the figures of one shapefile: the vector
// editing window over a composition of that one layer, in the edit mode, with
// the modes and the selection, deletion and turning commands on a toolbar.
// Changes are written back only by the save command.

#include <QMainWindow>
#include <QString>
#include <memory>

namespace tavex {

class TVectorComposition;
class TVectorContainer;
class TVectorLayer;

class TShapeEditForm : public QMainWindow {
 public:
  // Reads the shapefile; raises with the reader's message when it cannot.
  explicit TShapeEditForm(const QString& FileName, QWidget* AParent = nullptr);
  ~TShapeEditForm() override;

  TVectorContainer* Container() const { return FContainer; }
  TVectorLayer* Layer() const { return FLayer; }
  const QString& FileName() const { return FFileName; }
  // Writes the figures back to the file.
  void Save();

 private:
  QString FFileName;
  std::unique_ptr<TVectorComposition> FComposition;
  TVectorLayer* FLayer = nullptr;           // owned by the composition
  TVectorContainer* FContainer = nullptr;  // the central widget
};

// Asks the user for a shapefile and shows a form on it (deleted when
// closed); nil when the user cancelled. A file that cannot be read is
// reported in an error box.
TShapeEditForm* ChooseAndOpenShapeEditForm();

// The form's layer gets its clipboard companion at start-up; the shutdown
// takes it back.
void StartShapeEditForms();
void StopShapeEditForms();
void RegisterShapeEditProcedures();

}  // namespace tavex
