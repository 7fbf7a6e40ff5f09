/*
 * Keeps the reset functions in a list built on first use and runs them in the order added.
 */
#include "engine/core/ServiceSlot.h"

namespace engine {

std::vector<void (*)()>& ServiceRegistry::Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}

void ServiceRegistry::AddReset(void (*reset)()) {
    Resets().push_back(reset);
}

void ServiceRegistry::ResetAll() {
    for (auto reset : Resets()) reset();
}

}  // namespace engine
