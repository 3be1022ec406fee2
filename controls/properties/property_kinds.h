#pragma once
// Every property kind, for the factories and for callers that use many kinds.
#include "controls/properties/property.h"
#include "controls/properties/text_kinds.h"
#include "controls/properties/flag_kinds.h"
#include "controls/properties/point_kinds.h"
#include "controls/properties/combo_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/file_kinds.h"
