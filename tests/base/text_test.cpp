#include "base/files.h"
#include "base/json.h"
#include "base/local_cipher.h"
#include "base/pinyin.h"
#include "base/sdk_localization.h"
#include "base/strings.h"
#include "base/web_page_meta.h"
#include "tests/support/test.h"

#include <QElapsedTimer>
#include <QTextCodec>

#include <nlohmann/json.hpp>

using testing::ElementsAre;

namespace {

std::array<std::string, 3> cardOf(const std::string& html) {
    std::array<std::string, 3> card;
    parseWebPageMeta(html, "https://site.test/a/b.html", card[0], card[1], card[2]);
    return card;
}

} // namespace

TEST(Strings, SplitReplaceAndRead) {
    EXPECT_THAT(splitString(",a,b,", ","), ElementsAre("", "a", "b", ""));
    EXPECT_THAT(kmpSplit(",a,b,", ","), ElementsAre("", "a", "b"));
    std::string text = "aaa";
    EXPECT_EQ(replaceAll(text, "a", "aa"), "aaaaaa");
    EXPECT_EQ(trimBlanksAndNewlines(" \n a\t\n "), " a\t");
    EXPECT_EQ(stringToInt64("017") + stringToInt64("0x10") + stringToInt64("09x"), 15 + 16 + 9);
    EXPECT_EQ(urlPercentDecode(urlPercentEncode("中 %~")), "中 %~");
    EXPECT_EQ(urlPercentDecode("100% done %zz%4x%-1%41%ff%4"), "100% done %zz%4x%-1A\uFFFD%4");
}

TEST(Strings, PercentEncodesEveryByteButTheUnreservedOnes) {
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte)
        everyByte += static_cast<char>(byte);
    const std::string encoded = urlPercentEncode(everyByte);
    EXPECT_EQ(encoded.size(), percentEncodedSize(everyByte));
    EXPECT_EQ(QByteArray::fromStdString(encoded), QByteArray::fromStdString(everyByte).toPercentEncoding());
    EXPECT_EQ(urlPercentEncode("a-Z_0.~ \"%\xE2\x80\xA8"), "a-Z_0.~%20%22%25%E2%80%A8");
    std::u16string wide(percentEncodedSize("\xFF/"), u'\0');
    EXPECT_EQ(writePercentEncoded("\xFF/", wide.data()), wide.data() + wide.size());
    EXPECT_EQ(wide, u"%FF%2F");
}

// Where the check says yes, the text may skip QString's mending, so it must agree with it on every kind of sequence.
TEST(Strings, PlainUtf8IsWhatQStringKeepsUnchanged) {
    const std::string_view cases[] = {
        "", "ascii \x01\x7F", "\xC2\x80\xDF\xBF", "版本", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80",
        "\xEF\xBF\xBF", "\xF0\x90\x80\x80", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "a\xEF\xBB\xBF",
        "\xE2\x80\xA8\xE2\x80\xA9",
        // Stray, overlong, surrogate, beyond U+10FFFF, cut short, impossible leads, a leading byte-order mark.
        "\x80",
        "a\xBF"
        "b",
        "\xC0\x80", "\xC1\xBF", "\xE0\x9F\xBF", "\xF0\x8F\xBF\xBF", "\xED\xA0\x80", "\xED\xBF\xBF", "\xF4\x90\x80\x80",
        "\xF5\x80\x80\x80", "\xFF", "\xC2", "\xE2\x80", "\xF0\x9F\x98", "\xE2\x28\xA1", "\xC2\xC2\x80", "\xEF\xBB\xBF",
        "\xEF\xBB\xBF"
        "a"};
    for (const std::string_view text : cases) {
        const QByteArray bytes(text.data(), static_cast<int>(text.size()));
        EXPECT_EQ(isPlainUtf8(text), QString::fromUtf8(bytes).toUtf8() == bytes) << bytes.toHex().toStdString();
    }
}

TEST(Strings, FindsWithTheFailureTable) {
    const auto bytes = [](std::initializer_list<int> lengths) {
        std::string table;
        for (const int length : lengths)
            table += static_cast<char>(length);
        return table;
    };
    EXPECT_EQ(kmpTable("aabaaab"), bytes({0, 1, 0, 1, 2, 2, 3}));
    EXPECT_EQ(kmpTable("abcd"), bytes({0, 0, 0, 0}));

    const struct {
        std::string_view text, pattern;
        int start, found;
    } cases[] = {
        {"abababca", "ababc", 0, 2}, // the match restarts inside a partial one
        {"aaaab", "aab", 0, 2},      {"a,b,c", ",", 2, 3}, {"a,b,c", ",", 4, -1},
        {"abc", "", 0, -1},          {"ab", "abc", 0, -1}, {"abc", "c", 9, -1},
    };
    for (const auto& each : cases)
        EXPECT_EQ(kmpFind(each.text, each.pattern, kmpTable(each.pattern), each.start), each.found) << each.pattern;

    const std::string longest(127, 'x');
    EXPECT_EQ(kmpFind("y" + longest, longest, kmpTable(longest)), 1);
    EXPECT_EQ(kmpTable(longest + 'x'), "");
    EXPECT_EQ(kmpFind(longest + 'x', longest + 'x', kmpTable(longest + 'x')), -1);
    EXPECT_EQ(kmpFind("abc", "b", ""), -1) << "without its table";

    EXPECT_THAT(kmpSplit("xaaay", "aa"), ElementsAre("x", "ay"));
    EXPECT_THAT(kmpSplit("abc", ""), ElementsAre("abc"));
    EXPECT_THAT(kmpSplit(longest + ',' + longest, longest), ElementsAre("", ","));
}

