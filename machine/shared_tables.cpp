/*
 * Removal and lookup scan the entries from the oldest on and stop at the first equal key, so a
 * repeated key reaches the earliest addition.
 */
#include "machine/shared_tables.h"

#include <algorithm>

namespace tessera {

void ComponentList::Remove(const std::string& key) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
    // An unknown key leaves changes_ alone, so kept snapshots stay current.
    if (it == entries_.end()) return;
    entries_.erase(it);
    ++changes_;
}

BusDevice* ComponentList::Find(const std::string& key) const {
    for (const auto& e : entries_)
        if (e.first == key) return e.second;
    return nullptr;
}

std::vector<BusDevice*> ComponentList::InOrder() const {
    std::vector<BusDevice*> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.second);
    return out;
}

}  // namespace tessera
