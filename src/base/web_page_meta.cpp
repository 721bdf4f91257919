#include "base/web_page_meta.h"

#include "base/strings.h"

#include <QRegularExpression>
#include <QTextCodec>
#include <QUrl>

#include <algorithm>
#include <gumbo.h>
#include <memory>
#include <optional>
#include <span>

namespace {

// Gumbo's time grows with the square of the nesting depth and of a tag's attributes, so it gets no more than this.
constexpr size_t kMaxHeadBytes = 128 * 1024;
constexpr int kMaxHeadTags = 2000;
// Past "https://" and the host's first character.
constexpr size_t kOriginSearchStart = 9;

constexpr std::pair<std::string_view, const char*> kCharsetMarks[] = {
    {"content=\"text/html; charset=utf-8", "UTF-8"},
    {"content=\"text/html;charset=utf-8", "UTF-8"},
    {"charset=\"utf-8\"", "UTF-8"},
    {"charset=utf-8\"", "UTF-8"},
    {"charset=\"gb2312\"", "GBK"},
    {"charset=\"gbk\"", "GBK"},
    {"charset=gb2312", "GBK"},
    {"charset=gbk", "GBK"},
    {"charset=\"gb18", "GB18030"},
    {"charset=gb18", "GB18030"},
};

struct PageMeta {
    std::string title;
    std::string icon;
    std::string description;
};

std::string toUtf8(const std::string& html) {
    const auto* mark =
        std::ranges::find_if(kCharsetMarks, [&](const auto& entry) { return html.find(entry.first) != html.npos; });
    const QTextCodec* codec = QTextCodec::codecForName(mark == std::end(kCharsetMarks) ? "UTF-8" : mark->second);
    return codec->toUnicode(html.data(), static_cast<int>(html.size())).toStdString();
}

std::string_view headOf(std::string_view page) {
    const std::string lowered = toLowerString(page.substr(0, kMaxHeadBytes));
    const size_t end = std::min({lowered.find("</head>"), lowered.find("<body"), lowered.size()});
    size_t length = 0;
    for (int tags = 0; length < end && tags < kMaxHeadTags; ++length)
        tags += page[length] == '<';
    return page.substr(0, length);
}

/// Gumbo aborts the process on some mixtures of tables, SVG and MathML, so start tags that have no place in a head
/// are turned into text. As text they end the head all the same, and in a title or an attribute they read as before.
std::string withHeadTagsOnly(std::string_view text) {
    const QRegularExpression otherTag(
        R"(<(?!(?:html|head|title|base|link|meta|script|style|noscript|template)[ \t\r\n/>])(?=[a-z]))",
        QRegularExpression::CaseInsensitiveOption);
    return toQString(text).replace(otherTag, "&lt;").toStdString();
}

std::span<GumboNode* const> childrenOf(const GumboNode* element) {
    const GumboVector& children = element->v.element.children;
    return {reinterpret_cast<GumboNode* const*>(children.data), children.length};
}

std::string attribute(const GumboNode* element, const char* name) {
    const GumboAttribute* found = gumbo_get_attribute(&element->v.element.attributes, name);
    return found ? found->value : "";
}

bool is(const GumboNode* node, GumboTag tag) {
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag;
}

bool namesIcon(const GumboNode* link) {
    const std::string rel = toLowerString(attribute(link, "rel"));
    return rel == "shortcut icon" || rel == "shortcut" || rel == "icon" ||
           toLowerString(attribute(link, "href")).find("favicon.") != std::string::npos;
}

void readHeadChild(const GumboNode* node, PageMeta& meta) {
    if (is(node, GUMBO_TAG_TITLE) && meta.title.empty() && !childrenOf(node).empty())
        meta.title = childrenOf(node).front()->v.text.text;
    else if (is(node, GUMBO_TAG_LINK) && meta.icon.empty() && namesIcon(node))
        meta.icon = attribute(node, "href");
    else if (is(node, GUMBO_TAG_META) && meta.description.empty() &&
             toLowerString(attribute(node, "name")) == "description")
        meta.description = attribute(node, "content");
}

/// Nothing when the page has no head of its own: Gumbo invents one then.
std::optional<PageMeta> readHead(std::string_view page) {
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    const std::string text = withHeadTagsOnly(headOf(page));
    const auto destroy = [&](GumboOutput* output) { gumbo_destroy_output(&options, output); };
    const std::unique_ptr<GumboOutput, decltype(destroy)> tree(
        gumbo_parse_with_options(&options, text.data(), text.size()), destroy);

    for (const GumboNode* head : childrenOf(tree->root)) {
        if (!is(head, GUMBO_TAG_HEAD) || (head->parse_flags & GUMBO_INSERTION_IMPLIED))
            continue;
        PageMeta meta;
        for (const GumboNode* child : childrenOf(head))
            readHeadChild(child, meta);
        return meta;
    }
    return std::nullopt;
}

std::string textBetween(std::string_view page, std::string_view opening, std::string_view closing) {
    const size_t start = page.find(opening);
    if (start == page.npos)
        return {};
    page.remove_prefix(start + opening.size());
    return std::string(page.substr(0, page.find(closing)));
}

PageMeta searchText(std::string_view page) {
    return {.title = textBetween(page, "<title>", "</title>"),
            .icon = textBetween(page, "<link rel=\"shortcut icon\" href=\"", "\""),
            .description = textBetween(page, "<meta name=\"description\" content=\"", "\"")};
}

std::string iconAddress(const std::string& reference, const std::string& pageUrl) {
    const std::string origin = pageUrl.substr(0, pageUrl.find('/', kOriginSearchStart));
    if (reference.empty())
        return origin + "/favicon.ico";
    if (toLowerString(reference).starts_with("http"))
        return reference;
    if (reference.starts_with("//"))
        return (toLowerString(pageUrl).starts_with("https") ? "https:" : "http:") + reference;
    if (reference.starts_with('/'))
        return origin + reference;
    return QUrl(toQString(pageUrl)).resolved(QUrl(toQString(reference))).toString().toStdString();
}

} // namespace

bool parseWebPageMeta(const std::string& html, const std::string& pageUrl, std::string& title, std::string& iconUrl,
                      std::string& description) {
    const std::string page = toUtf8(html);
    std::optional<PageMeta> meta = readHead(page);
    if (!meta)
        meta = searchText(page);
    title = meta->title;
    iconUrl = iconAddress(meta->icon, pageUrl);
    description = meta->description;
    return true;
}
