#pragma once

#include <QCoroTask>

#include <exception>

// What a task ended with: its exception, or none.
struct Caught
{
    std::exception_ptr error;
};

// QCoro::waitFor does not hand a task's exception back, so the exception is caught inside a
// coroutine and returned as a value.
template <typename T> QCoro::Task<Caught> catchError(QCoro::Task<T> task)
{
    try {
        co_await task;
    } catch (...) {
        co_return Caught{std::current_exception()};
    }
    co_return Caught{};
}
