#pragma once
// The choosers of the line element cards (support, span, rope): the line or
// line section holding the element, and a picked support or rope, kept in
// the Tag of their edit boxes.

#include <QString>
#include <cstdint>
#include <functional>

#include "db/types/type_library.h"
#include "platform/automation/unknown.h"

class QWidget;

namespace tavex {

class IPowerObject;

// The object of that id in the element's information system; null for an
// id below 1 or one that names no object.
ComPtr<IPowerObject> ElementObject(IPowerObject* Element, int32_t Id);

// The chooser over line sections and lines of the class UnomID ("Выберите
// объект"). An id below 1 or the one shown changes nothing; an id that names
// no object shows "<нет>" with the Tag -1. True when the box changed.
bool ChooseLinePlace(QWidget* Box, IPowerObject* Element, int32_t UnomID);

// The information system's picker of objects of Type, opened at Element's
// owner (else Element): -1 (cancelled), or 0
// while the box holds an object, changes nothing; otherwise the box takes
// the id and, when it names an object, its name. True when the box changed.
bool PickLineObject(QWidget* Box, IPowerObject* Element, PowerObjectTypesConstants Type, const QString& Title);

// The name of the dispatch line Lookup gives for a stored element; empty
// when there is none or the lookup fails (logged under Card).
QString DispatchLineName(IPowerObject* Element, const std::function<ComPtr<IPowerObject>()>& Lookup,
                         const char* Card);

}  // namespace tavex
