// The live (active-and-enabled) components of one kind, in scene order (by object, then by
// component), kept up to date as they are enabled and disabled so that a per-frame pass walks
// just them instead of searching the scene; and the base that lists a kind's components.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace engine {

template <class T>
class LiveList {
public:
    // Called from the component's OnComponentEnable; adding twice is harmless.
    void Add(T* item) {
        const Key key = KeyOf(*item);
        if (entries.empty() || entries.back().key < key) return entries.push_back({key, item});
        auto at = std::lower_bound(entries.begin(), entries.end(), key, Before);
        if (at != entries.end() && at->key == key) {
            if (!at->item) --dead;
            at->item = item;
            return;
        }
        entries.insert(at, {key, item});
    }
    // Called from OnComponentDisable. The slot is left empty and swept once half are empty,
    // so that a scene's unloading costs no shuffling of the rest.
    void Remove(T* item) {
        const Key key = KeyOf(*item);
        auto at = std::lower_bound(entries.begin(), entries.end(), key, Before);
        if (at == entries.end() || at->key != key || !at->item) return;
        at->item = nullptr;
        if (++dead * 2 > entries.size()) Sweep();
    }
    // Calls `f` with each live item in order. `f` must not enable or disable items of this kind.
    template <class F>
    void ForEach(F&& f) const {
        for (const Entry& e : entries) {
            if (e.item) f(*e.item);
        }
    }
    std::size_t size() const { return entries.size() - dead; }

private:
    using Key = std::pair<std::uint64_t, std::uint64_t>;
    struct Entry {
        Key key;
        T* item;
    };
    static Key KeyOf(const T& item) { return {item.gameObject()->GetInstanceID(), item.GetInstanceID()}; }
    static bool Before(const Entry& e, const Key& key) { return e.key < key; }
    void Sweep() {
        std::erase_if(entries, [](const Entry& e) { return !e.item; });
        dead = 0;
    }

    std::vector<Entry> entries;
    std::size_t dead = 0;
};

// The base of a component kind whose live members are listed: `class Light : public Listed<Light>`
// (or `Listed<T, Base>` on another base) gives `Light::Live()`, every active and enabled light in
// scene order. A kind that does more when enabled or disabled calls these overrides from its own.
template <class T, class Base = Behaviour>
class Listed : public Base {
public:
    using Base::Base;

    static const LiveList<T>& Live() { return List(); }

protected:
    void OnComponentEnable() override { List().Add(static_cast<T*>(this)); }
    void OnComponentDisable() override { List().Remove(static_cast<T*>(this)); }

private:
    static LiveList<T>& List() {
        static LiveList<T> list;
        return list;
    }
};

}  // namespace engine
