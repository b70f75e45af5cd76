// signal: a multicast callback list with subscription tokens, for engine events that several
// listeners follow (finger updates, ad callbacks).
//
// Listeners may subscribe and unsubscribe from inside a callback of the same signal: a listener
// added during a dispatch is first called on the next one, a listener removed during a dispatch
// is not called again, not even later in that same dispatch. Invoking never allocates; only
// Subscribe may (the list grows). Main thread only.
//
// A listener that captures an object must unsubscribe before that object goes away; a Signal does
// not know its listeners' lifetimes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// Identifies one subscription; 0 is never handed out, so a zeroed token field means "none".
using SubscriptionToken = uint64_t;

template <class... Args>
class Signal {
public:
    using Callback = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // Adds a listener; keep the token to remove it. An empty callback is refused (returns 0).
    SubscriptionToken Subscribe(Callback callback) {
        if (!callback) return 0;
        const SubscriptionToken token = nextToken_++;
        // During a dispatch the live list must not move under the running callback.
        (depth_ > 0 ? pending_ : slots_).push_back(Slot{token, std::move(callback)});
        return token;
    }

    // Removes a listener. Returns false for an unknown or already removed token.
    bool Unsubscribe(SubscriptionToken token) {
        if (token == 0) return false;
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->token == token) {
                pending_.erase(it);
                return true;
            }
        }
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if (it->token != token) continue;
            if (depth_ > 0) {
                it->token = 0;  // swept when the outermost dispatch ends
                swept_ = true;
            } else {
                slots_.erase(it);
            }
            return true;
        }
        return false;
    }

    // Calls every listener, in the order they subscribed.
    void Invoke(Args... args) {
        ++depth_;
        const size_t count = slots_.size();
        for (size_t i = 0; i < count; ++i) {
            if (slots_[i].token != 0) slots_[i].callback(args...);
        }
        if (--depth_ == 0) Settle();
    }

    // Number of live listeners, those added during a running dispatch included.
    size_t Count() const {
        size_t live = pending_.size();
        for (const Slot& slot : slots_) live += slot.token != 0 ? 1 : 0;
        return live;
    }

    // Drops every listener (a dispatch in progress calls no further ones).
    void Clear() {
        pending_.clear();
        if (depth_ > 0) {
            for (Slot& slot : slots_) slot.token = 0;
            swept_ = true;
        } else {
            slots_.clear();
        }
    }

private:
    struct Slot {
        SubscriptionToken token;  // 0 once removed during a dispatch
        Callback callback;
    };

    void Settle() {
        if (swept_) {
            std::erase_if(slots_, [](const Slot& slot) { return slot.token == 0; });
            swept_ = false;
        }
        if (!pending_.empty()) {
            for (Slot& slot : pending_) slots_.push_back(std::move(slot));
            pending_.clear();
        }
    }

    std::vector<Slot> slots_;
    std::vector<Slot> pending_;
    SubscriptionToken nextToken_ = 1;
    int depth_ = 0;
    bool swept_ = false;
};

}  // namespace engine
