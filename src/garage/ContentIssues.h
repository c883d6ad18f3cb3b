#pragma once
// Cells the table readers accepted with a fallback value (a colour that does not parse): the
// game carries on, the content check reports them.
#include <string>
#include <vector>

#include "foundation/csv/ContentTable.h"

using ContentIssue = ZarnothUtils::ContentIssue;

class ContentIssues {
 public:
  std::vector<ContentIssue>& All() { return issues_; }
  void Add(std::string file, int line, std::string what) {
    issues_.push_back({std::move(file), line, std::move(what)});
  }

 private:
  std::vector<ContentIssue> issues_;
};

// The installed catalogues' list (garage/GarageCatalogues.h).
ContentIssues& GarageContentIssues();
