#include "ui/cards/card_services.h"

#include "objects/model/object_services.h"
#include "ui/cards/card_host_window.h"

namespace tavex {

void InstallCardServices() { PowerObjectServices().ShowDataForm = &ShowCardHostWindow; }

void UninstallCardServices() { PowerObjectServices().ShowDataForm = nullptr; }

}  // namespace tavex
