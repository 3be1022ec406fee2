/*
 * Loads the object types and the relations between them from two database tables into a
 * TObjectTypeSettingList, and answers questions about them from memory. LoadObjectTypeSettings
 * fills a new list, types before relations because a relation is made by finding both of its ends,
 * and then puts it in place of gSettings. Settings are given out as shared pointers that own the
 * whole list, so a reload or a clear does not pull them from under their holders.
 * GetObjectTypeSetting is the one reader that may start a connection, and with it a load; the
 * others report whatever gSettings holds at that moment.
 */
#include "db/types/object_type_settings.h"

#include <algorithm>
#include <unordered_map>

#include "core/log/log.h"
#include "db/module/identifiers.h"
#include "db/module/work_module.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_codes.h"
#include "db/types/voltage_classes.h"
#include "platform/system/exception.h"

namespace tavex {

namespace {

const QString kLoadName = QStringLiteral("Считывание настроек типов объектов");

// One load's settings. Settings point at each other only within their own
// list, so the list lives as long as any setting of it is held.
struct TObjectTypeSettingList {
  // Each setting is allocated on its own, so its address stays the same when the vector grows.
  // ByType and the owner and child lists inside the settings keep plain pointers that rely on
  // this.
  std::vector<std::unique_ptr<TInternalObjectTypeSetting>> Items;
  std::unordered_map<PowerObjectTypesConstants, TInternalObjectTypeSetting*> ByType;  // first of each code

  TInternalObjectTypeSetting* Find(PowerObjectTypesConstants Type) const {
    const auto it = ByType.find(Type);
    return it == ByType.end() ? nullptr : it->second;
  }
};

// Null before the first load and after ClearObjectTypeSettings; a load that finds no rows leaves
// an empty list instead. GetObjectTypeSetting treats both as not loaded yet.
std::shared_ptr<TObjectTypeSettingList> gSettings;

// Uses the aliasing constructor of shared_ptr: the result points at one setting but counts as a
// reference to the whole list, which is what keeps the setting's owners and children alive too.
TObjectTypeSettingPtr Share(const std::shared_ptr<TObjectTypeSettingList>& List,
                            const TInternalObjectTypeSetting* Setting) {
  return TObjectTypeSettingPtr(List, Setting);
}

// The sign is tested before the cast, as -1 cast to size_t would become a huge number. With four
// items, 0 to 3 pass and 4 raises.
template <typename T>
const T& At(const std::vector<T>& Items, int Index) {
  if (Index < 0 || size_t(Index) >= Items.size())
    throw Exception(QStringLiteral("Индекс списка вне допустимого диапазона (%1)").arg(Index));
  return Items[size_t(Index)];
}

bool HoldsType(const std::vector<const TInternalObjectTypeSetting*>& Items, PowerObjectTypesConstants ObjectType) {
  return std::any_of(Items.begin(), Items.end(),
                     [ObjectType](const TInternalObjectTypeSetting* s) { return s->ObjectType() == ObjectType; });
}

}  // namespace

// Fills the settings of a list while it is being loaded.
class TObjectTypeSettingsBuilder {
 public:
  static void SetTexts(TInternalObjectTypeSetting& Setting, const QString& Name, const QString& ClassName,
                       const QString& FolderName) {
    Setting.FName = Name;
    Setting.FClassName = ClassName;
    Setting.FFolderName = FolderName;
  }

  // Works in one direction only: the owner's child list and the child's FOwnerTypes stay as they
  // are, so the relation shows in HasTopParent but not in SupportsParent, SupportsChild or the
  // indexed readers.
  static void AddTopOwner(TInternalObjectTypeSetting& Setting, const TInternalObjectTypeSetting& Owner) {
    Setting.FTopOwnerTypes.push_back(&Owner);
  }

