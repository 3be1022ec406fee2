// Connection strings come from project files, the registry and the user.

#include "platform/data/connection.h"
#include "platform/data/connection_string.h"
#include "platform/system/exception.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = fuzz::Text(data, size);
  const QList<TConnectionStringItem> items = ParseADOConnectionString(text);
  for (const TConnectionStringItem& item : items) {
    TAVEX_FUZZ_CHECK(item.ValueStart >= 0 && item.ValueLength >= 0);
    TAVEX_FUZZ_CHECK(item.ValueStart + item.ValueLength <= text.size());
    // Every value read survives being written and read again.
    const QString again = ADOConnectionStringValue(QStringLiteral("K=") + QuoteADOValue(item.Value), QStringLiteral("K"));
    TAVEX_FUZZ_CHECK(again == item.Value);
  }
  if (!items.isEmpty()) ADOConnectionStringValue(text, items.last().Key);
  ADOConnectionStringHasKey(text, QStringLiteral("Password"));
  MaskConnectionStringPassword(text);
  RemoveConnectionStringPassword(text);
  try {
    DriverSettingsFor(text, QStringLiteral("user"), QStringLiteral("secret"), 15, false);
  } catch (const Exception&) {
    // An unknown provider is reported so.
  }
  return 0;
}
