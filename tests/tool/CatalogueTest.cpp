// The Russian catalogue, po/ru.po, against the rules of the tool's messages: a translation keeps
// every place ({1}, {cue-records}) of its message, as many times, and adds none. msgfmt checks
// the file's form and msgcmp its completeness (tool.catalogue_complete); neither knows these
// places.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

struct Entry {
    std::string msgid, plural;
    std::vector<std::string> translations;
};

// The value of a quoted PO string, escapes undone.
std::string Unquote(const std::string& quoted) {
    std::string text;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] != '\\') {
            text += quoted[i];
            continue;
        }
        const char c = quoted[++i];
        text += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    return text;
}

std::vector<Entry> ReadCatalogue() {
    std::ifstream in(std::string(SLANGQUIZ_SOURCE_DIR) + "/po/ru.po");
    std::vector<Entry> entries;
    std::string* field = nullptr;
    static const std::regex keyword(R"(^(msgid|msgid_plural|msgstr(?:\[\d\])?) (".*")$)");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, keyword)) {
            const std::string name = m[1].str();
            if (name == "msgid") entries.emplace_back();
            Entry& e = entries.back();
            if (name == "msgid") {
                field = &e.msgid;
            } else if (name == "msgid_plural") {
                field = &e.plural;
            } else {
                e.translations.emplace_back();
                field = &e.translations.back();
            }
            *field = Unquote(m[2].str());
        } else if (!line.empty() && line[0] == '"' && field) {
            *field += Unquote(line);
        } else {
            field = nullptr;
        }
    }
    return entries;
}

std::multiset<std::string> Places(const std::string& text) {
    static const std::regex place(R"(\{[0-9a-z-]+\})");
    std::multiset<std::string> places;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), place);
         it != std::sregex_iterator(); ++it)
        places.insert(it->str());
    return places;
}

TEST(Catalogue, TranslationsKeepThePlacesOfTheirMessages) {
    const std::vector<Entry> entries = ReadCatalogue();
    ASSERT_GT(entries.size(), 50u);
    for (const Entry& e : entries) {
        if (e.msgid.empty()) continue;  // the header
        SCOPED_TRACE(e.msgid.substr(0, 80));
        // Russian has three plural forms.
        EXPECT_EQ(e.translations.size(), e.plural.empty() ? 1u : 3u);
        for (const std::string& t : e.translations) {
            EXPECT_FALSE(t.empty());
            EXPECT_EQ(Places(t), Places(e.msgid)) << t;
        }
        // A message that ends its line, or its help paragraph, keeps that end.
        for (const std::string& t : e.translations)
            EXPECT_EQ(!t.empty() && t.back() == '\n', e.msgid.back() == '\n') << t;
    }
}

}  // namespace
