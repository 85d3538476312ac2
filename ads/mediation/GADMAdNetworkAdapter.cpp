/*
 * Finds, once per process, the names of the registered classes that adopt the adapter protocol,
 * and answers per-class questions against the class registry. The cached result lives in one
 * process-wide record guarded by a mutex, and a process-state reset clears it so the next call
 * scans the registry again.
 */
#include "ads/mediation/GADMAdNetworkAdapter.h"

#include <mutex>

#include "ads/mediation/GADMAdNetworkAdapterClass.h"
#include "ads/mediation/MediationClasses.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/ProcessState.h"

namespace {

// The adapter names as first computed in this process.
struct AdapterNames {
    std::mutex mutex;
    bool computed = false;
    std::optional<std::set<std::string>> names;
};

// Built on first use and registered with the process state, whose reset hook takes the same mutex
// as readers, marks the cache uncomputed and drops the names.
AdapterNames& adapterNames() {
    static AdapterNames* const shared =
        foundation::ProcessState::withReset(new AdapterNames(), [](AdapterNames& kept) {
            std::lock_guard lock(kept.mutex);
            kept.computed = false;
            kept.names.reset();
        });
    return *shared;
}

// Registers the mediation classes first so the scan sees them; an empty result becomes nullopt.
std::optional<std::set<std::string>> computeAdapterNames() {
    mediation::registerMediationClasses();
    foundation::ClassRegistry& registry = foundation::ClassRegistry::shared();
    std::set<std::string> names;
    for (const std::string& name : registry.classNames()) {
        if (registry.conformsTo(name, GADMAdNetworkAdapter::kProtocolName)) {
            names.insert(name);
        }
    }
    if (names.empty()) {
        return std::nullopt;
    }
    return names;
}

}  // namespace

std::optional<std::set<std::string>> GADMAdNetworkAdapter::availableAdapterNames() {
    AdapterNames& kept = adapterNames();
    std::lock_guard lock(kept.mutex);
    // The computed flag, not the names, records that the scan ran, so a nullopt result is cached
    // too.
    if (!kept.computed) {
        kept.names = computeAdapterNames();
        kept.computed = true;
    }
    return kept.names;
}

bool GADMAdNetworkAdapter::classIsAdapterClass(const std::string& className) {
    return foundation::ClassRegistry::shared().conformsTo(className, kProtocolName);
}

bool GADMAdNetworkAdapter::classImplementsCurrentAdapterAPI(const std::string& className) {
    return GADMAdNetworkAdapterClass::classNamed(className) != nullptr;
}
