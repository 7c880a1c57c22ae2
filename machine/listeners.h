#pragma once
// A list of listeners that a publisher tells of its changes, and the
// subscription that keeps a listener on the list for its own lifetime.
//
//     class PageView : public MachineListener { ... };
//     Listeners<MachineListener> listeners;
//     Subscription s = listeners.Subscribe(view);   // view hears from now on
//     listeners.Notify([](MachineListener& l) { l.MemoryWritten(0, 15, Origin::Processor); });
//     s = {};                                        // view hears no more
//
// A listener may subscribe or cancel a subscription, its own or another's,
// while it is being told: a listener that leaves is skipped from then on,
// one that joins hears the next change.
#include <cstddef>
#include <utility>
#include <vector>

namespace tessera {

// Ends its subscription when it is destroyed or assigned over.
class Subscription {
public:
    Subscription() = default;
    template <class List, class Listener>
    Subscription(List& list, Listener* listener)
        : cancel_([](void* l, void* who) { static_cast<List*>(l)->Remove(static_cast<Listener*>(who)); }),
          list_(&list),
          listener_(listener) {}
    Subscription(Subscription&& o) noexcept { *this = std::move(o); }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Cancel();
            cancel_ = std::exchange(o.cancel_, nullptr);
            list_ = std::exchange(o.list_, nullptr);
            listener_ = std::exchange(o.listener_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Cancel(); }

    void Cancel() {
        if (cancel_) cancel_(list_, listener_);
        cancel_ = nullptr;
    }

private:
    void (*cancel_)(void*, void*) = nullptr;
    void* list_ = nullptr;
    void* listener_ = nullptr;
};

template <class Listener>
class Listeners {
public:
    Listeners() = default;
    Listeners(const Listeners&) = delete;
    Listeners& operator=(const Listeners&) = delete;

    [[nodiscard]] Subscription Subscribe(Listener& listener) {
        listeners_.push_back(&listener);
        return Subscription(*this, &listener);
    }

    bool empty() const { return listeners_.empty(); }

    // Calls tell(listener) for each listener, in the order they subscribed.
    template <class Tell>
    void Notify(Tell&& tell) {
        ++notifying_;
        // By index: the list may grow while it is walked.
        for (size_t i = 0; i < listeners_.size(); ++i)
            if (Listener* l = listeners_[i]) tell(*l);
        if (--notifying_ == 0 && holes_) Compact();
    }

    void Remove(Listener* listener) {
        for (auto& l : listeners_)
            if (l == listener) {
                l = nullptr;
                holes_ = true;
                break;
            }
        if (notifying_ == 0) Compact();
    }

private:
    void Compact() {
        std::erase(listeners_, nullptr);
        holes_ = false;
    }

    std::vector<Listener*> listeners_;
    int notifying_ = 0;
    bool holes_ = false;
};

}  // namespace tessera
