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
    explicit Handle(std::weak_ptr<T> p) : ptr_(std::move(p)), raw_(ptr_.lock().get()) {}
    Handle(const std::shared_ptr<T>& p) : ptr_(p), raw_(p.get()) {}
    // From a raw pointer to a live object or component (uses its shared owner).
    Handle(T* raw) {
        if (raw != nullptr) {
            std::shared_ptr<T> owner = raw->template SharedAs<T>();
            ptr_ = owner;
            raw_ = owner.get();
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other)
        : ptr_(other.Weak()), raw_(other.Get()) {}

    // The pointer is kept beside the weak one and handed out while the weak one has not expired:
    // the same answer as locking it, without changing the reference count twice per look-up (the
    // world keeps the object alive for the whole frame).
    T* Get() const { return ptr_.expired() ? nullptr : raw_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* raw) const { return Get() == raw; }
    void Reset() {
        ptr_.reset();
        raw_ = nullptr;
    }
    const std::weak_ptr<T>& Weak() const { return ptr_; }

private:
    std::weak_ptr<T> ptr_;
    T* raw_ = nullptr; // what ptr_ points at
};

} // namespace engine
