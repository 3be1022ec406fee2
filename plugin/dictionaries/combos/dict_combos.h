#pragma once
// Dictionary-bound input fields: filling combo boxes, tree edits, complex
// edits and tree selectors from the reference tables, reading the chosen key
// back, selecting a stored key again, and the small dictionary button that
// opens the dictionary editor and refills the field.
//
// Conventions of the fields (shared by every card and form):
// - key 0 means none; the none item is "<не задано>" with key 0; a stored key
//   missing from the list shows as "<не из списка>";
// - a combo item's key is its item data (Qt::UserRole), an integer;
// - the dictionary number a field was filled from is the field's "Tag"
//   (FieldTag / SetFieldTag);
// - the complex edit's drop-down keys run beside its ComboItems
//   (ComplexEditItemKeys);
// - a tree node's key is its node data (kNodeDataRole);
// - a combo's OnChange is its activated signal: a pick of the user. Selecting
//   in code does not send it, so the selectors send it themselves for
//   TComboEdit and TComboEditEx.
// Filters and orders are SQL fragments written in code; no caller passes text
// a user typed. Texts a selector searches for are compared in memory.
// Everything here runs on the user-interface thread over the main connection.

#include <QString>
#include <QStringList>
#include <cstdint>

class QComboBox;
class QObject;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavex {

class TCustomComplexEdit;
class TCustomTreeSelector;
class TTreeEdit;

extern const QString kDictNoneText;       // "<не задано>"
extern const QString kDictNotInListText;  // "<не из списка>"

// Image indexes of the nodes FillTree makes (in the form's image list).
constexpr int kDictGroupImage = 476;
constexpr int kDictValueImage = 409;
// The role of a combo item's image index (the extended combo's pictures).
constexpr int kComboImageRole = 0x0100 + 1;  // Qt::UserRole + 1

// The field's Tag (0 when never set).
int32_t FieldTag(const QObject* Field);
void SetFieldTag(QObject* Field, int32_t Value);

// The keys of a complex edit's drop-down items, in the order of ComboItems.
QList<int32_t> ComplexEditItemKeys(const TCustomComplexEdit* Edit);
void SetComplexEditItemKeys(TCustomComplexEdit* Edit, const QList<int32_t>& Keys);

// Whether the combo keeps its items sorted (set by FillCombo when no order
// is given; items added later go to their place, the none item stays first).
bool ComboSorted(const QComboBox* Combo);
// Adds an item with its key where it belongs; its index.
int AddComboItem(QComboBox* Combo, const QString& Text, int32_t Key);

// --- Fillers (each empties the field first)
void FillCombo(QComboBox* Combo, const QString& TableName, const QString& KeyField, const QString& DescFields,
               const QString& Filter = QString(), const QString& Order = QString());
void FillComboByDict(QComboBox* Combo, int32_t DictType, const QString& Filter = QString(),
                     const QString& Order = QString());
void FillTreeCombo(TTreeEdit* Edit, const QString& TableName, const QString& KeyField, const QString& DescFields,
                   const QString& Filter = QString(), const QString& Order = QString());
void FillTreeComboByDict(TTreeEdit* Edit, int32_t DictType, const QString& Filter = QString(),
                         const QString& Order = QString());
// One tree level per description column (";"-separated); consecutive rows
// with the same values make one node. A group whose text is the row's own
// last column (a grade that is its own family) is not made: the row stands
// in its place.
void FillTree(QTreeWidget* Tree, const QString& TableName, const QString& KeyField, const QString& DescFields,
              const QString& Filter = QString(), const QString& Order = QString());
// The SELECT of FillTree (before the object-table rewrite).
QString BuildTreeSelect(const QString& TableName, const QString& KeyField, const QString& HiddenField,
                        const QStringList& DescFields, const QString& Filter, const QString& Order);
void FillComplexEditByDict(TCustomComplexEdit* Edit, int32_t DictType, const QString& Filter = QString(),
                           const QString& Sort = QString());
void FillRelayTypesCombo(QComboBox* Combo, int32_t DefenceTypeID);
void FillPhasesCombo(QComboBox* Combo);
void FillHouseKindCombo(QComboBox* Combo);
void FillStreetsCombo(QComboBox* Combo, int32_t LocalityID);
void FillWindingSchemeCombo(QComboBox* Combo, bool IsAuto, bool IsSinglePhase);
// The whole locality classifier into the edit's popup tree, read in one
// statement.
void InitLocalitiesTreeEdit(TTreeEdit* Edit);

// --- Readers
int32_t GetComboValueID(const QComboBox* Combo);
int32_t GetTreeComboValueID(const TTreeEdit* Edit);
int32_t GetEditTag(const TCustomComplexEdit* Edit);
int32_t GetTreeSelectorValueID(const TCustomTreeSelector* Selector);

// --- Selectors
bool SelectComboValue(QComboBox* Combo, int32_t Key, const QString& Text = QString(), bool NoLookup = false);
bool SelectTreeComboValue(TTreeEdit* Edit, int32_t Key, const QString& Text = QString());
bool SelectComplexEditItemByID(TCustomComplexEdit* Edit, int32_t Key);
void SelectTreeSelectorValue(TCustomTreeSelector* Selector, int32_t Key);

// --- Dictionary buttons (the dictionary editor of the services table)
void EditTableAndRefillCombo(QComboBox* Combo, int32_t DictType, const QString& TableName, const QString& KeyField,
                             const QString& DescFields, const QString& Filter = QString(),
                             const QString& Order = QString());
void EditTableAndRefillTreeCombo(TTreeEdit* Edit, int32_t DictType, const QString& TableName, const QString& KeyField,
                                 const QString& DescFields, const QString& Filter = QString(),
                                 const QString& Order = QString());
void EditDictAndRefillCombo(QComboBox* Combo, const QString& Filter = QString(), const QString& Order = QString());
void EditDictAndRefillTreeCombo(TTreeEdit* Edit, const QString& Filter = QString(), const QString& Order = QString());

// Shared handlers of the fields.
class TCustomEventHandlers {
 public:
  // A drop-down pick of a complex edit: the item's text and its key as Tag.
  static void ComplexEditComboSelected(TCustomComplexEdit* Sender, int Index);
  static void LocalitiesEditNodeSelecting(QObject* Sender, QTreeWidgetItem* Node, bool& AllowSelection);
};

}  // namespace tavex
