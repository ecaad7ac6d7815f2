#include "DistinctFolders.h"

#include <algorithm>
#include <cstddef>

namespace {

// The last `parts` folders of path, or its whole folder where it has no
// more; whole says which.
struct Trailing {
    std::string text;
    bool whole = false;
};

Trailing trailingFolders(const std::string &path, std::size_t parts)
{
    const std::size_t name = path.rfind('/');
    if (name == std::string::npos)
        return { std::string(), true };
    std::size_t start = name;
    for (std::size_t i = 0; i < parts; ++i) {
        if (start == 0)
            return { name == 0 ? std::string("/") : path.substr(0, name), true };
        start = path.rfind('/', start - 1);
        if (start == std::string::npos)
            return { path.substr(0, name), true };
    }
    return { path.substr(start + 1, name - start - 1), false };
}

} // namespace

std::vector<std::string> distinctFolders(const std::vector<std::string> &paths)
{
    std::vector<std::string> shown(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::vector<const std::string *> others;
        for (const std::string &p : paths)
            if (p != paths[i])
                others.push_back(&p);
        if (others.empty())
            continue;
        // One folder more each time, up to the whole folder, which no other
        // path of the same name shares.
        for (std::size_t parts = 1;; ++parts) {
            const Trailing mine = trailingFolders(paths[i], parts);
            const bool apart = std::none_of(others.begin(), others.end(),
                [&](const std::string *p) { return trailingFolders(*p, parts).text == mine.text; });
            if (apart || mine.whole) {
                shown[i] = mine.text;
                break;
            }
        }
    }
    return shown;
}
