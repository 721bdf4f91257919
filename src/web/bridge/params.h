#pragma once

#include "base/json.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>

namespace bridge {

/// Thrown for a parameter that has not the form which its method requires.
class WrongParameter : public std::invalid_argument {
public:
    explicit WrongParameter(const char* key) : std::invalid_argument(std::string("wrong param ") + key) {}
};

/// A call's parameters, or an object among them. What is absent or of another type reads as its default. What cannot
/// be read at all throws, so that the call is answered with an error.
class Params {
public:
    explicit Params(nlohmann::json values) : values_(std::move(values)) {
        if (!values_.is_null() && !values_.is_object())
            throw std::invalid_argument("the parameters are not an object");
    }

    /// For methods that never fail: what is not an object reads as no parameters at all.
    static Params lenient(nlohmann::json values) {
        return Params(values.is_object() ? std::move(values) : nlohmann::json());
    }

    /// All of them, as read from the page's text.
    const nlohmann::json& values() const { return values_; }
    const nlohmann::json& operator[](const char* key) const { return jsonMember(values_, key); }
    bool has(const char* key) const { return !(*this)[key].is_null(); }

    std::string text(const char* key) const { return jsonToString((*this)[key]); }
    bool flag(const char* key, bool fallback = false) const { return jsonToBool((*this)[key], fallback); }
    int64_t int64(const char* key, int64_t fallback = 0) const { return jsonToInt64((*this)[key], fallback); }
    /// The low 32 bits.
    int32_t int32(const char* key, int32_t fallback = 0) const { return static_cast<int32_t>(int64(key, fallback)); }
    Params object(const char* key) const { return Params((*this)[key]); }

    /// Throws WrongParameter unless it is an array of just that type. A number's fraction is cut.
    template <class Element>
    std::vector<Element> list(const char* key) const {
        const nlohmann::json& value = (*this)[key];
        if constexpr (std::is_same_v<Element, int64_t>) {
            if (std::optional<std::vector<int64_t>> numbers = jsonToWholeNumbers(value))
                return std::move(*numbers);
        } else if (value.is_array()) {
            try {
                return value.get<std::vector<Element>>();
            } catch (const nlohmann::json::exception&) {
            }
        }
        throw WrongParameter(key);
    }
    /// As list(), but what is no array is empty.
    template <class Element>
    std::vector<Element> listIfAny(const char* key) const {
        return (*this)[key].is_array() ? list<Element>(key) : std::vector<Element>();
    }

private:
    nlohmann::json values_;
};

} // namespace bridge
