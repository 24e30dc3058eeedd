#pragma once

#include "error_hooks.h"

#include <QCoroTask>

#include <exception>
#include <utility>

namespace detail {

template <typename T>
QCoro::Task<> guarded(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        ErrorHooks::reportZoneError(std::current_exception());
    }
}

} // namespace detail

// Starts work that nobody waits for. A QCoro task that is dropped keeps running, but an exception
// it ends with would vanish with it; here it reaches the uncaught-error hook instead.
template <typename T>
void unawaited(QCoro::Task<T> task)
{
    detail::guarded(std::move(task));
}
