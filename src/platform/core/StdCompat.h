// The few C++20 library parts the oldest standard library we build with (the browser build's
// libc++ 13) lacks: the coroutine library, bit casts and float parsing.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
#else
// libc++ 13 has the coroutine library only under std::experimental, which clang 14 takes with a
// deprecation warning; the compiler's builtins give the few standard parts the engine uses.
namespace std {

template <class R, class... Args>
struct coroutine_traits {
    using promise_type = typename R::promise_type;
};

template <class Promise = void>
struct coroutine_handle;

template <>
struct coroutine_handle<void> {
    constexpr coroutine_handle() noexcept = default;
    constexpr coroutine_handle(nullptr_t) noexcept {}
    static coroutine_handle from_address(void* address) noexcept {
        coroutine_handle h;
        h.frame = address;
        return h;
    }
    constexpr void* address() const noexcept { return frame; }
    constexpr explicit operator bool() const noexcept { return frame != nullptr; }
    bool done() const { return __builtin_coro_done(frame); }
    void resume() const { __builtin_coro_resume(frame); }
    void operator()() const { resume(); }
    void destroy() const { __builtin_coro_destroy(frame); }

protected:
    void* frame = nullptr;
};

template <class Promise>
struct coroutine_handle : coroutine_handle<> {
    constexpr coroutine_handle() noexcept = default;
    constexpr coroutine_handle(nullptr_t) noexcept {}
    static coroutine_handle from_promise(Promise& promise) noexcept {
        coroutine_handle h;
        h.frame = __builtin_coro_promise(&promise, alignof(Promise), true);
        return h;
    }
    static coroutine_handle from_address(void* address) noexcept {
        coroutine_handle h;
        h.frame = address;
        return h;
    }
    Promise& promise() const { return *static_cast<Promise*>(__builtin_coro_promise(frame, alignof(Promise), false)); }
};

struct suspend_always {
    constexpr bool await_ready() const noexcept { return false; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

struct suspend_never {
    constexpr bool await_ready() const noexcept { return true; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

}  // namespace std
#endif

namespace engine {

template <class To, class From>
To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                  std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
namespace detail {
// std::from_chars for a float in the general format, by strtof/strtod on a terminated copy.
// What from_chars refuses and strto* takes (blanks, '+', a hex prefix) is refused first.
template <class T>
std::from_chars_result FloatFromChars(const char* first, const char* last, T& out) {
    const char* digits = first != last && *first == '-' ? first + 1 : first;
    if (digits == last || *digits == '+' || *digits == ' ' || (*digits >= '\t' && *digits <= '\r'))
        return {first, std::errc::invalid_argument};
    std::string text(first, last);
    if (last - digits > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        text.resize(static_cast<size_t>(digits - first) + 1);  // just the "0", as from_chars reads it
    char* end = nullptr;
    errno = 0;
    T value = std::is_same_v<T, float> ? static_cast<T>(std::strtof(text.c_str(), &end))
                                       : static_cast<T>(std::strtod(text.c_str(), &end));
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    // Like from_chars, a tiny value that still has a subnormal form is a value, not an error.
    if (errno == ERANGE && (value == 0 || std::isinf(value))) return {ptr, std::errc::result_out_of_range};
    out = value;
    return {ptr, std::errc()};
}
}  // namespace detail
#endif

// std::from_chars, floats included on every library.
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& out) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
    if constexpr (std::is_floating_point_v<T>) return detail::FloatFromChars(first, last, out);
    else return std::from_chars(first, last, out);
#else
    return std::from_chars(first, last, out);
#endif
}

}  // namespace engine
