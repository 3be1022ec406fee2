/*
 * One registry serves the whole process, built on first call.
 */
#include "objects/model/object_services.h"

namespace tavex {

TPowerObjectServices& PowerObjectServices() {
  static TPowerObjectServices services;
  return services;
}

}  // namespace tavex
