#include "base/field_list.h"
#include "tests/support/test.h"

#include <memory>
#include <string>
#include <vector>

namespace {

struct Place {
    std::string city;
    int32_t floor = 0;

    [[maybe_unused]] static constexpr auto kFields = std::tuple{&Place::city, &Place::floor};
};

/// As a peer sends it.
struct Sent {
    int64_t id = 0;
    std::string name;
    uint8_t level = 0;
    bool pinned = false;
    std::vector<std::string> tags;
    Place place;
    std::string spare;

    using Self = Sent;
    static constexpr auto kFields =
        std::tuple{&Self::id, &Self::name, &Self::level, &Self::pinned, &Self::tags, &Self::place, &Self::spare};
};

/// As it is kept: other types, a renamed member, and members of its own.
struct Kept {
    int64_t rowId = 0;
    std::string id;
    std::string name;
    int32_t level = 0;
    int32_t isPinned = 0;
    std::vector<std::string> tags;
    Place place;
    int32_t version = 7;
    std::unique_ptr<int> cache;

    using Self = Kept;
    static constexpr auto kFields = std::tuple{&Self::rowId,    &Self::id,   &Self::name,  &Self::level,
                                               &Self::isPinned, &Self::tags, &Self::place, &Self::version};
    static constexpr auto kUnlisted = std::tuple{&Self::cache};
};

struct Forgets {
    int32_t one = 0;
    std::string two;
    bool three = false;

    static constexpr auto kFields = std::tuple{&Forgets::one, &Forgets::three};
};

struct Doubles {
    int32_t one = 0;
    bool two = false;

    static constexpr auto kFields = std::tuple{&Doubles::one, &Doubles::one};
};

struct Data {
    std::string text;
    static constexpr auto kFields = std::tuple{&Data::text};
};

/// Not an aggregate: its list is checked against its base.
struct Virtual : Data {
    virtual ~Virtual() = default;
};

static_assert(Fields::listsEveryMember<Sent>() && Fields::listsEveryMember<Kept>());
static_assert(!Fields::listsEveryMember<Forgets>(), "a member left out");
static_assert(!Fields::listsEveryMember<Doubles>(), "a member named twice in place of another");
static_assert(Fields::hasFullList<Virtual>());

Sent sent() {
    return {.id = 42,
            .name = "Ada",
            .level = 200,
            .pinned = true,
            .tags = {"a", "b"},
            .place = {"Oslo", 3},
            .spare = "ignored"};
}

} // namespace

TEST(FieldList, CopiesSameNamedConvertibleMembersAndTheRenamedOnes) {
    Kept kept{.rowId = 5};
    Fields::copyFields<Fields::Renamed<&Kept::isPinned, &Sent::pinned>, Fields::NotCopied<&Kept::id>>(kept, sent());

    EXPECT_EQ(std::tie(kept.rowId, kept.id, kept.name, kept.level, kept.isPinned, kept.version),
              std::tuple(5, "", "Ada", 200, 1, 7));
    EXPECT_EQ(kept.tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(std::tie(kept.place.city, kept.place.floor), std::tuple("Oslo", 3));
}

TEST(FieldList, MovesFromAnRvalueAndCopiesFromAnLvalue) {
    Sent source = sent();
    Kept kept;
    Fields::copyFields<Fields::NotCopied<&Kept::id>>(kept, source);
    EXPECT_EQ(source.name, "Ada");
    EXPECT_EQ(source.tags.size(), 2u);

    Fields::copyFields<Fields::NotCopied<&Kept::id>>(kept, std::move(source));
    EXPECT_EQ(kept.name, "Ada");
    EXPECT_TRUE(source.tags.empty()); // NOLINT(bugprone-use-after-move): that it was moved from is what is checked
}

TEST(FieldList, CopiesBackIntoTheStructOfTheOtherLevel) {
    Kept kept{.id = "x", .name = "Bo", .level = 3, .isPinned = 1, .place = {"Rome", 1}};
    Sent back;
    Fields::copyFields<Fields::Renamed<&Sent::pinned, &Kept::isPinned>, Fields::NotCopied<&Sent::id>>(back, kept);
    EXPECT_EQ(std::tie(back.id, back.name, back.level, back.pinned, back.place.city, back.spare),
              std::tuple(0, "Bo", 3, true, "Rome", ""));
}
