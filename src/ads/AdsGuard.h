// The ad manager's guards around network calls, and its binding of handlers to itself.
#pragma once

#include <exception>
#include <functional>

#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace ads_guard {

// Runs `call`, dropping any failure it raises: the networks' failures never reach the caller.
template <class Call>
void Quietly(Call&& call) {
    try {
        call();
    } catch (const std::exception&) {
    }
}

// Runs `call`, writing the text of any failure it raises to the log.
template <class Call>
void Logged(Call&& call) {
    try {
        call();
    } catch (const std::exception& failure) {
        engine::Log::Write(failure.what());
    }
}

// `handler` on `owner` as an event handler that does nothing once the owner is destroyed.
template <class Owner, class... Args>
std::function<void(Args...)> Bind(Owner* owner, void (Owner::*handler)(Args...)) {
    return [self = engine::Ref<Owner>(owner), handler](Args... args) {
        if (self) (self.Get()->*handler)(args...);
    };
}

}  // namespace ads_guard
