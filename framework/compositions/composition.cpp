#include "framework/compositions/composition.h"

#include "platform/automation/dispatch.h"

namespace tavex {

ComPtr<IDispatch> ICompositionContainer::GetCom() { return {}; }

}  // namespace tavex
