// services/event_params: the typed parameter set sent with analytics and crash-service events.
//
// Entries are text, whole numbers or doubles, added by key and kept in the order they were first
// added (the event log writes them in that order). Adding a key again replaces its value in place.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class EventParams {
public:
    using Value = std::variant<std::string, int64_t, double>;
    struct Entry {
        std::string key;
        Value value;
    };

    EventParams() = default;

    // Adds (or replaces) a text entry.
    EventParams& Add(std::string_view key, std::string_view text) {
        return Set(key, Value{std::string(text)});
    }
    // Adds (or replaces) a whole-number entry; bool counts as 0 or 1.
    template <std::integral T>
    EventParams& Add(std::string_view key, T value) {
        return Set(key, Value{static_cast<int64_t>(value)});
    }
    // Adds (or replaces) a double entry (floats are widened).
    template <std::floating_point T>
    EventParams& Add(std::string_view key, T value) {
        return Set(key, Value{static_cast<double>(value)});
    }

    const std::vector<Entry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    // The value under key, or nullptr.
    const Value* Find(std::string_view key) const {
        for (const Entry& e : entries_) {
            if (e.key == key) return &e.value;
        }
        return nullptr;
    }

private:
    EventParams& Set(std::string_view key, Value value) {
        for (Entry& e : entries_) {
            if (e.key == key) {
                e.value = std::move(value);
                return *this;
            }
        }
        entries_.push_back(Entry{std::string(key), std::move(value)});
        return *this;
    }

    std::vector<Entry> entries_;
};

}  // namespace engine
