#pragma once
// The show routine of the cards' dialogs: the dialog made of the arguments,
// shown modally through platform/ui (so tests answer it), freed on return;
// true when it closed with OK (it stored what it edits).

#include <QDialog>
#include <utility>

#include "platform/ui/dialogs.h"

namespace tavex {

template <class TForm, class... TArgs>
bool ShowStoringDialog(TArgs&&... Args) {
  TForm form(std::forward<TArgs>(Args)...);
  return ui::ShowModal(form) == QDialog::Accepted;
}

}  // namespace tavex
