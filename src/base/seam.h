#pragma once

#include <atomic>

/// An interface that a lower level declares and a higher one implements. Until start-up installs an implementation,
/// calls go to a plain `Interface`, whose virtual functions are the defaults.
template <class Interface>
class Seam {
public:
    virtual ~Seam() = default;

    static Interface& current() {
        static Interface* const defaults = new Interface;
        Interface* const installed = installed_;
        return installed ? *installed : *defaults;
    }

    /// The implementation must live until the process ends or another is installed; null restores the defaults.
    static void install(Interface* implementation) { installed_ = implementation; }

private:
    static inline std::atomic<Interface*> installed_;
};
