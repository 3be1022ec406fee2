#pragma once
// What the host does with the map shown in the framework's window besides
// showing it: the library's pictures on its commands, the map exported to a
// picture or drawing file, and printing.

#include <QIcon>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace tavex {
class TCustomContainer;
}

namespace tavex::host {

// The picture of an image index of the plug-in's commands; no icon for a
// negative index.
QIcon HostImageIcon(int index);
// Shows the picture of an image index on an action and keeps the index in
// its "imageIndex" property (what a walk over the window's commands reads).
void SetActionImage(QAction* Action, int index);

enum class TMapExportFormat { Png, Dxf, Svg, Pdf, Emf, Wmf };

// The file dialog's filter and the file suffix of a format.
QString MapExportFilter(TMapExportFormat Format);
QString MapExportSuffix(TMapExportFormat Format);

// Writes the visible part of the map as the window shows it: PNG a picture
// of the window's size; EMF, WMF, SVG and PDF the map drawn anew on a
// metafile, an SVG picture or a PDF page of the window's size; DXF the
// metafile turned into a drawing in map coordinates. Exception when it
// cannot be written. Drawn under the export's limits of work: the text
// returned says what was left out (empty when nothing was). A long export
// shows its progress; cancelled there, it writes nothing and says so.
QString ExportMapView(TCustomContainer& Window, TMapExportFormat Format, const QString& FileName);

// Asks for the file (platform file dialog) and writes it; the user is told
// what failed. False when cancelled or failed.
bool ExportMapViewAsked(TCustomContainer& Window, TMapExportFormat Format, const QString& MapName);

// The print dialog on the composition's printer, then the visible part of
// the map printed on it, a long print with its progress. False when the
// dialog is cancelled.
bool PrintMapView(TCustomContainer& Window, const QString& Title, QWidget* Parent);

// "Экспорт карты" and "Печать карты..." items for a menu; Window answers the
// map window at the time of the click (null when the map is not shown in
// the framework's window: the items are then disabled).
void AddMapOutputCommands(QMenu* Menu, TCustomContainer* Window, const QString& MapName, QWidget* Parent);

}  // namespace tavex::host
