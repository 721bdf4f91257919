#pragma once

namespace KVNS {

/// Gives T one process-wide instance, made on first use from any thread. It is never destroyed, since pool threads
/// may still be using it while the process exits. T's constructor must not ask for T's instance.
template <class T>
class Singleton {
public:
    static T* instance() {
        static T* const object = new T;
        return object;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    ~Singleton() = default;
};

} // namespace KVNS
