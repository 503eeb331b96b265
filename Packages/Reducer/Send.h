#pragma once

#include <functional>
#include <utility>

namespace Reducer {

// The handle a run effect sends its actions through. Once the effect is cancelled, or its store is
// gone, sending delivers nothing.
template <class Action>
class Send {
public:
    explicit Send(std::function<void(Action)> deliver)
        : m_deliver(std::move(deliver)) {}

    void operator()(Action action) const { m_deliver(std::move(action)); }

private:
    std::function<void(Action)> m_deliver;
};

} // namespace Reducer
