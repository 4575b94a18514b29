#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace engine {

// An expected failure: what went wrong, in words a log line or a player can read.
struct Error {
    std::string message;

    static Error Make(std::string text) { return Error { std::move(text) }; }
};

// A value or the reason there is none. Expected failures travel as this, never as exceptions.
template<typename T>
class [[nodiscard]] Result {
public:
    Result(T value)
        : _state(std::move(value))
    {
    }
    Result(Error error)
        : _state(std::move(error))
    {
    }

    bool IsOk() const { return std::holds_alternative<T>(_state); }
    bool IsError() const { return !IsOk(); }
    explicit operator bool() const { return IsOk(); }

    T& Value() & { return std::get<T>(_state); }
    const T& Value() const& { return std::get<T>(_state); }
    T&& Value() && { return std::get<T>(std::move(_state)); }
    T ValueOr(T fallback) const { return IsOk() ? std::get<T>(_state) : std::move(fallback); }

    const Error& GetError() const { return std::get<Error>(_state); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    T& operator*() { return Value(); }
    const T& operator*() const { return Value(); }

private:
    std::variant<T, Error> _state;
};

template<>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error)
        : _error(std::move(error))
    {
    }

    bool IsOk() const { return !_error.has_value(); }
    bool IsError() const { return _error.has_value(); }
    explicit operator bool() const { return IsOk(); }
    const Error& GetError() const { return *_error; }

private:
    std::optional<Error> _error;
};

inline Result<void> Ok() { return {}; }

} // namespace engine

// Propagates the error of an expression returning Result<T>, else yields its value.
#define TRY(expr)                                                                                                                          \
    __extension__({                                                                                                                        \
        auto _try_result = (expr);                                                                                                         \
        if (_try_result.IsError())                                                                                                         \
            return _try_result.GetError();                                                                                                 \
        std::move(_try_result).Value();                                                                                                    \
    })

#define TRY_VOID(expr)                                                                                                                     \
    do {                                                                                                                                   \
        auto _try_result = (expr);                                                                                                         \
        if (_try_result.IsError())                                                                                                         \
            return _try_result.GetError();                                                                                                 \
    } while (false)
