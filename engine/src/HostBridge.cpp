/*
 * Looks up integer-returning host methods by class name, method name and signature, either through
 * an installed backend or, without one, in a table of registered callables.
 */
#include "engine/HostBridge.h"

namespace engine {

HostBridge& HostBridge::instance() {
    // Never destroyed, so objects released late at exit still find it.
    static HostBridge* bridge = new HostBridge();
    return *bridge;
}

void HostBridge::setBackend(std::unique_ptr<HostBridgeBackend> backend) {
    backend_ = std::move(backend);
}

HostIntMethod HostBridge::findStaticIntMethod(const std::string& className, const std::string& methodName,
                                              const std::string& signature) {
    // A backend answers alone: its misses don't fall back to the table, and registered methods
    // count again only once setBackend is given null.
    if (backend_)
        return backend_->findStaticIntMethod(className, methodName, signature);
    const auto found = registeredMethods_.find(MethodKey{className, methodName, signature});
    return found == registeredMethods_.end() ? HostIntMethod() : found->second;
}

// Registering the same three strings again replaces the earlier method.
void HostBridge::registerStaticMethod(const std::string& className, const std::string& methodName,
                                      const std::string& signature, HostIntMethod method) {
    registeredMethods_.insert_or_assign(MethodKey{className, methodName, signature}, std::move(method));
}

void HostBridge::clearRegisteredMethods() {
    registeredMethods_.clear();
}

}  // namespace engine
