#pragma once
// Cells the table readers accepted with a fallback value (a colour that does not parse): the
// game carries on, the content check reports them.
#include <string>
#include <vector>

struct ContentIssue {
    std::string file;
    int line = 0;
    std::string what;
};

class ContentIssues {
public:
    static std::vector<ContentIssue>& All() {
        static std::vector<ContentIssue> issues;
        return issues;
    }
    static void Add(std::string file, int line, std::string what) {
        All().push_back({std::move(file), line, std::move(what)});
    }
};
