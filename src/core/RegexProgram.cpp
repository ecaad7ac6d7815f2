/*
 * Compiles an expression into two Hyperscan databases, one for whole blocks and one for streams,
 * and runs scans on them. Hyperscan reports matches through callbacks: takeFirst narrows the
 * reports to one match, takeEach collects starts. A Stream goes through restart, then feeding,
 * then finish, and needs a restart before it is fed again. Its failures gather in m_good, and once
 * that is false, feeding does nothing and a restart does not mend it.
 */
#include "RegexProgram.h"

#include "RegexLiteral.h"
#include "SearchPattern.h"

#include <hs/hs.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Both databases are built with these flags, so block and stream scans agree. Without
// HS_FLAG_SOM_LEFTMOST Hyperscan reports only where matches end, and both callbacks here depend on
// the start.
unsigned flagsFor(RegexProgram::Options options)
{
    // Lines as a log has them: ^ and $ at each line, . not across one.
    unsigned flags = HS_FLAG_SOM_LEFTMOST | HS_FLAG_MULTILINE;
    if (options.caseless)
        flags |= HS_FLAG_CASELESS;
    // UCP makes \w, \d and \b follow Unicode properties instead of ASCII.
    if (options.utf8)
        flags |= HS_FLAG_UTF8 | HS_FLAG_UCP;
    return flags;
}

std::string takeError(hs_compile_error_t *error)
{
    // The message belongs to the error object, so it is copied before that is freed.
    std::string text = error && error->message ? error->message : "The expression cannot be compiled";
    hs_free_compile_error(error);
    return text;
}

// Takes the first match to end, and lets it grow while the scan reports
// longer ones from the same start ("user=[a-z]+" takes the whole name); the
// scan stops at a match that starts elsewhere.
struct FirstMatch {
    RegexProgram::Match match;
    unsigned long long skip = 0; // no match begins before it
};

// On "user=bob", user=[a-z]+ is reported with start 0 and ends 6, 7 and 8: the first report sets
// the match, the others move its end to 8. Returning 0 lets the scan go on, anything else stops
// it.
int takeFirst(unsigned, unsigned long long from, unsigned long long to, unsigned, void *context)
{
    auto *first = static_cast<FirstMatch *>(context);
    RegexProgram::Match *match = &first->match;
    // Passed over without stopping, since a match that counts may still follow.
    if (from < first->skip)
        return 0;
    if (!match->found) {
        match->begin = static_cast<std::size_t>(from);
        match->end = static_cast<std::size_t>(to);
        match->found = true;
        return 0;
    }
    if (from != match->begin)
        return 1;
    match->end = std::max(match->end, static_cast<std::size_t>(to));
    return 0;
}

// A scratch space for the block scans of this thread, grown for each
// database it meets.
hs_scratch_t *threadScratch(const hs_database_t *database)
{
    struct Owned {
        hs_scratch_t *scratch = nullptr;
        ~Owned() { hs_free_scratch(scratch); }
    };
    // A scratch must not serve two scans at once, so each thread has its own, and firstIn() can
    // run on several threads over one program. hs_alloc_scratch enlarges an existing scratch only
    // if the database needs more.
    thread_local Owned owned;
    return hs_alloc_scratch(database, &owned.scratch) == HS_SUCCESS ? owned.scratch : nullptr;
}

} // namespace

RegexProgram::Compiled RegexProgram::compile(const std::string &expression, Options options)
{
    const unsigned flags = flagsFor(options);
    hs_compile_error_t *error = nullptr;
    hs_expr_info_t *info = nullptr;
    // Asked first for the widths: a{2,5} gives 2 and 5, while ab+ gives 2 and no upper bound,
    // which is reported as UINT_MAX.
    if (hs_expression_info(expression.c_str(), flags, &info, &error) != HS_SUCCESS)
        return { nullptr, takeError(error) };
    std::shared_ptr<RegexProgram> program(new RegexProgram);
    program->m_shortest = info->min_width;
    program->m_longest = info->max_width == UINT_MAX ? Unbounded : info->max_width;
    std::free(info); // hs_expression_info allocates with the default allocator

    // On an early return the destructor frees whatever was compiled so far; a database still null
    // is ignored.
    if (hs_compile(expression.c_str(), flags, HS_MODE_BLOCK, nullptr, &program->m_block, &error) != HS_SUCCESS)
        return { nullptr, takeError(error) };
    // Stream mode needs a horizon to track starts; the large one keeps them exact however far back
    // a match began, at the price of more state per stream.
    if (hs_compile(
            expression.c_str(), flags, HS_MODE_STREAM | HS_MODE_SOM_HORIZON_LARGE, nullptr, &program->m_stream, &error)
        != HS_SUCCESS)
        return { nullptr, takeError(error) };
    // A literal of a byte or two passes too many lines to pay.
    const LineLiteral literal = findLineLiteral(expression, options.utf8);
    // user=[a-z]+ has the literal "user=", 5 bytes, and qualifies; a\d+ has only "a" and leaves
    // lineLiteral() null.
    if (options.literalFirst && literal.oneLine && literal.literal.size() >= 3) {
        auto pattern = std::make_shared<SearchPattern>(literalPattern(literal.literal, options.utf8, options.caseless));
        if (!pattern->empty())
            program->m_lineLiteral = std::move(pattern);
    }
    return { std::move(program), {} };
}

