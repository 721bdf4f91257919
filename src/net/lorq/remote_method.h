#pragma once

// A remote method is declared by its signature. Values and const references are the request's fields, and other
// references the answer's, each in wire order:
//
//     struct CalendarClient : Lorq::Service<CalendarClient, "Calendar"> {
//         static constexpr Method<int(int64_t day, std::vector<Reminder>& reminders)> list{"list"};
//     };
//
//     const int code = CalendarClient::get()->list(today, reminders);

#include "net/lorq/codec.h"
#include "net/lorq/lorq_client.h"

namespace Lorq {

/// Where a method departs from the usual.
struct MethodRules {
    /// How many arguments are always written; later ones only up to the last that is not at its default.
    int always = kAllFields;
    /// How many results the answer must have.
    int required = kAllFields;
    /// Whether the answer may end right after its return code.
    bool resultsOptional = false;
    int timeoutMs = 30000;
    bool autoLogin = true;
};

template <size_t kSize>
struct ServiceName {
    constexpr ServiceName(const char (&name)[kSize]) { std::copy_n(name, kSize, text); }

    char text[kSize]{};
};

template <class Parameter>
inline constexpr bool kIsResult =
    std::is_reference_v<Parameter> && !std::is_const_v<std::remove_reference_t<Parameter>>;

/// Of a signature's values, references to those that are results, or to those that are not.
template <bool kResults, class... Parameters, class... Values>
auto select(Values&... values) {
    const auto keepIf = []<bool kKeep>(std::bool_constant<kKeep>, auto& value) {
        if constexpr (kKeep)
            return std::tie(value);
        else
            return std::tuple();
    };
    return std::tuple_cat(keepIf(std::bool_constant<kIsResult<Parameters> == kResults>(), values)...);
}

/// A method's arguments as one record. Without any there is not even a field count.
template <class... Fields>
void writeArguments(Packer& out, [[maybe_unused]] int always, const Fields&... fields) {
    if constexpr (sizeof...(Fields) > 0)
        writeFields(out, always, {isDefault(fields, Fields{})...}, fields...);
}

template <ServiceName kServiceName, class Signature>
struct RemoteMethod;

template <ServiceName kServiceName, class... Parameters>
struct RemoteMethod<kServiceName, int(Parameters...)> {
    static constexpr const char* kService = kServiceName.text;

    const char* name;
    MethodRules rules{};

    /// Blocks until the answer or the time-out. Returns the method's own code, or one of the library's.
    /// Results are filled whatever the method's code is, and lists are appended to.
    [[nodiscard]] int operator()(Parameters... parameters) const {
        LorqResult ignored;
        return (*this)(parameters..., ignored);
    }

    [[nodiscard]] int operator()(Parameters... parameters, LorqResult& details) const {
        std::string answer;
        const int code = LorqClient::syncCallWithResult(request(parameters...), answer, details);
        return code != kOk ? code : readAnswer(answer, parameters...);
    }

    /// Queues the call, given only the request's fields. The callback, if any, gets the answer unread.
    /// False when the queue is full.
    template <class... Arguments>
    // NOLINTNEXTLINE(performance-unnecessary-value-param): it is moved into a call that the template leaves unresolved.
    bool async(std::shared_ptr<LorqCallback> callback, const Arguments&... arguments) const {
        std::tuple<std::remove_cvref_t<Parameters>...> values;
        const auto build = [&](auto&... all) {
            select<false, Parameters...>(all...) = std::tie(arguments...);
            return request(all...);
        };
        return LorqClient::asyncCall(std::apply(build, values), std::move(callback)) == kOk;
    }

    Request request(Parameters... parameters) const {
        const auto write = [&](Packer& out) {
            std::apply([&](const auto&... fields) { writeArguments(out, rules.always, fields...); },
                       select<false, Parameters...>(parameters...));
        };
        return {kService, name, Packer::collect(write), rules.timeoutMs, rules.autoLogin};
    }

    [[nodiscard]] int readAnswer(std::string_view answer, Parameters... parameters) const {
        int code = kOk;
        try {
            Unpacker in(answer);
            code = static_cast<int>(in.readInt64());
            if ((kIsResult<Parameters> || ...) && (in.remaining() > 0 || !rules.resultsOptional))
                std::apply([&](auto&... fields) { readFields(in, rules.required, fields...); },
                           select<true, Parameters...>(parameters...));
            return code;
        } catch (PACKRETCODE) {
            return code != kOk ? code : kBadAnswer;
        }
    }
};

/// A service's client. It has no state, so one serves every thread.
template <class Client, ServiceName kServiceName>
struct Service : LorqClient {
    template <class Signature>
    using Method = RemoteMethod<kServiceName, Signature>;

    static const Client* get() {
        static constexpr Client client{};
        return &client;
    }
};

} // namespace Lorq