TEST(Json, ReadsLeniently) {
    const nlohmann::json value = jsonParse(R"({"n":4294967296,"s":"12x","e":"","f":1.5})");
    EXPECT_FALSE(jsonToBool(jsonMember(value, "n"), true));
    EXPECT_EQ(jsonToInt64(jsonMember(value, "s")), 12);
    EXPECT_EQ(jsonToInt64(jsonMember(value, "e"), 7), 7);
    EXPECT_EQ(jsonToDouble(jsonMember(value, "n"), 2.5), 2.5);
    EXPECT_EQ(jsonToString(jsonMember(value, "f")), "");
    EXPECT_TRUE(jsonMember(jsonParse("[1]"), "n").is_null());
    EXPECT_TRUE(jsonParse("5").is_null());
    EXPECT_EQ(jsonDump("a\xff"), "\"a\uFFFD\"");
}

TEST(LocalCipher, IsAesWithZeroPadding) {
    const auto bytes = [](const char* hex) { return QByteArray::fromHex(hex).toStdString(); };
    const std::string key = bytes("000102030405060708090a0b0c0d0e0f");
    EXPECT_EQ(aesEncryptString(bytes("00112233445566778899aabbccddeeff"), key),
              bytes("69c4e0d86a7b0430d8cdb78070b4c55a"));
    EXPECT_EQ(aesDecryptString(aesEncryptString("hello", key), key), "hello" + std::string(11, '\0'));
    EXPECT_EQ(aesDecryptString("not whole blocks!", key), "");
    EXPECT_EQ(aesEncryptString("secret", ""), "");
}

TEST(Localization, FillsTextsWhateverTheirPlaceholders) {
    EXPECT_EQ(SDKLocalizationHelper::localize("ls_sdk_%skicked%s", {"甲", "%s"}), "甲将%s移出了群聊");
    EXPECT_EQ(SDKLocalizationHelper::localize("ls_sdk_nothing"), "ls_sdk_nothing");
    EXPECT_EQ(fillPlaceholders("%n %d%% %s%", {"5"}), "%n 5% %");
}

TEST(Pinyin, ListsEveryReadingWithinTheLimit) {
    EXPECT_EQ(utf8ToPinyin("长城"), "changcheng|zhangcheng|cc|zc");
    EXPECT_EQ(utf8ToPinyin("A 1，中\xe4\xb8"), "Azhong|Az");
    EXPECT_EQ(utf8ToPinyin(""), "|");

    std::string result;
    EXPECT_TRUE(convertUtf8ToPinyin("长城!", result, {.capitaliseFirst = true, .apostrophe = true}));
    EXPECT_EQ(result, "Chang'Cheng'!");
    EXPECT_FALSE(convertUtf8ToPinyin("行行行行行行行行", result, {.keepAlternatives = true}));
    EXPECT_THAT(result, testing::StartsWith("xingxingxingxingxing xingxingxingxinghang "));
}

TEST(Pinyin, ReadsEachCharacterFromItsOwnLine) {
    // The table has a line for each character from U+4E00 on, some of them empty, and ends with a line's end.
    const QList<QByteArray> lines = readWholeFile(":/pinyin/readings.txt").value_or(QByteArray()).split('\n');
    ASSERT_EQ(lines.size(), 20902 + 1);
    ASSERT_TRUE(lines.back().isEmpty());
    ASSERT_GT(std::ranges::count(lines, QByteArray()), 1);

    std::string result;
    std::optional<char32_t> firstWrong;
    for (char32_t character = 0x4E00; character < 0x4E00 + 20902 && !firstWrong; ++character) {
        convertUtf8ToPinyin(QString::fromUcs4(&character, 1).toStdString(), result, {.keepAlternatives = true});
        if (result != QByteArray(lines[character - 0x4E00]).replace('|', ' ').toStdString())
            firstWrong = character;
    }
    EXPECT_EQ(firstWrong, std::nullopt) << std::hex << static_cast<uint32_t>(firstWrong.value_or(0));
    // Past the last line a character is no longer looked up, and stays as it is.
    EXPECT_TRUE(convertUtf8ToPinyin("\u9FA6", result, {}));
    EXPECT_EQ(result, "\u9FA6");
}

TEST(WebPageMeta, ReadsHeadsAndPagesWithoutOne) {
    const QByteArray gbk = QTextCodec::codecForName("GBK")->fromUnicode(
        "<html><head><meta charset=gbk><title>标题</title><title>2</title><link rel=ICON href=''>"
        "<link href='//cdn.test/Favicon.png'><meta name=Description content='简介'></head><body>");
    EXPECT_THAT(cardOf(gbk.toStdString()), ElementsAre("标题", "https://cdn.test/Favicon.png", "简介"));
    EXPECT_THAT(cardOf("<head><link rel=icon href=i.png>"), ElementsAre("", "https://site.test/a/i.png", ""));
    EXPECT_THAT(cardOf("<head><script>w('<div>')</script><title>a<b</title><meta name=description content='<p>'>"),
                ElementsAre("a<b", "https://site.test/favicon.ico", "<p>"));
    EXPECT_THAT(cardOf("<p><title>a &amp; b"), ElementsAre("a &amp; b", "https://site.test/favicon.ico", ""));
}

TEST(WebPageMeta, SurvivesMarkupThatAbortsTheParser) {
    for (const std::string markup : {"<table><math><td><mo><select></table>", "<TABLE><svg><desc><![CDATA[x]]>y",
                                     "<template><table><svg><select><desc><select><tr>"})
        EXPECT_EQ(cardOf("<head><title>t</title>" + markup)[0], "t");
}

TEST(WebPageMeta, AHostilePageReturnsPromptly) {
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(cardOf("<head><title>t</title>" + QByteArray("<div><b>").repeated(500'000).toStdString())[0], "t");
    EXPECT_LT(timer.elapsed(), 10'000);
}
