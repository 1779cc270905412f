#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>

namespace tolvane::test {

// Runs the event loop until `task` completes and returns its value; rethrows its error.
// (QCoro::waitFor never returns when the task throws.) Fails after `limit` so that a test
// never hangs.
template<typename T>
T awaitTask(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    auto wrapper = [](QCoro::Task<T> inner, auto &value, std::exception_ptr &error, bool &done,
                      QEventLoop &loop) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(inner);
                value = true;
            } else {
                value = co_await std::move(inner);
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = wrapper(std::move(task), value, error, done, loop);
    if (!done) {
        QTimer::singleShot(limit, &loop, [&loop] { loop.exit(1); });
        loop.exec();
    }
    if (error)
        std::rethrow_exception(error);
    if (!done)
        throw std::runtime_error("task did not complete in time");
    if constexpr (!std::is_void_v<T>)
        return std::move(*value);
}

} // namespace tolvane::test
