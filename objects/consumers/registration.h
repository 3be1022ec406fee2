#pragma once
// The class factories of the consumer family (consumers, meters, tariffs,
// consuming objects, supply contracts): class id the interface's id with the first group plus one,
// internal, apartment.

namespace tavex {

// Registers the factories once; later calls do nothing.
void RegisterConsumersPowerClasses();

}  // namespace tavex
