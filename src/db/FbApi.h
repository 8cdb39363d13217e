#pragma once

// Internal to the database layer: the Firebird client interfaces and the small helpers around them.
#include <firebird/Interface.h>

#include "db/DbError.h"

#include <QString>

namespace fb {

// The master interface; the first call points the engine's lock files to the user's own folder.
Firebird::IMaster* master();
Firebird::IUtil* util();

// Turns a Firebird status into a DbError carrying the engine's message and codes.
[[noreturn]] void raise(const Firebird::IStatus* status, const QString& context = QString());

// A status wrapper that throws Firebird::FbException; catch it with FB_TRY / FB_CATCH.
class Status : public Firebird::ThrowStatusWrapper
{
public:
    Status() : Firebird::ThrowStatusWrapper(master()->getStatus()) {}
    ~Status() { dispose(); }
};

// Reference-counted interfaces are released, disposable ones (builders) disposed.
template <class T> auto drop(T* p, int) -> decltype(p->release(), void())
{
    p->release();
}
template <class T> void drop(T* p, long)
{
    p->dispose();
}

// Owns one reference of a Firebird interface. Interfaces that a successful commit, rollback, detach,
// close or free have already released are let go with forget().
template <class T> class Ref
{
public:
    Ref() = default;
    explicit Ref(T* p) : m_p(p) {}
    ~Ref() { reset(); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref(Ref&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    Ref& operator=(Ref&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_p = other.m_p;
            other.m_p = nullptr;
        }
        return *this;
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    void reset(T* p = nullptr)
    {
        if (m_p)
            drop(m_p, 0);
        m_p = p;
    }
    T* forget()
    {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }

private:
    T* m_p = nullptr;
};

} // namespace fb

// Runs Firebird calls and turns their exceptions into DbError.
#define FB_TRY try {
#define FB_CATCH(context)                                                                                    \
    }                                                                                                        \
    catch (const Firebird::FbException& fbError)                                                             \
    {                                                                                                        \
        fb::raise(fbError.getStatus(), context);                                                             \
    }
