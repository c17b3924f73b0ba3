// Non-atomic intrusive reference counting for the runtime's shared payloads.
//
// Runtime values never cross threads, so the counts are plain integers: a copy
// is one increment, a release one decrement, with no fences.
#pragma once

#include <cstddef>
#include <utility>

namespace ze {

// Base of every shared payload. The virtual destructor lets a holder release a
// payload whose concrete type it does not know (patterns, functions, ...).
struct RcObject {
    std::size_t rc_refs = 0;
    RcObject() = default;
    RcObject(const RcObject&) = delete;
    RcObject& operator=(const RcObject&) = delete;
    virtual ~RcObject() = default;
};

inline void rc_retain(const RcObject* p) noexcept {
    if (p) ++const_cast<RcObject*>(p)->rc_refs;
}
inline void rc_release(const RcObject* p) noexcept {
    if (p && --const_cast<RcObject*>(p)->rc_refs == 0) delete p;
}

// A shared handle to a T derived from RcObject.
template <class T>
class Rc {
public:
    Rc() noexcept = default;
    Rc(std::nullptr_t) noexcept {}
    // Takes a freshly made object (reference count 0) under shared ownership.
    explicit Rc(T* fresh) noexcept : p_(fresh) { rc_retain(p_); }
    Rc(const Rc& o) noexcept : p_(o.p_) { rc_retain(p_); }
    Rc(Rc&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    Rc(const Rc<U>& o) noexcept : p_(o.get()) { rc_retain(p_); }
    ~Rc() { rc_release(p_); }
    Rc& operator=(Rc o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    bool operator==(const Rc& o) const noexcept { return p_ == o.p_; }

private:
    T* p_ = nullptr;
};

template <class T, class... Args>
Rc<T> make_rc(Args&&... args) {
    return Rc<T>(new T(std::forward<Args>(args)...));
}

}  // namespace ze
