#pragma once
// Browser items joined to a dataset: default items from a dataset's fields,
// a list kept in step with a dataset, the items' settings applied to the
// fields, the lookup and calculated fields the items define, and the value
// lists of pick-list and radio items, read from other datasets where the
// items name one.

#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/linkeddb/browser_items.h"

namespace tavex {

class TDataSet;
class TCustomADODataSet;
class TField;
struct TFieldDef;
class TDatabaseInterfaces;
class TLinkedDataset;

// What the value-list readers and ApplyToDataset need of the browser that
// holds a list. The browser lives in a later area, which installs the
// resolver; without one (or without a browser) a list has no browser.
struct TBrowserContext {
  TDatabaseInterfaces* Interfaces = nullptr;
  TLinkedDataset* LinkedDataset = nullptr;
  TDataSet* DataSet = nullptr;
  bool ReadOnly = false;
};
using TBrowserContextResolver = std::function<bool(const TBrowser& Browser, TBrowserContext& Context)>;
void SetBrowserContextResolver(TBrowserContextResolver Resolver);
// False when the list has no browser.
bool BrowserContextOf(const TBrowserItems& Items, TBrowserContext& Context);

// A dataset an item names by its three ids: through the document list, or
// by its id in the browser's own linked database when the item names no
// document and no database. Opened with its browser items; nil when it
// cannot be found or opened.
std::unique_ptr<TCustomADODataSet> OpenItemDataset(const TBrowserContext& Context, const TGUID& InterfaceID,
                                                   int32_t DatabaseID, int32_t DatasetID);

// The view a field gets by its kind and data type.
TFieldView DefaultFieldView(const TField& Field);
// Appends an item for Field: name, capitalised display name, flags, default
// expression, view.
TBrowserItem* AddField(TBrowserItems& Items, const TField& Field);
// Appends an item for a column definition; with a field of that name in
// Dataset its captions, default and view come from the field.
TBrowserItem* AddFieldDef(TBrowserItems& Items, const TDataSet* Dataset, const TFieldDef& FieldDef);
// The items anew (calculated fields stay): "Основные атрибуты" and the
// visible fields, then "Дополнительные атрибуты" and the hidden ones made
// visible. Nothing without a dataset.
void MakeDefault(TBrowserItems& Items, const TDataSet* EtalonDataset);
// Items for new data fields at the end; items (not separators) whose field
// is gone removed.
void UpdateItemsByDataset(TBrowserItems& Items, const TDataSet* Dataset);
// Each field takes the settings of the first item naming it: captions,
// flags, alignment, formats, ranges, masks and blob types by view. One
// item's failure leaves the others applied.
void ApplyToDataset(const TBrowserItems& Items, TDataSet* Dataset);

// Closes the dataset and gives it the lookup fields of the lookup items
// (their datasets found through Interfaces, opened and then owned by the
// dataset) and the list's calculated fields, computed by CalcFieldsHandler.
// Names already taken get "_" appended.
void CreateVirtualFields(const TBrowserItems& Items, TDataSet* ADataset, TDatabaseInterfaces* AInterfaces);
// Computes each calculated field of the current record from the expression
// its origin holds; one that fails stays null and the others go on. One
// whose expression cannot be read at all says why once: in the log and
// after its column's caption (" — не вычисляется: ..."), and is left null.
void CalcFieldsHandler(TDataSet& Dataset);

// The pick list of a text item: a field of another dataset, or its own
// items; sorted, each text once.
void GetRealListItems(const TBrowserItem& Item, QStringList& Dest);
// Captions and stored values of a list item, position by position: from its
// own lists (a value without a caption is its own caption) or from two
// fields of another dataset (captions sorted, the first value of each).
void GetRealRadioStrings(const TBrowserItem& Item, QStringList& DestItems, QStringList& DestValues);

// The first conditional link whose condition holds for the dataset's
// current record becomes the item's current link; -1 without a dataset,
// without conditional links or when none holds.
int32_t CheckCurrentLink(TBrowserItem& Item, TDataSet* BrowserDataset);

}  // namespace tavex
