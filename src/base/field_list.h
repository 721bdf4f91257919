#pragma once

// Field lists. A struct names its data members in `kFields`, a tuple of member pointers, and those that no list is to
// have in `kUnlisted`. The templates that pack, store or copy a struct check with hasFullList() that the two together
// name each member once, so that a member added to the struct and not to a list does not compile.
//
// The check counts the members of an aggregate. A record with virtual functions is no aggregate, so it keeps its
// data in an aggregate base and lists the members of that.

#include "base/member_name.h"

#include <array>
#include <concepts>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Fields {

namespace detail {

/// Converts to whatever a member is, to find how many initialisers an aggregate takes.
struct AnyValue {
    template <class T>
    operator T() const;
};

template <class T, class... Values>
consteval size_t countMembers() {
    if constexpr (requires { T{Values{}..., AnyValue{}}; })
        return countMembers<T, Values..., AnyValue>();
    else
        return sizeof...(Values);
}

template <class T>
constexpr auto unlistedOf() {
    if constexpr (requires { T::kUnlisted; })
        return T::kUnlisted;
    else
        return std::tuple{};
}

/// Both lists of T, as one.
template <class T>
constexpr auto kAllListed = std::tuple_cat(T::kFields, unlistedOf<T>());

template <const auto& List, size_t... Positions>
consteval auto namesOf(std::index_sequence<Positions...>) {
    return std::array<std::string_view, sizeof...(Positions)>{memberName<std::get<Positions>(List)>()...};
}

template <const auto& List>
constexpr auto
    kNamesOf = namesOf<List>(std::make_index_sequence<std::tuple_size_v<std::remove_cvref_t<decltype(List)>>>());

template <auto One, auto Other>
consteval bool sameMember() {
    if constexpr (std::is_same_v<decltype(One), decltype(Other)>)
        return One == Other;
    else
        return false;
}

/// Where `name` is in the list, or the list's size.
template <const auto& List>
consteval size_t positionOf(std::string_view name) {
    const auto& names = kNamesOf<List>;
    for (size_t position = 0; position < names.size(); ++position) {
        if (names[position] == name)
            return position;
    }
    return names.size();
}

template <class T, auto Member>
consteval bool isListed() {
    return []<size_t... Positions>(std::index_sequence<Positions...>) {
        return (sameMember<std::get<Positions>(T::kFields), Member>() || ...);
    }
    (std::make_index_sequence<std::tuple_size_v<decltype(T::kFields)>>());
}

template <class Pointer>
struct OwnerOf;

template <class Field, class Owner>
struct OwnerOf<Field Owner::*> {
    using type = Owner;
};

/// The struct whose members T lists: T itself, or a base that holds its data.
template <class T>
using ListOwner = typename OwnerOf<std::remove_cv_t<std::tuple_element_t<0, decltype(T::kFields)>>>::type;

template <class Field, class Value>
void assign(Field& field, Value&& value) {
    if constexpr (std::is_same_v<Field, std::remove_cvref_t<Value>>)
        field = std::forward<Value>(value);
    else
        field = static_cast<Field>(std::forward<Value>(value));
}

} // namespace detail

/// True when `kFields` and `kUnlisted` together name each data member of T once.
template <class T>
consteval bool listsEveryMember() {
    static_assert(std::is_aggregate_v<T>, "a field list is checked against an aggregate: keep the data in one");
    const auto& names = detail::kNamesOf<detail::kAllListed<T>>;
    for (size_t one = 0; one < names.size(); ++one) {
        for (size_t other = one + 1; other < names.size(); ++other) {
            if (names[one] == names[other])
                return false;
        }
    }
    return names.size() == detail::countMembers<T>();
}

/// listsEveryMember() of the struct that holds the members that T lists.
template <class T>
consteval bool hasFullList() {
    return listsEveryMember<detail::ListOwner<T>>();
}

/// A member of the target that has another name in the source: Renamed<&TQChat::hasReply, &TqChatInfo::haveReply>.
template <auto TargetMember, auto SourceMember>
struct Renamed {
    template <class Target>
    static constexpr bool kNamesListed = detail::isListed<Target, TargetMember>();

    template <auto Member>
    static constexpr bool kCovers = detail::sameMember<TargetMember, Member>();

    template <auto Member, class Target, class Source>
    static void copy(Target& target, Source&& source) {
        if constexpr (kCovers<Member>)
            detail::assign(target.*TargetMember, std::forward<Source>(source).*SourceMember);
    }
};

/// Members of the target that a copy leaves alone although the source has members of the same names: the caller
/// fills them, or they keep their defaults.
template <auto... TargetMembers>
struct NotCopied {
    template <class Target>
    static constexpr bool kNamesListed = (detail::isListed<Target, TargetMembers>() && ...);

    template <auto Member>
    static constexpr bool kCovers = (detail::sameMember<TargetMembers, Member>() || ...);

    template <auto Member, class Target, class Source>
    static void copy(Target&, Source&&) {}
};

namespace detail {

template <class... Exceptions>
struct Copier {
    template <size_t Position, class Target, class Source>
    static void copyOne(Target& target, Source&& source) {
        constexpr auto kMember = std::get<Position>(Target::kFields);
        if constexpr ((Exceptions::template kCovers<kMember> || ...)) {
            (Exceptions::template copy<kMember>(target, std::forward<Source>(source)), ...);
        } else {
            using SourceType = std::remove_cvref_t<Source>;
            constexpr size_t kPosition = positionOf<SourceType::kFields>(memberName<kMember>());
            if constexpr (kPosition < std::tuple_size_v<decltype(SourceType::kFields)>) {
                constexpr auto kSourceMember = std::get<kPosition>(SourceType::kFields);
                using From = decltype(std::forward<Source>(source).*kSourceMember);
                using To = std::remove_cvref_t<decltype(target.*kMember)>;
                static_assert(std::convertible_to<From, To>,
                              "a member of the same name does not convert: copy it by hand, and name it in NotCopied");
                assign(target.*kMember, std::forward<Source>(source).*kSourceMember);
            }
        }
    }
};

} // namespace detail

/// Fills each member in the target's list from the member of the same name in the source's list, or from the one that
/// a Renamed gives. A member of the same name whose type does not convert has to be named in NotCopied. Members that
/// the source lacks are left alone. From an rvalue, the members are moved.
template <class... Exceptions, class Target, class Source>
void copyFields(Target& target, Source&& source) {
    using SourceType = std::remove_cvref_t<Source>;
    static_assert(hasFullList<Target>() && hasFullList<SourceType>(), "a field list leaves out a member");
    static_assert((Exceptions::template kNamesListed<Target> && ...), "an exception names a member that is not listed");
    [&]<size_t... Positions>(std::index_sequence<Positions...>) {
        (detail::Copier<Exceptions...>::template copyOne<Positions>(target, std::forward<Source>(source)), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<decltype(Target::kFields)>>());
}

} // namespace Fields
