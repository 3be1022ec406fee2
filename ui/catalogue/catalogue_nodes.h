#pragma once
// The nodes of the network catalogue's tree and of the object selector: what
// a node's image says about its kind, the node's data (an object id or a
// type code), the placeholder child that gives a node its expand button, the
// order of siblings, and paths of node data from the top level down that the
// windows keep per user.

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

#include "db/types/type_library.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace tavex::catalogue {

// Images of the shared small image list that tell node kinds apart.
constexpr int32_t kImageEmptyWindow = 42;      // window icon of an empty catalogue
constexpr int32_t kImageOutOfTree = 205;       // "Объекты вне дерева"
constexpr int32_t kImageAddButton = 290;
constexpr int32_t kImageFolderClosed = 476;    // type folder, also "Линии"
constexpr int32_t kImageFolderOpen = 477;
constexpr int32_t kImageNoObject = 1200;       // the selector's "<нет>"
constexpr int32_t kImageNet = 2369;            // type 1000
constexpr int32_t kImageTrashCan = 2382;       // type 13
constexpr int32_t kImageSubStation = 2380;     // type 11
constexpr int32_t kImageStorage = 2381;        // type 12
constexpr int32_t kImageLineSegment = 2399;    // type 30
constexpr int32_t kImageDispatch = 2419;       // type 50
constexpr int32_t kImageCell = 2424;           // type 55

constexpr PowerObjectTypesConstants kTrashCanType = potTrashCan;
constexpr PowerObjectTypesConstants kNetType = potPowerNet;
constexpr PowerObjectTypesConstants kConsumerType = potConsumer;

inline const QString kPlaceholderText = QStringLiteral("-");

bool IsFolderImage(int32_t Image);  // 205, 476, 477
bool IsTypeFolderImage(int32_t Image);  // 476, 477

// A ">>>"/"<<<" line of the windows, written only with debug tracing on.
void Trace(const QString& Text);

// A node's data: an object id (-1 for a new object), a type code for a
// folder, 0 for the placeholder and the untyped folders.
int32_t NodeData(const QTreeWidgetItem* Node);
void SetNodeData(QTreeWidgetItem* Node, int32_t Value);
// A node for an object of a level, not yet in the tree, that keeps its data
// and pictures without an allocation per value (a net's level has 10^5).
QTreeWidgetItem* NewObjectNode();
// 1 for an object bound to a map figure.
// The overlay of a node whose object is not stored yet (greyed, with the hint).
inline constexpr int32_t kUnsavedOverlay = -2;
inline const QString kUnsavedHint = QStringLiteral("Объект не записан в базу данных: нажмите \"Записать\"");
int32_t NodeOverlay(const QTreeWidgetItem* Node);
void SetNodeOverlay(QTreeWidgetItem* Node, int32_t Value);
// The image is the node's kind (also its selected image).
int32_t NodeImage(const QTreeWidgetItem* Node);
void SetNodeImage(QTreeWidgetItem* Node, int32_t Image);

// A child "-" without image: its parent shows an expand button.
QTreeWidgetItem* AddPlaceholder(QTreeWidgetItem* Parent);
bool IsPlaceholder(const QTreeWidgetItem* Node);

// Siblings' order: objects by their order number (the state index),
// folders after them, the trash can last. With InvertedSort folders are
// ordered among networks by number. Negative when Node1 goes first.
int CompareNodes(const QTreeWidgetItem* Node1, const QTreeWidgetItem* Node2, bool InvertedSort);
// Sorts every level of the tree with CompareNodes; equal nodes keep their order.
void SortTree(QTreeWidget* Tree, bool InvertedSort);
// The same for the children of one node and the levels below them.
void SortNode(QTreeWidget* Tree, QTreeWidgetItem* Node, bool InvertedSort);

// The data of the node and its ancestors, the top level first.
QList<int32_t> NodePath(const QTreeWidgetItem* Node);
// Walks the nodes in their order with a position into Path: a node whose
// data is the path's item is selected at the last item, else expanded
// (Expand builds its children right after it) and the walk goes on with
// the next item. The node selected, null when the path did not lead to one.
QTreeWidgetItem* RestoreNodePath(QTreeWidget* Tree, const QList<int32_t>& Path,
                                 const std::function<void(QTreeWidgetItem*)>& Expand);
// A kept path as text ("12,5," or "12;5;"); a text that is not such a list
// is logged under Where and read as no path.
QList<int32_t> ReadNodePath(const QString& Text, QChar Separator, const QString& Where);
QString WriteNodePath(const QList<int32_t>& Path, QChar Separator);

// The registry section where the windows keep their tree positions.
QString TreePositionKey();
QString TreePositionSection();

}  // namespace tavex::catalogue