  // Folder children go before the first ordinary child, so the list is the
  // folder children in table order followed by the others in table order.
  static void AddChild(TInternalObjectTypeSetting& Parent, TInternalObjectTypeSetting& Child, bool AsFolder,
                       bool CanCreate) {
    // Room first, so that the three lists never differ in length.
    Parent.FChildrenTypes.reserve(Parent.FChildrenTypes.size() + 1);
    Parent.FChildAsFolder.reserve(Parent.FChildAsFolder.size() + 1);
    Parent.FCanCreateChild.reserve(Parent.FCanCreateChild.size() + 1);
    Child.FOwnerTypes.reserve(Child.FOwnerTypes.size() + 1);

    size_t position = Parent.FChildrenTypes.size();
    if (AsFolder) {
      // The flags are a run of true followed by a run of false, so the first false marks the end
      // of the folder children. With {true, false} a new folder child goes to position 1 and gives
      // {true, true, false}; without an ordinary child yet, find returns the end and the child is
      // appended.
      const auto firstOrdinary = std::find(Parent.FChildAsFolder.begin(), Parent.FChildAsFolder.end(), false);
      position = size_t(firstOrdinary - Parent.FChildAsFolder.begin());
    }
    // The same position is used in all three lists, because a child's index is also the index of
    // its two flags.
    Parent.FChildrenTypes.insert(Parent.FChildrenTypes.begin() + position, &Child);
    Parent.FChildAsFolder.insert(Parent.FChildAsFolder.begin() + position, AsFolder);
    Parent.FCanCreateChild.insert(Parent.FCanCreateChild.begin() + position, CanCreate);
    Child.FOwnerTypes.push_back(&Parent);
  }
};

const TInternalObjectTypeSetting* TInternalObjectTypeSetting::GetOwnerType(int Index) const {
  return At(FOwnerTypes, Index);
}

const TInternalObjectTypeSetting* TInternalObjectTypeSetting::GetChildType(int Index) const {
  return At(FChildrenTypes, Index);
}

// The child list stands in for the bounds check because At returns a reference, and a const
// vector<bool> yields its elements as temporary values. The lists have equal length, so an index
// valid for one is valid for the other.
bool TInternalObjectTypeSetting::GetChildAsFolder(int Index) const {
  (void)At(FChildrenTypes, Index);
  return FChildAsFolder[size_t(Index)];
}

bool TInternalObjectTypeSetting::GetCanCreateChild(int Index) const {
  (void)At(FChildrenTypes, Index);
  return FCanCreateChild[size_t(Index)];
}

// Compares direct children only; a type further down the branch is not found.
bool TInternalObjectTypeSetting::SupportsChild(PowerObjectTypesConstants ObjectType) const {
  return HoldsType(FChildrenTypes, ObjectType);
}

bool TInternalObjectTypeSetting::SupportsParent(PowerObjectTypesConstants ObjectType) const {
  return HoldsType(FOwnerTypes, ObjectType);
}

bool TInternalObjectTypeSetting::HasTopParent(PowerObjectTypesConstants ObjectType) const {
  return HoldsType(FTopOwnerTypes, ObjectType);
}

// If a type is related both as a folder and as an ordinary child, the folder entry is found, since
// folder entries stand first.
int TInternalObjectTypeSetting::GetChildIndexByTypeID(PowerObjectTypesConstants ObjectType) const {
  for (size_t i = 0; i < FChildrenTypes.size(); ++i)
    if (FChildrenTypes[i]->ObjectType() == ObjectType) return int(i);
  return -1;
}

namespace {

void ReadTypes(TADOQuery& Query, TObjectTypeSettingList& List) {
  Query.Close();
  Query.SetSQL(QStringLiteral("SELECT * FROM ") +
               RewriteObjectTableIdents(QStringLiteral("Справочник_типов_объектов")) +
               QStringLiteral(" ORDER BY Код_типа_объекта"));
  Query.Open();
  List.Items.reserve(size_t(Query.RecordCount()));
  // The fields are looked up once before the loop and read the current row on each pass.
  TField& type = Query.FieldByName(QStringLiteral("Код_типа_объекта"));
  TField& name = Query.FieldByName(QStringLiteral("Описание"));
  TField& folder = Query.FieldByName(QStringLiteral("Имя_папки"));
  TField& className = Query.FieldByName(QStringLiteral("Класс_объекта"));
  for (Query.First(); !Query.Eof(); Query.Next()) {
    const PowerObjectTypesConstants code = RowObjectKind(type.AsInteger());
    auto setting = std::make_unique<TInternalObjectTypeSetting>(code);
    TObjectTypeSettingsBuilder::SetTexts(*setting, name.AsString(), className.AsString(), folder.AsString());
    TInternalObjectTypeSetting* added = List.Items.emplace_back(std::move(setting)).get();
    // try_emplace leaves an existing entry alone. A further row with the same code still stands in
    // Items and in the listings, but Find does not reach it, so relations go to the first.
    List.ByType.try_emplace(code, added);  // lookups take the first
  }
}

// Needs the list already filled by ReadTypes, since both ends of a row are looked up in it.
void ReadRelations(TADOQuery& Query, TObjectTypeSettingList& List) {
  Query.Close();
  // Within one owner type the rows come in child code order, so the child
  // lists do not depend on how the server happens to store the rows.
  Query.SetSQL(
      QStringLiteral("SELECT * FROM Характеристики_типов_объектов ORDER BY Код_типа_объекта, Код_типа_подобъекта"));
  Query.Open();
  TField& parentType = Query.FieldByName(QStringLiteral("Код_типа_объекта"));
  TField& childType = Query.FieldByName(QStringLiteral("Код_типа_подобъекта"));
  // FindField gives null for a missing column, hence the pointer tests in the loop. Without this
  // column every child is an ordinary one.
  TField* asFolder = Query.FindField(QStringLiteral("Представлять_папкой"));
  // Older databases lack the last two columns: no top-level rows, and new
  // children allowed everywhere.
  TField* canCreate = Query.FindField(QStringLiteral("Разрешать_новые_подобъекты"));
  TField* topLevel = Query.FindField(QStringLiteral("Верхний_уровень"));
  for (Query.First(); !Query.Eof(); Query.Next()) {
    const int32_t parentCode = parentType.AsInteger();
    const int32_t childCode = childType.AsInteger();
    const bool top = topLevel && topLevel->AsBoolean();
    const bool folder = asFolder && asFolder->AsBoolean();
    const bool create = !canCreate || canCreate->AsBoolean();
    TInternalObjectTypeSetting* parent = List.Find(RowObjectKind(parentCode));
    TInternalObjectTypeSetting* child = List.Find(RowObjectKind(childCode));
    // The message ends with the code that was not found; when both are unknown it names the
    // parent's.
    if (!parent || !child) {
      // A relation to a type the type table does not know is not half made.
      LogMessage(kLoadName + QStringLiteral(": пропущена связь типов %1 - %2%3, тип %4 не найден в "
                                            "Справочник_типов_объектов")
                                 .arg(parentCode)
                                 .arg(childCode)
                                 .arg(top ? QStringLiteral(" (верхний уровень)") : QString())
                                 .arg(parent ? childCode : parentCode),
                 lpMain);
      continue;
    }
    if (top)
      TObjectTypeSettingsBuilder::AddTopOwner(*child, *parent);
    else
      TObjectTypeSettingsBuilder::AddChild(*parent, *child, folder, create);
  }
}

}  // namespace

void LoadObjectTypeSettings() {
  LogMessage(QStringLiteral(">>>") + kLoadName, lpMain);
  // The start line is already logged here, so without a data module the log shows ">>>" with no
  // matching "<<<", and the former list stays in place.
  if (!DBWorkModule) return;
  TADOQuery& query = *DBWorkModule->ConnectionQuery();
  // Filled locally, so gSettings keeps the former list until the reading is over.
  auto list = std::make_shared<TObjectTypeSettingList>();
  try {
    // A failure here skips the relations as well; a failure in the relations leaves the types with
    // the links made so far.
    ReadTypes(query, *list);
    ReadRelations(query, *list);
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("Исключение: ") + e.Message(), lpMain);
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("Исключение: ") + QString::fromUtf8(e.what()), lpMain);
  }
  query.Close();
  // What was read stays, also after a failure halfway.
  gSettings = std::move(list);
  LogMessage(QStringLiteral("<<<") + kLoadName, lpMain);
}

