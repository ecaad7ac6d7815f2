#pragma once
// Files of one name in several folders are told apart as editors do: by
// the shortest trailing part of each one's folder that no other has there
// ("app.log — a" beside "app.log — b"). Paths are byte strings split at
// '/'. Qt-free.

#include <string>
#include <vector>

// For each of paths, which end in the same name: the trailing folders that
// tell it apart from every other path, such as "a" for "a/app.log" beside
// "b/app.log", or "x/a" for "x/a/app.log" beside "y/a/app.log". A path with
// no folder gets an empty one, and so does a path that no other differs
// from (the same file named twice); "/" stands for the root.
[[nodiscard]] std::vector<std::string> distinctFolders(const std::vector<std::string> &paths);
