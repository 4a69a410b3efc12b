#include "string_literal.h"

#include "text.h"

#include <algorithm>

namespace tasm {

static char escaped(char c)
{
    switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'b': return '\b';
    case 'f': return '\f';
    default: return c;
    }
}

StringLiteral readStringLiteral(std::string_view text)
{
    StringLiteral literal;
    std::size_t i = 1;
    while (i < text.size()) {
        // A quote right after a backslash never ends the string, even when
        // that backslash was itself escaped: "a\\" runs on.
        char c = text[i++];
        if (c == '"' && text[i - 2] != '\\') {
            literal.terminated = true;
            break;
        }
        if (c != '\\' || i >= text.size()) {
            literal.bytes += c;
            continue;
        }
        if (isDigit(text[i])) {
            // Always three characters, whatever they are; past the end counts as 0.
            int value = 0;
            for (int n = 0; n < 3; ++n, ++i)
                value = value * 8 + ((i < text.size() ? text[i] : '\0') - '0');
            i = std::min(i, text.size());
            literal.bytes += static_cast<char>(value & 0xFF);
        } else {
            literal.bytes += escaped(text[i++]);
        }
    }
    literal.length = i;
    return literal;
}

}  // namespace tasm
