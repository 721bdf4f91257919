// A link card's page: the title, icon and description read from a page that anyone may have written.
// Input: the page's address as a part (see splitParts), then the page.

#include "tests/fuzz/fuzz.h"

#include "base/web_page_meta.h"

#include <QString>
#include <QTextCodec>

namespace {

bool isUtf8(const std::string& text) {
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(text.data(), static_cast<int>(text.size()), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

} // namespace

void fuzz::run(std::string_view input) {
    const std::vector<std::string_view> parts = splitParts(input, 2);
    // The address comes from a message's text, and so is UTF-8.
    const std::string address = QString::fromUtf8(parts[0].data(), static_cast<int>(parts[0].size())).toStdString();
    std::string title, icon, description;
    require(parseWebPageMeta(std::string(parts[1]), address, title, icon, description), "a page always gives a card");
    // The card goes to pages as JSON, and its texts were read as UTF-8 whatever the page's own encoding.
    require(isUtf8(title) && isUtf8(icon) && isUtf8(description), "a card's texts are UTF-8");
}

std::vector<std::string> fuzz::seeds() {
    const std::string gbk = QTextCodec::codecForName("GBK")
                                ->fromUnicode("<html><head><meta charset=gbk><title>标题</title><link rel=ICON "
                                              "href='//cdn.test/Favicon.png'><meta name=Description content='简介'>")
                                .toStdString();
    const std::vector<std::string> pages = {
        gbk,
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): each page is one literal over several lines
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>A &amp; B</title>"
        "<link rel=\"shortcut icon\" href=\"/static/i.ico\"><meta name=\"description\" content=\"About us\">"
        "</head><body><p>text</p></body></html>",
        "<head><script>w('<div>')</script><title>a<b</title><meta name=description content='<p>'>",
        "<p><title>a &amp; b</title><link rel=\"shortcut icon\" href=\"x.png\">"
        "<meta name=\"description\" content=\"d\">",
        "<head><title>t</title><table><math><td><mo><select></table>",
        "<head><title>t</title><template><table><svg><select><desc><select><tr>",
        "<html><head><meta content=\"text/html; charset=gb18030\"><title>\xb1\xea</title></head>",
        "",
    };
    std::vector<std::string> seeds;
    for (const std::string address : {"https://site.test/a/b.html", "http://h", "", "//x/y?z#w"}) {
        for (const std::string& page : pages)
            seeds.push_back(joinParts({address, page}));
    }
    return seeds;
}
