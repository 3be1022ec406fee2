// A chooser group is no number, nor is a passport's chooser: each line
// marked "error" must not compile.
#include "db/types/type_codes.h"
#include "reports/special/special_frame.h"

namespace tavex {

void Plant() {
  const auto codes = ChooserGroupCodes(2003);  // error
  const TChooserTypes types = 2003;  // error
  const TPassportChoice substation{11, "", "", nullptr};  // error
  const TPassportChoice lines{2008, "", "", nullptr};  // error
  const TChooserGroup row{2004, {}};  // error
  (void)codes, (void)types, (void)substation, (void)lines, (void)row;
}

}  // namespace tavex
