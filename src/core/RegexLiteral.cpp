#include "RegexLiteral.h"

#include "SearchText.h"
#include "TextEncoding.h"

#include <vector>

namespace {

// An escaped character that stands for itself.
bool isPunctuation(unsigned char c)
{
    return c >= 0x20 && c < 0x7f && !(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z');
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Reads the expression once, atom by atom. Anything outside the few forms
// it knows stops it: the expression is then taken as one that may span
// lines.
class ExpressionScan {
public:
    ExpressionScan(const std::string &text, bool utf8)
        : m_text(text)
        , m_utf8(utf8)
    {
    }

    LineLiteral run()
    {
        if (!sequence(true))
            return {};
        endRun();
        LineLiteral result;
        result.oneLine = true;
        if (!m_alternatives) // with a top-level |, no one literal is in every match
            result.literal = m_best;
        return result;
    }

private:
    enum class Atom { Literal, Other, Bad };
    enum class Repeat { Once, Optional, Many, Bad };

    [[nodiscard]] bool atEnd() const { return m_i >= m_text.size(); }
    [[nodiscard]] unsigned char at(std::size_t i) const
    {
        return i < m_text.size() ? static_cast<unsigned char>(m_text[i]) : 0;
    }

    // Atoms up to the end (top) or up to the ) that closes a group.
    bool sequence(bool top)
    {
        while (!atEnd()) {
            const unsigned char c = at(m_i);
            if (c == ')')
                return !top;
            if (c == '|') {
                ++m_i;
                m_alternatives = m_alternatives || top;
                continue;
            }
            std::string literal;
            const Atom atom = nextAtom(literal);
            if (atom == Atom::Bad)
                return false;
            const Repeat repeat = nextRepeat();
            if (repeat == Repeat::Bad)
                return false;
            if (!top)
                continue;
            // A character that may be missing breaks the run; one that may
            // repeat ends it after its first copy.
            if (atom == Atom::Literal && repeat != Repeat::Optional)
                m_run += literal;
            if (atom != Atom::Literal || repeat != Repeat::Once)
                endRun();
        }
        return top;
    }

    Atom nextAtom(std::string &literal)
    {
        const unsigned char c = at(m_i);
        switch (c) {
        case '.':
        case '^':
        case '$':
            ++m_i;
            return Atom::Other;
        case '[':
            return bracket() ? Atom::Other : Atom::Bad;
        case '(':
            if (at(m_i + 1) == '?') // flags, look-around, named groups
                return Atom::Bad;
            ++m_i;
            if (!sequence(false))
                return Atom::Bad;
            ++m_i; // the )
            return Atom::Other;
        case '\\':
            return escape(literal);
        case '*':
        case '+':
        case '?':
        case '{':
        case '}':
        case ']':
        case '\n':
            return Atom::Bad;
        default:
            literal = character();
            return Atom::Literal;
        }
    }

    Atom escape(std::string &literal)
    {
        if (m_i + 1 >= m_text.size())
            return Atom::Bad;
        const unsigned char e = at(m_i + 1);
        m_i += 2;
        switch (e) {
        case 'd':
        case 'w':
        case 'S':
        case 'b': // word edges match no byte
        case 'B':
            return Atom::Other;
        default:
            if (!isPunctuation(e))
                return Atom::Bad;
            literal.assign(1, static_cast<char>(e));
            return Atom::Literal;
        }
    }

    // A class that is not negated and names only printable characters,
    // ranges of them, \d and \w: none is a line feed.
    bool bracket()
    {
        ++m_i;
        if (at(m_i) == '^' || at(m_i) == ']')
            return false;
        while (!atEnd()) {
            const unsigned char c = at(m_i);
            if (c == ']') {
                ++m_i;
                return true;
            }
            if (c == '[' || c < 0x20)
                return false;
            if (c == '\\') {
                const unsigned char e = at(m_i + 1);
                if (e != 'd' && e != 'w' && !isPunctuation(e))
                    return false;
                m_i += 2;
                continue;
            }
            character();
        }
        return false;
    }

    Repeat nextRepeat()
    {
        Repeat repeat = Repeat::Once;
        const unsigned char c = at(m_i);
        if (atEnd()) {
            return repeat;
        } else if (c == '?' || c == '*') {
            repeat = Repeat::Optional;
            ++m_i;
        } else if (c == '+') {
            repeat = Repeat::Many;
            ++m_i;
        } else if (c == '{') {
            ++m_i;
            bool none = true; // the least count is 0
            const std::size_t first = m_i;
            for (; isDigit(at(m_i)); ++m_i)
                none = none && at(m_i) == '0';
            if (m_i == first)
                return Repeat::Bad;
            if (at(m_i) == ',')
                for (++m_i; isDigit(at(m_i)); ++m_i) { }
            if (at(m_i) != '}')
                return Repeat::Bad;
            ++m_i;
            repeat = none ? Repeat::Optional : Repeat::Many;
        } else {
            return repeat;
        }
        if (at(m_i) == '?' || at(m_i) == '+') // lazy or possessive: the same matches
            ++m_i;
        return repeat;
    }

    // The next character's bytes: a whole UTF-8 sequence in UTF-8.
    std::string character()
    {
        std::size_t length = 1;
        const unsigned char lead = at(m_i);
        if (m_utf8 && lead >= 0xc0)
            length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
        length = std::min(length, m_text.size() - m_i);
        std::string bytes = m_text.substr(m_i, length);
        m_i += length;
        return bytes;
    }

    void endRun()
    {
        if (m_run.size() > m_best.size())
            m_best = m_run;
        m_run.clear();
    }

    const std::string &m_text;
    const bool m_utf8;
    std::size_t m_i = 0;
    std::string m_run; // the literal characters since the last break
    std::string m_best;
    bool m_alternatives = false;
};

} // namespace

LineLiteral findLineLiteral(const std::string &expression, bool utf8)
{
    return ExpressionScan(expression, utf8).run();
}

SearchPattern literalPattern(const std::string &literal, bool utf8, bool caseless)
{
    if (!caseless)
        return SearchPattern::exact(literal);
    const TextEncoding encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Latin1;
    std::vector<std::vector<std::string>> units;
    const auto *p = reinterpret_cast<const unsigned char *>(literal.data());
    for (std::size_t i = 0; i < literal.size();) {
        char32_t c = p[i];
        std::size_t length = 1;
        if (utf8) {
            const Utf8Character read = readUtf8Character(p + i, literal.size() - i);
            if (read.status != Utf8Character::Status::Valid)
                return {};
            c = read.c;
            length = read.length;
        }
        units.push_back(characterUnit(c, literal.substr(i, length), encoding, false));
        i += length;
    }
    return SearchPattern::fromUnits(std::move(units));
}
