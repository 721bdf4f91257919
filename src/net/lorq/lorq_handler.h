#pragma once

#include "net/lorq/codec.h"
#include "net/lorq/handler_table.h"

namespace Lorq {

/// The base of every push interface. Once registered it must live as long as the process. Pushes arrive on the
/// dispatcher's two threads, so not always in order.
class LorqHandler {
public:
    virtual ~LorqHandler() = default;

protected:
    explicit LorqHandler(std::string service) : service_(std::move(service)) {}

    /// Has pushes of that method call `operation`, whose parameters are the push's fields. One that cannot be read
    /// is dropped. False when the method has a handler already.
    template <class Interface, class... Parameters>
    bool on(const char* method, int required, void (Interface::*operation)(Parameters...)) {
        return add(method, [this, required, operation](const HandlerNode& push) {
            std::tuple<std::remove_cvref_t<Parameters>...> values;
            try {
                Unpacker in(push.body);
                if constexpr (sizeof...(Parameters) > 0)
                    std::apply([&](auto&... fields) { readFields(in, required, fields...); }, values);
                else
                    static_cast<void>(required);
            } catch (PACKRETCODE) {
                return kBadPush;
            }
            std::apply([&](auto&... fields) { (static_cast<Interface*>(this)->*operation)(fields...); }, values);
            return kOk;
        });
    }

    /// Has pushes of that method read as the record R, whose field list gives the push's fields and how many of them
    /// are required, and handed to `operation`. One that cannot be read is dropped. False as above.
    template <Record R, class Interface, class Taken>
    requires std::derived_from<R, Taken>
    bool on(const char* method, void (Interface::*operation)(const Taken&)) {
        return add(method, [this, operation](const HandlerNode& push) {
            const std::optional<R> record = unpack<R>(push.body);
            if (!record)
                return kBadPush;
            (static_cast<Interface*>(this)->*operation)(*record);
            return kOk;
        });
    }

private:
    bool add(const char* method, HandlerTable::Callback callback);

    const std::string service_;
};

} // namespace Lorq
