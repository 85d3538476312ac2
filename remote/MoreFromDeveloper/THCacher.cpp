/*
 * Maps each cache key to one file inside the Caches folder and stores, reads or deletes a keyed
 * archive there. Every call builds its path through pathForKey, so the escaping in fileNameForKey
 * alone keeps keys apart and inside that folder.
 */
#include "remote/MoreFromDeveloper/THCacher.h"

#include "platform/foundation/ApplicationHome.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/PathUtilities.h"

namespace {

// Keys come from the lookup service's answers: every byte that could leave
// the Caches folder or name another file ("/", "..", NUL, "%" itself) is
// written as %XX, so ordinary ids keep their plain file names.
std::string fileNameForKey(const std::string& key) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // A key made only of dots would name the folder or its parent, so its dots are escaped too:
    // ".." becomes "%2E%2E", while "v1.2" keeps its dot.
    const bool onlyDots = key.find_first_not_of('.') == std::string::npos;
    std::string name;
    for (unsigned char c : key) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                           (c == '.' && !onlyDots);
        if (plain) {
            name += static_cast<char>(c);
        } else {
            // Each escape is three characters, high nibble first: "/" gives "%2F".
            name += '%';
            name += kHex[c >> 4];
            name += kHex[c & 15];
        }
    }
    // A lone "%" comes only from the empty key, since every escape carries two hex digits.
    return name.empty() ? "%" : name;
}

}  // namespace

std::string THCacher::pathForKey(const std::string& key) {
    return foundation::appendingPathComponent(foundation::ApplicationHome::caches(),
                                              fileNameForKey(key));
}

bool THCacher::storeItemsToCache(const foundation::Value& items, const std::string& key) {
    return foundation::KeyedArchiver::archiveRootObject(items, pathForKey(key));
}

std::optional<foundation::Value> THCacher::restoreItemsFromCacheWithKey(const std::string& key) {
    return foundation::KeyedArchiver::unarchiveObjectWithFile(pathForKey(key));
}

bool THCacher::removeItemsFromCacheWithKey(const std::string& key, foundation::Error* error) {
    const std::string path = pathForKey(key);
    auto& files = foundation::FileManager::defaultManager();
    // A missing file returns false before removeItem is called, so error is left untouched.
    if (!files.fileExists(path)) {
        return false;
    }
    return files.removeItem(path, error);
}
