#pragma once
// The progress window for the length of one exchange, closed on every way out.

#include <QString>

#include "platform/ui/dialogs.h"
#include "ui/inventory/exchange/progress_form.h"

namespace tavex::xml_exchange {

class TProgressScope {
 public:
  TProgressScope(TProgress* Progress, const QString& Caption, const QString& Text, const QString& Status, int Max,
                 int Icon)
      : FProgress(Progress) {
    if (FProgress) FProgress->BeginProgress(Caption, Text, Status, Max, Icon, 0);
  }
  ~TProgressScope() { End(); }
  TProgressScope(const TProgressScope&) = delete;
  TProgressScope& operator=(const TProgressScope&) = delete;

  void End() {
    if (FProgress) FProgress->EndProgress();
    FProgress = nullptr;
  }
  bool Broken() const { return FProgress && FProgress->BreakFlag(); }
  // A question while the window is up: the window stays on top of the
  // others, so it steps aside until the answer is given.
  int Ask(const QString& Text, ui::TMsgDlgButtons Buttons) {
    int answer = 0;
    Aside([&] { answer = ui::MessageDlg(Text, ui::mtConfirmation, Buttons); });
    return answer;
  }
  template <typename F>
  void Aside(F&& Body) {
    const bool shown = FProgress && FProgress->isVisible();
    if (shown) FProgress->hide();
    struct TBack {
      TProgress* Progress;
      ~TBack() {
        if (Progress) Progress->show();
      }
    } back{shown ? FProgress : nullptr};
    Body();
  }
  void Step(int Position, const QString& Status) {
    if (FProgress) {
      FProgress->SetPosition(Position);
      FProgress->SetStatus(Status);
    }
    ui::ProcessMessages();
  }

 private:
  TProgress* FProgress;
};

}  // namespace tavex::xml_exchange