void ClearObjectTypeSettings() { gSettings.reset(); }

TObjectTypeSettingPtr GetObjectTypeSetting(PowerObjectTypesConstants ObjectType) {
  // Answered before the connection is considered, so a negative code never causes a connect.
  if (ObjectKindNumber(ObjectType) < 0) return nullptr;
  if (!gSettings || gSettings->Items.empty()) TryConnectDatabase();
  // Taken after the connection attempt, because the load replaces gSettings. It is still null if
  // no load has run.
  const std::shared_ptr<TObjectTypeSettingList> list = gSettings;
  if (!list) return nullptr;
  const TInternalObjectTypeSetting* setting = list->Find(ObjectType);
  return setting ? Share(list, setting) : nullptr;
}

std::vector<TObjectTypeSettingPtr> GetObjectTypeSettings() {
  std::vector<TObjectTypeSettingPtr> result;
  const std::shared_ptr<TObjectTypeSettingList> list = gSettings;
  if (!list) return result;
  result.reserve(list->Items.size());
  for (const auto& s : list->Items) result.push_back(Share(list, s.get()));
  return result;
}

std::vector<PowerObjectTypesConstants> GetLineObjectTypes() {
  std::vector<PowerObjectTypesConstants> result;
  if (gSettings)
    for (const auto& s : gSettings->Items)
      if (IsLineObjectType(s->ObjectType())) result.push_back(s->ObjectType());
  return result;
}

std::vector<PowerObjectTypesConstants> GetAllObjectTypes() {
  std::vector<PowerObjectTypesConstants> result;
  if (gSettings)
    for (const auto& s : gSettings->Items) result.push_back(s->ObjectType());
  return result;
}

// Keeps repeated codes as well as the order of Types.
std::vector<PowerObjectTypesConstants> ExcludeChildTypes(const std::vector<PowerObjectTypesConstants>& Types,
                                                         const TInternalObjectTypeSetting* Setting) {
  std::vector<PowerObjectTypesConstants> result;
  for (PowerObjectTypesConstants type : Types)
    if (!Setting || !Setting->SupportsChild(type)) result.push_back(type);
  return result;
}

std::vector<PowerObjectTypesConstants> ObjectTypeGroupCodes(TChooserTypes Types) {
  const std::optional<TChooserGroupCode> group = Types.Group();
  // Without a group the chooser is taken to hold a single kind, and Kind() is dereferenced without
  // a test.
  if (!group) return {*Types.Kind()};
  if (*group == cgAllTypes) {
    // Depends on the loaded list and is empty before a load, while the other groups come from
    // fixed tables. The erase works on this copy, so the list itself keeps the trash can.
    std::vector<PowerObjectTypesConstants> result = GetAllObjectTypes();
    std::erase(result, potTrashCan);
    return result;
  }
  const std::span<const PowerObjectTypesConstants> codes = ChooserGroupCodes(*group);
  return {codes.begin(), codes.end()};
}

}  // namespace tavex
