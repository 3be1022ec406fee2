#pragma once
// Browser items joined to a dataset: default items from a dataset's fields,
// a list kept in step with a dataset, the items' settings applied to the
// fields, and the value lists of pick-list and radio items.

#include <QStringList>
#include <cstdint>

#include "framework/linkeddb/browser_items.h"

namespace tavex {

class TCustomADODataSet;
class TField;

// The view a field gets by its data type.
TFieldView DefaultFieldView(const TField& Field);
// Appends an item for Field: name, capitalised display name, flags, view.
TBrowserItem* AddField(TBrowserItems& Items, const TField& Field);
// The items anew (calculated fields stay): "Основные атрибуты" and the
// visible fields, then "Дополнительные атрибуты" and the hidden ones made
// visible. Nothing without a dataset.
void MakeDefault(TBrowserItems& Items, const TCustomADODataSet* EtalonDataset);
// Items for new fields at the end; items (not separators) whose field is
// gone removed.
void UpdateItemsByDataset(TBrowserItems& Items, const TCustomADODataSet* Dataset);
// Each field takes the settings of the first item naming it.
void ApplyToDataset(const TBrowserItems& Items, TCustomADODataSet* Dataset);
// The pick list of a text item from its own items: sorted, each text once.
void GetRealListItems(const TBrowserItem& Item, QStringList& Dest);
// Captions and stored values of a list item, position by position; a value
// without a caption is its own caption.
void GetRealRadioStrings(const TBrowserItem& Item, QStringList& DestItems, QStringList& DestValues);

// The first conditional link whose condition holds for the dataset's
// current record becomes the item's current link; -1 without a dataset,
// without conditional links or when none holds.
int32_t CheckCurrentLink(TBrowserItem& Item, TCustomADODataSet* BrowserDataset);

}  // namespace tavex
