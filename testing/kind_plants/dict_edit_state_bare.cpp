// The dictionary editor's state is no number: each line marked "error" must
// not compile.
#include "ui/dictionaries/dict_edit_form.h"

namespace tavex {

void Plant(TDictEditForm& Form) {
  Form.DictEditState = 2;  // error
  if (Form.DictEditState == 1) return;  // error
  const int state = Form.DictEditState;  // error
  (void)state;
}

}  // namespace tavex
