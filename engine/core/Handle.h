// Weak handles to scene objects and components: they read as none once the object is removed.
//
// Contract: the world owns every object and component through shared pointers; a Handle keeps only
// a weak pointer. An object marked destroyed keeps its handles valid until the end of the frame,
// when it is removed; from then on every handle to it or its components reads as none.
#pragma once

#include <memory>

namespace engine {

template <class T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    explicit Handle(std::weak_ptr<T> p) : ptr_(std::move(p)) {}
    Handle(const std::shared_ptr<T>& p) : ptr_(p) {}
    // From a raw pointer to a live object or component (uses its shared owner).
    Handle(T* raw) {
        if (raw != nullptr) {
            ptr_ = raw->template SharedAs<T>();
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : ptr_(other.Weak()) {}

    T* Get() const {
        auto p = ptr_.lock();
        return p.get(); // the world keeps the object alive for the whole frame
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* raw) const { return Get() == raw; }
    void Reset() { ptr_.reset(); }
    const std::weak_ptr<T>& Weak() const { return ptr_; }

private:
    std::weak_ptr<T> ptr_;
};

} // namespace engine
