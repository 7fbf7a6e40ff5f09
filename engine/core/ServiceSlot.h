#pragma once
// Storage for the services the game calls (engine/services): one slot per interface, holding
// the installed implementation or falling back to the interface's null one. Every slot that was
// ever installed is put back to null when the engine shuts down, so no run or test inherits
// another's wiring.

#include <memory>
#include <vector>

namespace engine {

class ServiceRegistry {
public:
    // Puts every slot back to its null implementation (called by ~Engine).
    static void ResetAll();
    static void AddReset(void (*reset)());

private:
    static std::vector<void (*)()>& Resets();
};

// Interface: the abstract service; Null: its do-nothing implementation.
template <class Interface, class Null>
class ServiceSlot {
public:
    static Interface& Current() { return s_installed ? *s_installed : Fallback(); }
    static bool Installed() { return bool(s_installed); }
    // Installs `service` (none: back to the null one) and answers the one it replaced.
    static std::unique_ptr<Interface> Install(std::unique_ptr<Interface> service) {
        static const bool registered = (ServiceRegistry::AddReset([] { s_installed.reset(); }), true);
        (void)registered;
        auto old = std::move(s_installed);
        s_installed = std::move(service);
        return old;
    }

private:
    static Interface& Fallback() {
        static Null none;
        return none;
    }
    static inline std::unique_ptr<Interface> s_installed;
};

}  // namespace engine