RegexProgram::~RegexProgram()
{
    hs_free_database(m_block);
    hs_free_database(m_stream);
}

RegexProgram::Match RegexProgram::firstIn(const unsigned char *data, std::size_t size) const
{
    FirstMatch first;
    hs_scratch_t *scratch = threadScratch(m_block);
    // hs_scan takes a 32-bit length, which a larger size would wrap; such a text is reported as
    // having no match.
    if (!scratch || size > UINT_MAX)
        return first.match;
    hs_scan(m_block, reinterpret_cast<const char *>(data), static_cast<unsigned>(size), 0, scratch, takeFirst, &first);
    return first.match;
}

RegexProgram::Stream::Stream(std::shared_ptr<const RegexProgram> program)
    : m_program(std::move(program))
{
    // The stream has a scratch of its own and shares ownership of the program, whose database must
    // outlive it.
    m_good = hs_alloc_scratch(m_program->m_stream, &m_scratch) == HS_SUCCESS;
    restart();
}

RegexProgram::Stream::~Stream()
{
    // Closing uses the scratch, so the scratch is freed after it.
    close();
    hs_free_scratch(m_scratch);
}

void RegexProgram::Stream::close()
{
    if (m_stream)
        hs_close_stream(m_stream, m_scratch, nullptr, nullptr); // no matches wanted at the end
    m_stream = nullptr;
}

void RegexProgram::Stream::restart(const unsigned char *before)
{
    m_skip = 0;
    // Without a scratch, a reset reports no matches at the end of the text.
    if (m_stream && m_good)
        m_good = hs_reset_stream(m_stream, 0, nullptr, nullptr, nullptr) == HS_SUCCESS;
    else if (m_good)
        m_good = hs_open_stream(m_program->m_stream, 0, &m_stream) == HS_SUCCESS;
    // The byte is scanned only to give ^ its context: after a line feed ^ matches at offset 1,
    // after an x it does not. The text's own first byte is therefore at offset 1.
    if (m_good && before) {
        const auto none = [](unsigned, unsigned long long, unsigned long long, unsigned, void *) { return 0; };
        m_good = hs_scan_stream(m_stream, reinterpret_cast<const char *>(before), 1, 0, m_scratch, none, nullptr)
            == HS_SUCCESS;
        m_skip = 1;
    }
}

namespace {

struct AllMatches {
    std::vector<uint64_t> &starts;
    uint64_t &from;
};

int takeEach(unsigned, unsigned long long begin, unsigned long long, unsigned, void *context)
{
    auto *t = static_cast<AllMatches *>(context);
    // a+ on "aaa" reports start 0 three times; the first adds 0 and moves from to 1, so the other
    // two are passed over. Starts are thus added in rising order.
    if (begin >= t->from) {
        t->starts.push_back(begin);
        t->from = begin + 1;
    }
    return 0;
}

} // namespace

RegexProgram::Match RegexProgram::Stream::finish()
{
    FirstMatch first;
    first.skip = m_skip;
    // Closing is what makes Hyperscan report matches that depend on the end of the text.
    if (m_stream && m_good)
        hs_close_stream(m_stream, m_scratch, takeFirst, &first);
    m_stream = nullptr;
    return first.match;
}

void RegexProgram::Stream::finishAll(std::vector<uint64_t> &starts, uint64_t *from)
{
    *from = std::max<uint64_t>(*from, m_skip);
    AllMatches taken { starts, *from };
    if (m_stream && m_good)
        hs_close_stream(m_stream, m_scratch, takeEach, &taken);
    m_stream = nullptr;
}

void RegexProgram::Stream::feedAll(
    const unsigned char *data, std::size_t size, std::vector<uint64_t> &starts, uint64_t *from)
{
    *from = std::max<uint64_t>(*from, m_skip);
    AllMatches taken { starts, *from };
    const auto take = takeEach;
    while (m_good && size > 0) {
        // A piece is at most 1 GiB, so 5 GiB take five calls; the stream carries its state between
        // them, and matches across the edges are found.
        const auto piece = static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30));
        // takeEach never stops a scan, so any status but success is a real failure here.
        if (hs_scan_stream(m_stream, reinterpret_cast<const char *>(data), piece, 0, m_scratch, take, &taken)
            != HS_SUCCESS)
            m_good = false;
        data += piece;
        size -= piece;
    }
}

RegexProgram::Match RegexProgram::Stream::feed(const unsigned char *data, std::size_t size)
{
    FirstMatch first;
    first.skip = m_skip;
    Match &match = first.match;
    // Ends after the piece that brought a match, so the match's end grows no further than that
    // piece.
    while (m_good && size > 0 && !match.found) {
        // Hyperscan takes at most 4 GiB a call.
        const auto piece = static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30));
        const hs_error_t status
            = hs_scan_stream(m_stream, reinterpret_cast<const char *>(data), piece, 0, m_scratch, takeFirst, &first);
        // HS_SCAN_TERMINATED only means that takeFirst stopped at a second start, which is no
        // failure.
        if (status != HS_SUCCESS && status != HS_SCAN_TERMINATED)
            m_good = false;
        data += piece;
        size -= piece;
    }
    return match;
}
