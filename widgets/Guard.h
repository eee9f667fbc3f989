#pragma once

#include <QObject>

#include <functional>
#include <type_traits>
#include <utility>

// Every handler of the program runs its body inside one guard: an error that escapes the body ends
// that handler there and goes to the error report (a notice for the student, the details in the log),
// and the program goes on. No exception crosses Qt's event loop; the application object's own catch
// stays as the last resort only.
namespace guard {

// Runs `body`, reporting whatever error escapes it.
void run(const std::function<void()>& body);

namespace detail {
    template <typename F, typename R, typename... Args> auto wrap(F handler, R (F::*)(Args...) const)
    {
        return [handler = std::move(handler)](Args... args) { run([&] { handler(args...); }); };
    }
}

// `handler` (a lambda or a function object) as a slot of the same parameters that runs it guarded.
template <typename F> auto slot(F handler) { return detail::wrap(std::move(handler), &F::operator()); }

// The member function `member` of `receiver` as a guarded slot.
template <typename T, typename Class, typename R, typename... Args> auto slot(T* receiver, R (Class::*member)(Args...))
{
    return [receiver, member](Args... args) { run([&] { (receiver->*member)(args...); }); };
}

}

// QObject::connect for a handler: a lambda, or a member function of `receiver`, that runs guarded.
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Receiver* receiver, Handler handler)
{
    if constexpr (std::is_member_function_pointer_v<Handler>)
        return QObject::connect(sender, signal, receiver, guard::slot(receiver, handler));
    else
        return QObject::connect(sender, signal, receiver, guard::slot(std::move(handler)));
}
