/*
 * Turns the channel's callback-style invokeMethod into an awaitable. callMethod co_awaits a
 * MethodAnswerAwaiter, which always suspends, stores the coroutine handle in a shared State and
 * sends the call. The reply callback writes the result or error into that State and resumes the
 * coroutine, and await_resume then returns the result or throws it as PlatformException.
 */
#include "channel_call.h"

#include <coroutine>
#include <memory>
#include <optional>

namespace {

// Suspends the caller until the channel answers. The answer lands in shared state so that the
// callback stays valid however the awaiting frame is torn down.
class MethodAnswerAwaiter
{
public:
    MethodAnswerAwaiter(engine::MethodChannel &channel, QString method, QVariant arguments)
        : m_channel(channel), m_method(std::move(method)), m_arguments(std::move(arguments))
    {
    }

    // The call is sent only in await_suspend, so no answer can exist yet and the awaiter always
    // suspends.
    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> waiter)
    {
        // The handle is stored before the call is sent, so the callback finds it whenever it runs.
        m_state->waiter = waiter;
        m_channel.invokeMethod(m_method, m_arguments,
                               [state = m_state](const QVariant &result, const std::optional<engine::MethodError> &error) {
                                   state->result = result;
                                   state->error = error;
                                   state->waiter.resume();
                               });
    }

    QVariant await_resume()
    {
        // The error's code, message and details pass unchanged into the exception.
        if (m_state->error)
            throw PlatformException(m_state->error->code, m_state->error->message, m_state->error->details);
        return m_state->result;
    }

private:
    struct State
    {
        std::coroutine_handle<> waiter;
        QVariant result;
        std::optional<engine::MethodError> error;
    };

    engine::MethodChannel &m_channel;
    QString m_method;
    QVariant m_arguments;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace

QCoro::Task<QVariant> callMethod(engine::MethodChannel &channel, const QString &method, const QVariant &arguments)
{
    co_return co_await MethodAnswerAwaiter(channel, method, arguments);
}
