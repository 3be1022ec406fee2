#pragma once
// The class factories of the consumer family (meters, supply contracts,
// tariffs): class id the interface's id with the first group plus one,
// internal, apartment.

namespace tavex {

// Registers the factories once; later calls do nothing.
void RegisterConsumersPowerClasses();

}  // namespace tavex
