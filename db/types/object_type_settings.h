#pragma once
// Object-type settings: which types may hang under which, where the upward
// walk to the top of a branch stops, and which children are shown as
// folders. Read from "Справочник_типов_объектов" and
// "Характеристики_типов_объектов" each time the main connection comes up
// (the information system's data-module host calls LoadObjectTypeSettings).
//
// Each load builds a new set of settings. A setting handed out is shared: it
// keeps the whole set it belongs to alive, so a caller holding one from an
// earlier load may still read it and walk its owners and children.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "db/types/type_codes.h"
#include "db/types/type_library.h"

namespace tavex {

class TInternalObjectTypeSetting {
 public:
  explicit TInternalObjectTypeSetting(PowerObjectTypesConstants Type) : FType(Type) {}
  TInternalObjectTypeSetting(const TInternalObjectTypeSetting&) = delete;
  TInternalObjectTypeSetting& operator=(const TInternalObjectTypeSetting&) = delete;

  PowerObjectTypesConstants ObjectType() const { return FType; }
  const QString& ObjectTypeName() const { return FName; }
  const QString& ObjectClassName() const { return FClassName; }
  const QString& ObjectFolderName() const { return FFolderName; }

  int OwnerTypeCount() const { return int(FOwnerTypes.size()); }
  int ChildTypeCount() const { return int(FChildrenTypes.size()); }
  // Indexed readers; an index outside the count raises Exception. The
  // settings they give live as long as this one.
  const TInternalObjectTypeSetting* GetOwnerType(int Index) const;
  const TInternalObjectTypeSetting* GetChildType(int Index) const;
  bool GetChildAsFolder(int Index) const;
  bool GetCanCreateChild(int Index) const;

  bool SupportsChild(PowerObjectTypesConstants ObjectType) const;
  bool SupportsParent(PowerObjectTypesConstants ObjectType) const;
  bool HasTopParent(PowerObjectTypesConstants ObjectType) const;
  // The first child entry of that type, -1 when none; it also indexes the
  // folder and create flags.
  int GetChildIndexByTypeID(PowerObjectTypesConstants ObjectType) const;

 private:
  friend class TObjectTypeSettingsBuilder;

  PowerObjectTypesConstants FType;
  QString FName;
  QString FClassName;
  QString FFolderName;
  std::vector<const TInternalObjectTypeSetting*> FOwnerTypes;
  std::vector<const TInternalObjectTypeSetting*> FTopOwnerTypes;
  // Folder children first, each kind in table order; the two flag lists
  // run parallel to the child list.
  std::vector<const TInternalObjectTypeSetting*> FChildrenTypes;
  std::vector<bool> FChildAsFolder;
  std::vector<bool> FCanCreateChild;
};

using TObjectTypeSettingPtr = std::shared_ptr<const TInternalObjectTypeSetting>;

// The setting of a type code from the current list, null when there is none
// (a negative code never matches). While the list is empty it first asks for
// the main connection (TryConnectDatabase), whose set-up loads the list.
TObjectTypeSettingPtr GetObjectTypeSetting(PowerObjectTypesConstants ObjectType);

// Rebuilds the list from the database through the data module's connection
// query. Never raises: a failure is logged and the list keeps what was read.
// Without a data module nothing happens.
void LoadObjectTypeSettings();

// Empties the list (module shutdown).
void ClearObjectTypeSettings();

// The current list in table order (ascending type code).
std::vector<TObjectTypeSettingPtr> GetObjectTypeSettings();

// The codes of the list's line types, and of all its types, in list order.
std::vector<PowerObjectTypesConstants> GetLineObjectTypes();
std::vector<PowerObjectTypesConstants> GetAllObjectTypes();

// The codes of Types that Setting does not take as children, in order; all
// of them when there is no setting.
std::vector<PowerObjectTypesConstants> ExcludeChildTypes(const std::vector<PowerObjectTypesConstants>& Types,
                                                         const TInternalObjectTypeSetting* Setting);

// The codes a chooser offers: every type of the list but the trash can for
// the group of all types, a group's fixed list, the one kind itself.
std::vector<PowerObjectTypesConstants> ObjectTypeGroupCodes(TChooserTypes Types);

}  // namespace tavex
