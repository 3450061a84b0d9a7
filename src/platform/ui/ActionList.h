// Lists of actions that UI events fire: calls wired on scene objects (a target object, the name
// of the operation, the call itself) followed by listeners added at run time.
//
//   button->onClick.AddCall(gameManager, "Home", [gm = gameManager.Get()] { gm->Home(); });
//   ListenerId id = slider->onValueChanged.AddListener([](float v) { ... });
//
// Invoke runs the wired calls in order (skipping those whose target has been destroyed), then
// the listeners in the order added. Changes made by a call during Invoke take effect from the
// next Invoke; the list itself may be destroyed by a call without harm.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

using ListenerId = std::uint64_t;

template <class... Args>
class ActionEvent {
public:
    using Call = std::function<void(Args...)>;

    // As a component's field, the wired calls' targets count among the component's own handles.
    ActionEvent() { detail::NoteSlot(this, &VisitTargets); }
    ActionEvent(const ActionEvent& o) : wired(o.wired), listeners(o.listeners), lastId(o.lastId) {
        detail::NoteSlot(this, &VisitTargets);
    }
    ActionEvent(ActionEvent&& o) noexcept
        : wired(std::move(o.wired)), listeners(std::move(o.listeners)), lastId(o.lastId) {
        detail::NoteSlot(this, &VisitTargets);
    }
    ActionEvent& operator=(const ActionEvent&) = default;
    ActionEvent& operator=(ActionEvent&&) noexcept = default;
    ~ActionEvent() = default;

    // Adds a wired call on `target` (which may be empty for a call on no object). `operation`
    // names it in dumps. The target's destruction disables the call.
    void AddCall(Ref<Object> target, std::string operation, Call call) {
        const bool hasTarget = target.Get() != nullptr;
        wired.push_back(Wired{std::move(target), hasTarget, std::move(operation),
                              std::make_shared<Call>(std::move(call))});
    }
    int callCount() const { return static_cast<int>(wired.size()); }

    // Adds a run-time listener; the id removes it again.
    ListenerId AddListener(Call listener) {
        listeners.push_back(Listener{++lastId, std::make_shared<Call>(std::move(listener))});
        return lastId;
    }
    // Returns false when no listener has that id.
    bool RemoveListener(ListenerId id) {
        return std::erase_if(listeners, [id](const Listener& l) { return l.id == id; }) > 0;
    }
    // Removes the run-time listeners; wired calls stay.
    void RemoveAllListeners() { listeners.clear(); }
    int listenerCount() const { return static_cast<int>(listeners.size()); }

    void Invoke(Args... args) const {
        std::vector<std::shared_ptr<Call>> due;
        due.reserve(wired.size() + listeners.size());
        for (const Wired& w : wired) {
            if (!w.hadTarget || w.target) due.push_back(w.call);
        }
        for (const Listener& l : listeners) due.push_back(l.call);
        for (const std::shared_ptr<Call>& call : due) {
            if (*call) (*call)(args...);
        }
    }

    // One line per wired call, "Target.Operation" (or ".Operation" for a call on no object),
    // with " (destroyed)" when its target is gone; then "+N listeners" if there are any.
    std::vector<std::string> Describe() const {
        std::vector<std::string> lines;
        for (const Wired& w : wired) {
            std::string target = w.target.Get() ? w.target->name() : std::string();
            std::string line = target + "." + w.operation;
            if (w.hadTarget && !w.target) line += " (destroyed)";
            lines.push_back(std::move(line));
        }
        if (!listeners.empty()) lines.push_back("+" + std::to_string(listeners.size()) + " listeners");
        return lines;
    }

private:
    static void VisitTargets(void* at, detail::HandleVisitor& visitor) {
        for (Wired& w : static_cast<ActionEvent*>(at)->wired) Ref<Object>::VisitAt(&w.target, visitor);
    }

    struct Wired {
        Ref<Object> target;
        bool hadTarget;
        std::string operation;
        std::shared_ptr<Call> call;
    };
    struct Listener {
        ListenerId id;
        std::shared_ptr<Call> call;
    };
    std::vector<Wired> wired;
    std::vector<Listener> listeners;
    ListenerId lastId = 0;
};

// The action list invoked without arguments (a button's click, a screen's wired actions).
using ActionList = ActionEvent<>;

}  // namespace engine
