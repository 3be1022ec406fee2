#pragma once
// The import run of the customer's sales database: checks the source towns
// and streets against the classifier, prepares the reference rows, and
// imports each object of supply with its organisation, contract, consuming
// object, consumer, meters, works and readings, all in one transaction
// level. A second run on the same source finds its own rows again.

#include <QString>
#include <functional>
#include <vector>

#include "ui/dictionaries/customer/customer_sales_form.h"

namespace tavex {

// The customer's own data the run needs: the reserved energy sales
// organisations and their city and streets (settings, not code).
struct TReservedCompanies {
  QString Company1, Company2;  // OrgID -1 and -2
  QString City;
  QString Street12;            // the street ("ул") of the first two, house 19
  QString Street3;             // the lane ("пер") of the third, house 6
  static TReservedCompanies FromSettings();
};

struct TCustomerImportInput {
  QStringList Towns;
  std::vector<TStreetRec>* Streets = nullptr;
  std::vector<TCounterType>* CounterTypes = nullptr;
  const std::vector<TOtherGridItem>* Items = nullptr;
};

// Runs the import; true when it committed (and the success box was shown).
// On any failure everything is rolled back, the reason logged and put into
// Failure, and false returned. OnProgress is called after each step of the
// progress bar.
bool OstreliImport(const TCustomerImportInput& Input, const TReservedCompanies& Companies,
                   const std::function<void()>& OnProgress = {}, QString* Failure = nullptr);

}  // namespace tavex
