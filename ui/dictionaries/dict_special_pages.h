#pragma once
// The pages of the dictionaries with special processing: each kind's page
// is made by a factory its area registers at start-up; the editor shows it
// for a record of that kind, fills it and has it save the record.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace tavex {

class TActiveDict;

class TDictSpecialPage {
 public:
  virtual ~TDictSpecialPage() = default;
  virtual QWidget* Widget() = 0;
  // Shows the current record (or an empty page for a new one).
  virtual void Fill(TActiveDict& Dict, bool Adding) = 0;
  // Saves the record; false when nothing was written.
  virtual bool Post(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding) = 0;
  // Any edit on the page.
  std::function<void()> OnModified;
};

using TSpecialPageFactory = std::function<std::unique_ptr<TDictSpecialPage>(QWidget* Parent)>;

void RegisterSpecialPage(int32_t DictType, TSpecialPageFactory Factory);
void UnregisterSpecialPage(int32_t DictType);
// The page of a kind; nil when none is registered.
std::unique_ptr<TDictSpecialPage> MakeSpecialPage(int32_t DictType, QWidget* Parent);

}  // namespace tavex
