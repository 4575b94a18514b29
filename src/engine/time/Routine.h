#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// A frame-stepped routine written as a coroutine:
//
//     Routine Blink(Handle<Image> image) {
//         for (int i = 0; i < 3; ++i) { ... co_await WaitSeconds(0.2f); }
//     }
//
// It runs at once up to its first wait; the scheduler resumes it when the wait is over. A
// routine may co_await another routine, which runs to its end first. Stopping a routine (or
// disabling the component that started it) destroys its frames without resuming them.
class Routine {
public:
    enum class WaitKind { None, Frame, Seconds, RealSeconds, Until };

    struct promise_type {
        // The outermost routine carries the wait and the innermost frame to resume.
        promise_type* root = this;
        std::coroutine_handle<> leaf;
        std::coroutine_handle<> continuation;
        WaitKind wait = WaitKind::None;
        double waitUntil = 0;
        std::function<bool()> predicate;
        bool finished = false;
        bool freshWait = false; // waitUntil still relative

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept
        {
            struct Final {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept
                {
                    auto& promise = self.promise();
                    promise.finished = true;
                    if (promise.continuation) {
                        promise.root->leaf = promise.continuation;
                        return promise.continuation;
                    }
                    return std::noop_coroutine();
                }
                void await_resume() noexcept { }
            };
            return Final {};
        }
        void return_void() { }
        void unhandled_exception();
    };

    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle)
        : _handle(handle)
    {
    }
    Routine(Routine&& other) noexcept
        : _handle(std::exchange(other._handle, {}))
    {
    }
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool IsValid() const { return static_cast<bool>(_handle); }
    bool IsDone() const { return !_handle || _handle.promise().finished; }
    Handle Release() { return std::exchange(_handle, {}); }

    // Awaiting a routine runs it inside the caller.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    template<typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> caller) noexcept
    {
        auto& child = _handle.promise();
        child.root = caller.promise().root;
        child.continuation = caller;
        child.root->leaf = _handle;
        return _handle;
    }
    void await_resume() const noexcept { }

private:
    void Reset()
    {
        if (_handle)
            _handle.destroy();
        _handle = {};
    }

    Handle _handle;
};

namespace detail {
struct WaitAwaiter {
    Routine::WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> self) noexcept
    {
        auto* root = self.promise().root;
        root->wait = kind;
        root->waitUntil = seconds; // relative until the scheduler makes it absolute
        root->predicate = std::move(predicate);
        root->freshWait = true;
        root->leaf = self;
    }
    void await_resume() const noexcept { }
};
} // namespace detail

// Resumes on the next frame.
inline detail::WaitAwaiter WaitFrame() { return { Routine::WaitKind::Frame, 0, {} }; }
// Resumes on the first frame at least this many seconds of game time later.
inline detail::WaitAwaiter WaitSeconds(float seconds) { return { Routine::WaitKind::Seconds, seconds, {} }; }
// Same in unscaled time: runs on while the game is paused.
inline detail::WaitAwaiter WaitSecondsRealtime(float seconds) { return { Routine::WaitKind::RealSeconds, seconds, {} }; }
// Resumes on the first frame on which the predicate holds (checked once per frame).
inline detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) { return { Routine::WaitKind::Until, 0, std::move(predicate) }; }

} // namespace engine
