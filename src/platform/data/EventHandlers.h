#pragma once

#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kodal::data {

// The handlers of one event that must be able to stop an action or answer it (a before-event, a new-record
// event, an error event), where a Qt signal cannot: a signal cannot tell the sender that a slot refused.
//
// Each listener adds its own handler and removes only its own, by the id add() returned; nothing can
// replace or clear another listener's handler. The owner runs the handlers in the order they were added.
template <typename... Args> class EventHandlers
{
    Q_DISABLE_COPY_MOVE(EventHandlers)

public:
    using Handler = std::function<void(Args...)>;

    EventHandlers() = default;

    // Adds a handler behind those added before; returns its id for remove() (never 0).
    int add(Handler handler)
    {
        Q_ASSERT(handler);
        m_entries.push_back({++m_lastId, std::make_shared<Handler>(std::move(handler))});
        return m_lastId;
    }

    // Removes the handler with that id; an unknown id (already removed, or 0) is ignored.
    void remove(int id)
    {
        std::erase_if(m_entries, [id](const Entry &e) { return e.id == id; });
    }

    bool isEmpty() const { return m_entries.empty(); }

    // Calls the handlers in order. An exception (Abort, or a DatabaseError) stops the run: the handlers
    // behind the one that threw are not called, and the exception goes to the caller, which stops its
    // action. A handler may add or remove handlers while they run: one removed meanwhile is not called,
    // one added meanwhile is first called the next time.
    void run(Args... args) const
    {
        runUntil([] { return false; }, args...);
    }

    // Like run(), but stops before the next handler once `done` returns true (an error handler answered).
    template <typename Done> void runUntil(Done done, Args... args) const
    {
        if (m_entries.empty())
            return;
        const std::vector<Entry> snapshot = m_entries;
        for (const Entry &e : snapshot) {
            if (done())
                return;
            if (contains(e.id))
                (*e.handler)(args...);
        }
    }

private:
    struct Entry
    {
        int id;
        // Shared, so a handler that removes itself while it runs is not destroyed under its own feet.
        std::shared_ptr<Handler> handler;
    };

    bool contains(int id) const
    {
        return std::any_of(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
    }

    std::vector<Entry> m_entries;
    int m_lastId = 0;
};

} // namespace kodal::data
