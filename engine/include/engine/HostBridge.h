#pragma once
// Calls into the host application: static methods looked up by class, name and signature.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace engine {

// A host method taking one int and returning nothing.
using HostIntMethod = std::function<void(int)>;

// How methods of the host are found on a platform (JNI on Android, a registry on the desktop).
class HostBridgeBackend {
  public:
    virtual ~HostBridgeBackend() = default;

    // The static method, or an empty function when the class or method does not exist.
    virtual HostIntMethod findStaticIntMethod(const std::string& className, const std::string& methodName,
                                              const std::string& signature) = 0;
};

// The game's way to reach static methods of the host.
class HostBridge {
  public:
    // The one bridge; it starts with the registry of methods the desktop host registers.
    static HostBridge& instance();

    // Look methods up through this backend from now on; null goes back to the registry.
    void setBackend(std::unique_ptr<HostBridgeBackend> backend);

    // The static method, or an empty function when the host has no such class or method.
    HostIntMethod findStaticIntMethod(const std::string& className, const std::string& methodName,
                                      const std::string& signature);

    // Make a method of the desktop or headless host findable by class, name and signature.
    void registerStaticMethod(const std::string& className, const std::string& methodName,
                              const std::string& signature, HostIntMethod method);

    // Forget every registered method.
    void clearRegisteredMethods();

  private:
    using MethodKey = std::tuple<std::string, std::string, std::string>;

    HostBridge() = default;

    std::unique_ptr<HostBridgeBackend> backend_;
    std::map<MethodKey, HostIntMethod> registeredMethods_;
};

}  // namespace engine
