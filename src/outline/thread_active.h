// The object of a kind that the code on a thread consults while it lives:
// the one made last on that thread, so that a nested one takes over and
// gives way again when it goes. The memos of a contouring call use it to be
// found by the routines deep inside the call without being passed down.
#pragma once

template <class T> class ThreadActive {
public:
    ThreadActive(const ThreadActive&) = delete;
    ThreadActive& operator=(const ThreadActive&) = delete;
    static T* active() { return current_; }

    // While one lives, no object of the kind is consulted on its thread.
    class Off {
    public:
        Off() : saved_(current_) { current_ = nullptr; }
        ~Off() { current_ = saved_; }
        Off(const Off&) = delete;
        Off& operator=(const Off&) = delete;

    private:
        T* saved_;
    };

protected:
    ThreadActive() : outer_(current_) { current_ = static_cast<T*>(this); }
    ~ThreadActive() { current_ = outer_; }

private:
    static inline thread_local T* current_ = nullptr;
    T* outer_;
};
