#pragma once
// The look of owner-drawn controls: themed (the Qt style in use) or classic
// edges drawn by hand. Every owner-drawn control reads this switch, so tests
// can check both looks.

namespace tavex {

bool UseVisualStyles();
void SetUseVisualStyles(bool Value);

}  // namespace tavex
