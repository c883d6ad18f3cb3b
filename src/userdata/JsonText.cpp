#include "userdata/JsonText.h"

#include <charconv>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace ZarnNet::Glimra::UserData::JsonText {

void AppendString(std::string& out, std::string_view text) {
    for (unsigned char c : text) {
        if (c >= 0x80) {
            // Non-ASCII text: the JSON library checks the UTF-8 and writes it.
            out += nlohmann::json(std::string(text)).dump();
            return;
        }
    }
    out.reserve(out.size() + text.size() + text.size() / 4 + 2);
    out += '"';
    size_t plain = 0;  // start of the run of characters copied as they are
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.data() + plain, i - plain);
        plain = i + 1;
        out += '\\';
        switch (c) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '\b': out += 'b'; break;
            case '\f': out += 'f'; break;
            case '\n': out += 'n'; break;
            case '\r': out += 'r'; break;
            case '\t': out += 't'; break;
            default: {
                char buf[8];
                std::snprintf(buf, sizeof buf, "u%04x", static_cast<unsigned>(c));
                out += buf;
            }
        }
    }
    out.append(text.data() + plain, text.size() - plain);
    out += '"';
}

void AppendNumber(std::string& out, int64_t value) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, end);
}

}  // namespace ZarnNet::Glimra::UserData::JsonText
