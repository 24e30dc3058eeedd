#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <utility>

// Runs a task to its end in a nested event loop and returns its value or rethrows its exception.
// QCoro::waitFor alone never returns when the task throws: its helper coroutine ends before it
// can stop the loop.
namespace detail {

template <typename T>
struct Outcome
{
    std::optional<T> value;
    std::exception_ptr error;
};

struct VoidOutcome
{
    std::exception_ptr error;
};

template <typename T>
QCoro::Task<Outcome<T>> captured(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        outcome.value = co_await task;
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

inline QCoro::Task<VoidOutcome> capturedVoid(QCoro::Task<> task)
{
    VoidOutcome outcome;
    try {
        co_await task;
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

} // namespace detail

template <typename T>
T awaitTask(QCoro::Task<T> &&task)
{
    detail::Outcome<T> outcome = QCoro::waitFor(detail::captured(std::move(task)));
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    return std::move(*outcome.value);
}

inline void awaitTask(QCoro::Task<> &&task)
{
    const detail::VoidOutcome outcome = QCoro::waitFor(detail::capturedVoid(std::move(task)));
    if (outcome.error)
        std::rethrow_exception(outcome.error);
}

template <typename T>
T awaitTask(QCoro::Task<T> &task)
{
    return awaitTask(std::move(task));
}
